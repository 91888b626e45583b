/*
 * Fills the desktop key map in one call with two tables. The first ties a key on a given form to a
 * soft key or menu item id, so a shortcut names the same command id as the control. The second
 * gives the editor a callback for a held key.
 */
#include "app/VerbeloKeys.h"

#include "app/LuFormNames.h"
#include "forms/LuFileForm.h"
#include "forms/LuStdForm.h"
#include "platform/desktop/KeyMap.h"

using Osp::Desktop::KeyMap;

namespace VerbeloKeys {

void Register()
{
    using enum KeyMap::Via;
    const Osp::Base::String& editor = LuFormNames::STD_FORM;
    const Osp::Base::String& browser = LuFormNames::FILE_FORM;
    KeyMap::Set(
        {
            {"Ctrl+O", editor, SOFTKEY, LuStdForm::ID_SOFTKEY_LOAD},
            {"Ctrl+S", editor, MENU_ITEM, LuStdForm::ID_OPTIONMENU_FILE_SAVE},
            {"Delete", editor, MENU_ITEM, LuStdForm::ID_OPTIONMENU_FILE_UNLOAD},
            {"Ctrl+Z", editor, MENU_ITEM, LuStdForm::ID_OPTIONMENU_NONREVERSIBLE_UNDO},
            {"1", editor, MENU_ITEM, LuStdForm::ID_OPTIONMENU_VIEW_SHOWONEHUNDREDPERCENT},
            {"Backspace", browser, SOFTKEY, LuFileForm::ID_SOFTKEY_BACK},
        },
        {
            {editor,
             [](Osp::Ui::Controls::Form& form, bool down) {
                 // The callback receives a plain Form, so the cast finds the editor and ignores
                 // any other type.
                 if (auto* e = dynamic_cast<LuStdForm*>(&form)) e->showOriginal(down);
             }},
        });
}

} // namespace VerbeloKeys
