/*
 * Shows what a posted user event carries by turning the first list element into text, setting it
 * on the label and redrawing, then freeing the list.
 */
#include "widgets/LuEventLabel.h"

#include "platform/base/Integer.h"

using Osp::Base::Object;
using Osp::Base::String;

namespace {

// The text form of the element kinds that events carry; false for any other kind.
bool textOf(const Object& element, String& out)
{
    // The casts tell the kinds apart at run time; when neither matches, `out` is left untouched.
    if (const auto* number = dynamic_cast<const Osp::Base::Integer*>(&element)) {
        out = number->ToString();
        return true;
    }
    if (const auto* text = dynamic_cast<const String*>(&element)) {
        out = *text;
        return true;
    }
    return false;
}

} // namespace

Osp::Base::result LuEventLabel::Construct(const Osp::Graphics::Rectangle& bounds,
                                          const String& text)
{
    return Label::Construct(bounds, text);
}

void LuEventLabel::OnUserEventReceivedN(Osp::Base::Runtime::RequestId,
                                        Osp::Base::Collection::IList* list)
{
    if (!list) return;
    const Object* first = list->GetCount() > 0 ? list->GetAt(0) : nullptr;
    String text;
    if (first && textOf(*first, text)) {
        SetText(text);
        if (Draw() == Osp::Base::E_SUCCESS) Show();
    }
    // This has to come last, because `first` points into the list; the label's text comes from the
    // copy in `text`.
    list->RemoveAll(true);
    delete list;
}
