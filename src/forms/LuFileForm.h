// The file browser: a grid of 76 x 76 icons over one folder at a time, below a virtual root
// that offers the device's picture folder, the memory card's (when one is mounted) and the
// camera. Pictures are opened in the editor by a form switch; the option menu hands folders
// to the system picker instead, toggles the editor's colour mode and opens the help page.
//
// The grid is filled lazily: a listing only adds placeholders, and the thumbnail loader
// (LuBmpLoader) makes the icons on its own thread and posts them back in grid order. The
// listing happens in OnDraw while mNeedsListing holds and no loader runs, so a folder whose
// loading was interrupted resumes at its first item without an icon.
//
// Invariant: mPaths and the grid have the same number of items; item i shows entry i.
//
// Threads: everything here runs on the main thread; the loader reads mPaths while it runs,
// so every change of mPaths or the grid deletes (stops and joins) the loader first.
#pragma once

#include "app/LuFormSwitcher.h"
#include "app/LuGlobal.h"
#include "imaging/Files.h"
#include "platform/app/AppControl.h"
#include "platform/app/AppRegistry.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/IconList.h"
#include "platform/ui/controls/OptionMenu.h"

class LuBmpLoader;
class LuMultiPopup;

class LuFileForm : public Osp::Ui::Controls::Form,
                   public Osp::Ui::IItemEventListener,
                   public Osp::Ui::IActionEventListener,
                   public Osp::App::IAppControlEventListener,
                   public LuFormSwitcher
{
public:
    static constexpr unsigned long mStyleFlags = 0x73;
    static constexpr int ID_SOFTKEY_BACK = 101;
    static constexpr int ID_OPTIONKEY = 102;
    static constexpr int ID_SOFTKEY_CANCEL = 103;
    static constexpr int ID_OPTIONMENU_BROWSERTOGGLE = 210;
    static constexpr int ID_OPTIONMENU_HIGHMODESTOGGLE = 220;
    static constexpr int ID_OPTIONMENU_HELP = 230;
    static constexpr int mIconTextSize = 10;
    static constexpr long mIdPopupDone = 13206061;
    // Posted to itself, so that a hint found while listing (inside OnDraw) opens after the draw.
    static constexpr long mIdShowPopup = 13206062;

    static const Osp::Base::String mVirtualRoot;    // "/"
    static const Osp::Base::String mPhoneMediaPath; // "/Media"
    static const Osp::Base::String mCardMediaPath;  // "/Storagecard/Media"
    static const Osp::Base::String mPhoneImgPath;   // "/Media/Images"
    static const Osp::Base::String mCardImgPath;    // "/Storagecard/Media/Images"
    static const Osp::Base::String mCameraImgPath;  // "filCAMERAIMGPATH", the camera item's marker
    static const Osp::Graphics::Dimension mIconDim; // 76 x 76
    // Most grid items of one listing: 24 MiB of 32-bit icons, or 1 MiB while the editor holds
    // a picture.
    static const int mIconCountLimit;     // 1089
    static const int mIconCountKeepLimit; // 45

    static const Osp::Base::String STR_APPREG_USEOWNBROWSER;  // "filUSEOWNBROWSER"
    static const Osp::Base::String STR_APPREG_DIRPATH;        // "filDIRPATH"
    static const Osp::Base::String STR_APPREG_SHOWMODEHINT;   // "filSHOWMODEHINT"
    static const Osp::Base::String STR_APPREG_SHOWBROWSEHINT; // "filSHOWBROWSEHINT"
    static bool mStaticUseOwnBrowser;
    static Osp::Base::String mStaticCurrentDirPath;
    static bool mStaticShowModeHint;
    static bool mStaticShowBrowseHint;

    explicit LuFileForm(LuGlobal& global);
    ~LuFileForm() override;

    // Reads the four keys; each is tried, a bad value keeps the default. A stored folder is
    // kept only when it is "/" or a folder path under the picture folders (trailing "/" cut).
    static void loadSettings(const Osp::App::AppRegistry& reg);
    // Writes all four keys; false when any write failed.
    static bool writeSettings(Osp::App::AppRegistry& reg);

    bool constructForm(const Osp::Base::String& name) override;
    // A popup of the browser does not stay over another form: it is hidden, and an
    // unanswered hint comes back when the browser does.
    void switchOff() override;
    // Relists at the next draw when `arg` names a folder or the editor's load state changed.
    void switchOn(const Osp::Base::String& arg) override;

    Osp::Base::result OnInitializing() override;
    Osp::Base::result OnTerminating() override;
    // Lists the current folder when the grid is incomplete and no loader runs.
    Osp::Base::result OnDraw() override;
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId id,
                              Osp::Base::Collection::IList* list) override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnItemStateChanged(const Osp::Ui::Control& source, int index, int itemId,
                            Osp::Ui::ItemStatus status) override;
    void OnAppControlCompleted(const Osp::Base::String& appId, const Osp::Base::String& operationId,
                               const Osp::Base::Collection::IList* results) override;

    // Makes `path` the folder shown and lists it; loading its icons starts at the first item
    // without one. False for an empty path or when the grid cannot be filled.
    bool moveToFolder(Osp::Base::String path);
    // Up one level; from a picture folder of the root straight to the root. False at the root.
    bool moveToParentFolder();
    // Forgets the grid; the next draw lists again, in `path` when it is a folder of the own
    // browser.
    void requestUpdate(const Osp::Base::String& path);
    // Opens the picture in the editor (an empty path: the editor as it is); a picture the
    // editor cannot open gets a note instead.
    bool tryToActivateStdForm(Osp::Base::String path);
    void updateOptionMenu(bool useHiCol, bool useOwnBrowser);
    bool checkIconBmp(const Osp::Graphics::Bitmap* bmp) const;
    // A 3-second note with the resource text of `textKey`.
    void showNote(const Osp::Base::String& textKey);

    // What a person sees, for tests: the grid, the paths behind its items, the popup.
    const Osp::Ui::Controls::IconList* getIconList() const { return mIconList; }
    const LuFunctions::NameList& getPaths() const { return mPaths; }
    int getLastIconIndex() const { return mLastIconIndex; }
    const LuMultiPopup* getPopup() const { return mPopup; }
    bool isLoading() const { return mLoader != nullptr; }

private:
    // Stops and joins the loader, if one runs.
    void removeCurrentLoader();
    // The listing of a real folder into placeholders, cut at the limit.
    bool listFolder(int limit);
    bool listRoot();
    bool appendItem(const Osp::Base::String& path, const Osp::Base::String& caption,
                    const Osp::Graphics::Bitmap* icon);
    bool startLoader();
    void takeIcon(Osp::Base::Collection::IList* list);
    void answerPopup();
    bool isCurrent() const;
    // Opens the popup after the current callback (the hints may be found inside a draw).
    void showPopupLater();
    void setBackground(const Osp::Graphics::Color& color);
    // Finds and starts the camera or the picker; with none at hand, a note says so.
    void startAppControl(const Osp::Base::String& appId, const Osp::Base::String& operationId,
                         const Osp::Base::String& missingTextKey,
                         std::initializer_list<const char*> args);

    LuGlobal& mGlobal;
    Osp::Graphics::Bitmap* mDeviceIconBmp;
    Osp::Graphics::Bitmap* mCardIconBmp;
    Osp::Graphics::Bitmap* mCameraIconBmp;
    Osp::Graphics::Bitmap* mPendingIconBmp;
    bool mNeedsListing = true;
    LuFunctions::NameList mPaths;
    LuBmpLoader* mLoader = nullptr;
    int mLastIconIndex = -1;
    Osp::Ui::Controls::OptionMenu* mOptionMenu = nullptr;
    Osp::Ui::Controls::IconList* mIconList = nullptr;
    LuMultiPopup* mPopup = nullptr;
    bool mListedWithImgLoadState = false;
    signed char mHintShown = -1;
};
