// The editor: the loaded picture over the whole screen, zoomed and panned by touch, four tone
// adjustments on a slider with a row of buttons, automatic levels and white balance, and every
// other command on two soft keys and an option menu. The static layout (buttons, label, style,
// orientation) is the form resource "IDF_LUSTDFORM"; only the slider is placed by the code.
//
// One class, one file per concern:
//   LuStdFormControls.cpp     construction, OnInitializing, the option menu, switching on/off
//   LuStdFormController.cpp   the pictures, requests to the worker and its answers, the
//                             popup's answers, unload
//   LuStdFormLog.cpp          the edit record kept up to date, undo and resume
//   LuStdFormCommands.cpp     soft keys, buttons and menu items
//   LuStdFormViewTouch.cpp    view rectangles, pan, pinch, double and long press, 100 %
//   LuStdFormCrop.cpp         crop mode, and the crop to the area on the screen
//   LuStdFormScale.cpp        scale to the visible size, the scale dialog, the checks
//   LuStdFormAdjustments.cpp  the slider and the adjustment buttons, show and hide rules
//   LuStdFormDrawing.cpp      OnDraw, the screen cache, the overlay, the wait animation
//   LuStdFormSettings.cpp     the persisted settings (class statics)
//
// Ownership: a bitmap handed to the worker is held by no field until the answer brings it
// back (mBmpOrg or mBmpDisplay is null meanwhile); mBmpOrg, when it is the source of the
// immediate filters, is neither changed nor deleted until their answer. While mBusy is set
// the controls and soft keys are disabled and every picture-changing entry point refuses.
//
// Threads: everything here runs on the main thread; the worker (mFilterProcessor) talks to the
// form only by posted user events.
#pragma once

#include "app/LuFormSwitcher.h"
#include "app/LuGlobal.h"
#include "pipeline/LuFilterId.h"
#include "pipeline/LuFilterSettings.h"
#include "pipeline/LuStdSettings.h"
#include "platform/app/AppRegistry.h"
#include "platform/base/ArrayList.h"
#include "platform/base/QueueT.h"
#include "platform/base/String.h"
#include "platform/base/runtime/Timer.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/controls/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Form.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/OptionMenu.h"

#include <cstdint>

namespace LuFunctions {
class LuFilterProcessor;
}
class LuMultiPopup;
class LuSlider;
class LuToggler;

class LuStdForm : public Osp::Ui::Controls::Form,
                  public Osp::Ui::IActionEventListener,
                  public Osp::Ui::ITouchEventListener,
                  public Osp::Ui::IOrientationEventListener,
                  public Osp::Ui::IAnimationEventListener,
                  public Osp::Base::Runtime::ITimerEventListener,
                  public LuFormSwitcher
{
public:
    // Soft keys and option key.
    static constexpr int ID_SOFTKEY_LOAD = 101;
    static constexpr int ID_SOFTKEY_CROP = 102;
    static constexpr int ID_OPTIONKEY = 103;
    static constexpr int ID_SOFTKEY_INFO = 104;
    static constexpr int ID_SOFTKEY_CANCEL = 105;
    // Buttons.
    static constexpr int ID_BUTTON = 201;
    static constexpr int ID_BUTTON_DEC = 202;
    static constexpr int ID_BUTTON_INC = 203;
    static constexpr int ID_BUTTON_RES = 204;
    static constexpr int ID_BUTTON_AUT = 205;
    static constexpr int ID_BUTTON_AWB = 206;
    static constexpr int ID_BUTTON_100 = 207;
    // Option menu.
    static constexpr int ID_OPTIONMENU_FILE = 310;
    static constexpr int ID_OPTIONMENU_FILE_SAVE = 311;
    static constexpr int ID_OPTIONMENU_FILE_UNLOAD = 312;
    static constexpr int ID_OPTIONMENU_FILE_HELP = 313;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE = 320;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE_CROPVISIBLE = 321;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE_CROPMARKED = 322;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE_BLURGAUSS = 323;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE_SHARPEN = 324;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE_EDGEDETECT = 325;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE_SCALEVISIBLE = 326;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE_SCALEMENU = 327;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE_UNDO = 328;
    static constexpr int ID_OPTIONMENU_NONREVERSIBLE_HELP = 329;
    static constexpr int ID_OPTIONMENU_LOSSLESSREVERSIBLE = 330;
    static constexpr int ID_OPTIONMENU_LOSSLESSREVERSIBLE_FLIPH = 331;
    static constexpr int ID_OPTIONMENU_LOSSLESSREVERSIBLE_FLIPV = 332;
    static constexpr int ID_OPTIONMENU_LOSSLESSREVERSIBLE_ROTATE_LEFT = 333;
    static constexpr int ID_OPTIONMENU_LOSSLESSREVERSIBLE_ROTATE_RIGHT = 334;
    static constexpr int ID_OPTIONMENU_LOSSLESSREVERSIBLE_TOGREYSCALE = 335;
    static constexpr int ID_OPTIONMENU_LOSSLESSREVERSIBLE_TONEGATIVE = 336;
    static constexpr int ID_OPTIONMENU_LOSSLESSREVERSIBLE_HELP = 337;
    static constexpr int ID_OPTIONMENU_VIEW = 340;
    static constexpr int ID_OPTIONMENU_VIEW_SHOWONEHUNDREDPERCENT = 341;
    static constexpr int ID_OPTIONMENU_VIEW_SHOWHIDEOVERLAYINFOS = 342;
    static constexpr int ID_OPTIONMENU_VIEW_SHOWHIDECONTROLS = 343;
    static constexpr int ID_OPTIONMENU_VIEW_HELP = 344;
    static constexpr int ID_OPTIONMENU_ONLINE = 350;
    static constexpr int ID_OPTIONMENU_ONLINE_BLOG = 351;
    static constexpr int ID_OPTIONMENU_ONLINE_COMMUNITY = 352;
    static constexpr int ID_OPTIONMENU_ONLINE_VIDEOS = 353;
    static constexpr int ID_OPTIONMENU_ABOUT = 360;
    static constexpr int ID_OPTIONMENU_HINTS = 370;
    // Crop grab flags of a touch.
    static constexpr std::uint8_t mCropTouchActiveMove = 1;
    static constexpr std::uint8_t mCropTouchActiveLeft = 2;
    static constexpr std::uint8_t mCropTouchActiveRight = 4;
    static constexpr std::uint8_t mCropTouchActiveTop = 8;
    static constexpr std::uint8_t mCropTouchActiveBottom = 16;
    static constexpr long mIdPopupDone = 132019061;
    // Posted by a draw to the form itself: a pending question opens after the draw, not in it.
    static constexpr long mIdOpenPendingQuestion = 132019062;
    static const Osp::Graphics::Point mInvalidPoint; // (-1, -1)

    // Persisted settings (LuStdFormSettings.cpp).
    static const Osp::Base::String STR_APPREG_SHOWHIDEOVERLAYINFOS; // "stdSHOWHIDEOVERLAYINFOS"
    static const Osp::Base::String STR_APPREG_SHOWHIDECONTROLS;     // "stdSHOWHIDECONTROLS"
    static bool mStaticShowOverlayInfos;
    static bool mStaticShowOverlayControls;
    // The edit of the last edited picture, kept for resuming.
    static LuFunctions::LuStdSettings mStaticStdSettings;
    // The two bools are each tried; the edit record's reading stops at its own first failure.
    static void loadSettings(const Osp::App::AppRegistry& reg);
    // Writes the two bools and the edit record, each even when another failed; false when any
    // write failed.
    static bool writeSettings(Osp::App::AppRegistry& reg);
    // Makes `edit` the stored edit and saves the program's registry at once, in one
    // transaction.
    static void storeEdit(const LuFunctions::LuStdSettings& edit);

    explicit LuStdForm(LuGlobal& global);
    ~LuStdForm() override;

    // LuStdFormControls.cpp
    bool constructForm(const Osp::Base::String& name) override;
    void switchOff() override {}
    void switchOn(const Osp::Base::String& arg) override;
    Osp::Base::result OnInitializing() override;
    void OnAnimationStopped(const Osp::Ui::Control& source) override;
    // 0 portrait (and reverse), 1 landscape (and reverse); any other status counts as
    // portrait, so the per-orientation arrays are never indexed out of range.
    int oI() const;
    void invalidateScreenRects();

    // LuStdFormController.cpp
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId id,
                              Osp::Base::Collection::IList* list) override;
    Osp::Base::result OnTerminating() override;
    bool setBmp(const Osp::Base::String& path);
    bool setBmp(Osp::Graphics::Bitmap* bmp, const Osp::Graphics::Dimension& oldDim);
    void unload(bool forgetStored);
    bool processImmediateFilters();
    void adjustInstalled();
    bool processOrgChangingFilter(LuFunctions::LuFilterId id);
    bool processHighSpeedSaving();

    // LuStdFormCommands.cpp
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

    // LuStdFormScale.cpp
    // Checks a new size for the picture and asks whether to scale to it.
    void scale(const Osp::Graphics::Dimension& cur, const Osp::Graphics::Dimension& target);

    // LuStdFormCrop.cpp
    // Enters crop mode, or leaves it without cropping.
    void toggleCrop();
    // What a press at p (form coordinates) holds of the crop frame: a sum of the grab flags.
    std::uint8_t getCropTouchActiveFlag(const Osp::Graphics::Point& p) const;
    bool isCropMode() const { return mCropMode; }
    Osp::Graphics::Rectangle getCropRect() const { return mCropRect; }
    Osp::Graphics::Rectangle getCropScreenRect() const { return mCropScreenRect; }

    // LuStdFormViewTouch.cpp
    Osp::Graphics::Rectangle getRectForDimCentredInForm(const Osp::Graphics::Dimension& d) const;
    Osp::Graphics::Rectangle
    getRectAroundDimWithFormAspectRatio(const Osp::Graphics::Dimension& d) const;
    // A picture smaller than the form both ways at 100 %, centred; any other picture whole.
    Osp::Graphics::Rectangle getHomeViewRect(const Osp::Graphics::Dimension& d) const;
    void resetTouchStuff();
    // The 100 % view, or back to the remembered one; nothing without a shown picture.
    void showOneHundredPercent();
    void OnTouchPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchLongPressed(const Osp::Ui::Control& source,
                            const Osp::Graphics::Point& currentPosition,
                            const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchReleased(const Osp::Ui::Control& source,
                         const Osp::Graphics::Point& currentPosition,
                         const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchMoved(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                      const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchDoublePressed(const Osp::Ui::Control& source,
                              const Osp::Graphics::Point& currentPosition,
                              const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchFocusIn(const Osp::Ui::Control&, const Osp::Graphics::Point&,
                        const Osp::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Osp::Ui::Control&, const Osp::Graphics::Point&,
                         const Osp::Ui::TouchEventInfo&) override
    {}
    void OnOrientationChanged(const Osp::Ui::Control& source,
                              Osp::Ui::OrientationStatus status) override;

    // LuStdFormAdjustments.cpp
    void activateNextFilterUI(bool redraw);
    void syncToSlider();
    void setControlsShowState(bool show);
    void updateControlsShowState();

    // LuStdFormDrawing.cpp
    Osp::Base::result OnDraw() override;
    bool drawOverlayInfosIfNeeded(Osp::Graphics::Canvas& canvas, bool buildHistogram);
    bool setupWaitAnim();
    // Makes the histogram image that a draw found missing, once the picture is on the screen.
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;
    // Busy on or off, set explicitly: the controls, soft keys and the wait animation follow.
    void toggleProgress(bool on);
    // Before and after: while on, the screen shows the working picture without its immediate
    // adjustments, in the same view, whenever it is not with the worker (not busy). Nothing is
    // recomputed or stored; off shows the edit again.
    void showOriginal(bool on);

    // What a person sees, for tests.
    const Osp::Graphics::Bitmap* getDisplayBmp() const { return mBmpDisplay; }
    const Osp::Graphics::Bitmap* getOrgBmp() const { return mBmpOrg; }
    const LuFunctions::LuFilterSettings& getFilterSettings() const { return mFilterSettings; }
    Osp::Graphics::Rectangle getViewRectDrawn() const;
    bool isBusy() const { return mBusy; }
    const LuMultiPopup* getPopup() const { return mPopup; }
    const LuSlider* getSlider() const { return mSlider; }
    // The worker, so that a test can stop it and see how the editor takes a refused request.
    LuFunctions::LuFilterProcessor* getFilterProcessor() const { return mFilterProcessor; }

private:
    // LuStdFormController.cpp
    // Posts one request: a copy of mFilterSettings with the two bitmaps; false, the bitmaps
    // untouched, when it cannot be posted.
    bool process(const Osp::Graphics::Bitmap* src, Osp::Graphics::Bitmap* dst);
    // Unpacks a worker answer and its note, if any; the caller owns bmp.
    bool toIDsAndBmp(Osp::Base::Collection::IList* list, int& ids, Osp::Graphics::Bitmap*& bmp,
                     Osp::Base::String& note) const;
    void showError(const Osp::Base::String& text);
    // A 3-second note: the resource text of `textKey` under the resource title "IDS_INFO".
    void showNote(const Osp::Base::String& textKey);
    // Posts the request to the worker; false, its bitmaps untouched, when it cannot be posted.
    bool post(const LuFunctions::LuFilterSettings& request);
    // Posts `ids` on the two bitmaps with the current values; mFilterSettings is unchanged when
    // the post is refused.
    bool postWith(int ids, const Osp::Graphics::Bitmap* src, Osp::Graphics::Bitmap* dst);
    // Posts `ids` with `target` as the worker's picture: `mRequestDim` becomes its size, the
    // field is emptied (the worker's until the answer) and the editor is busy.
    bool handOver(int ids, const Osp::Graphics::Bitmap* src, Osp::Graphics::Bitmap*& target);
    // Posts the rebuild of a record from the file; once it is posted the editor drops its
    // picture and edit, takes the record's values, stores the record as the edit to resume and
    // is busy. False, nothing changed, when the record names no file or cannot be posted.
    bool startRebuild(const LuFunctions::LuStdSettings& s, bool resetView);
    // Loads a picture the user chose, saying why when it cannot.
    void openPicture(const Osp::Base::String& path);
    // No picture after a failure: the edit's values stay (so it can be resumed), the screen
    // shows the please-load label.
    void showNoPicture();
    // mBmpDisplay again from mBmpOrg, unadjusted; without memory for it, no picture.
    void restoreDisplayFromOrg();
    void takeAnswer(long answerId, Osp::Base::Collection::IList* list);
    // The worker's answers; each takes `bmp` (nulling it) when it keeps it.
    void onAnswerFailed(int ids, Osp::Graphics::Bitmap*& bmp);
    void onAnswerOutOfMemory(int ids, Osp::Graphics::Bitmap*& bmp);
    void onAnswerDone(int ids, Osp::Graphics::Bitmap*& bmp);
    void onAnswerLoaded(int ids, Osp::Graphics::Bitmap*& bmp);
    // Logs the finished request and installs its picture; false (no picture, a message says
    // why) when there is none or it cannot be shown.
    bool installReturned(int ids, Osp::Graphics::Bitmap*& bmp, bool convert);
    // The popup's answers, and what the OK/cancel questions do.
    void answerPopup();
    // Asks an OK/cancel question (resource keys but the text); its answer runs `action`.
    void askOkCancel(signed char action, const Osp::Graphics::Rectangle& rect, const char* titleKey,
                     const Osp::Base::String& text, const char* okKey, const char* cancelKey);
    void confirmScale();
    void confirmMarkedCrop();
    void confirmCrop();
    void resumeAsked();
    void forgetStoredEdit();
    void loadPending();
    void resumeUnlessLoaded();
    void confirmUnload();

    // LuStdFormControls.cpp
    // mStaticStdSettings holds something to resume (its pixel format does not count).
    static bool hasStoredEdit();
    Osp::Base::result buildOptionMenu();

    // LuStdFormLog.cpp
    void updateFilterLog(bool convert, const Osp::Graphics::Dimension& oldDim);
    void addFlipRotateApplied(LuFunctions::LuStdSettings::LuRotateFlip op);
    LuFunctions::LuStdSettings getStdSettings() const;
    // Rebuilds the picture from a record (load and replay); false when nothing was posted.
    bool process(const LuFunctions::LuStdSettings& s, bool resetView);
    void undo();
    // The stored edit again, when its file is still there; else it is forgotten.
    void resume(bool resetViewFirst);
    bool fileExistsCheckAndMsgTrigger(const Osp::Base::String& path);

    // LuStdFormAdjustments.cpp: the buttons 201 to 206.
    void onButtonFilter();
    void onButtonDec();
    void onButtonInc();
    void onButtonRes();
    void onButtonAut();
    void onButtonAwb();
    void stepSlider(int delta);
    void onToGrey();
    void toggleSwitch(bool& flag, LuToggler* toggler);

    // LuStdFormCommands.cpp
    void onLoad();
    void onOptionKey();
    void onInfo();
    void onSave();
    void onUnload();
    // One step on the working picture: a lossless filter, or a non-reversible operation entry.
    void startOperation(LuFunctions::LuFilterId id, const Osp::Graphics::Rectangle& entry,
                        const char* failure);
    void openOutside(const Osp::Base::String& address);
    void onShowHideOverlayInfos();
    void onShowHideControls();
    void toggleShown(bool& setting);
    void goToWeb(const Osp::Base::String& address);

    // LuStdFormScale.cpp
    void onScaleVisible();
    void onScaleDialog();

    // LuStdFormCrop.cpp
    // The grabbed part of the frame follows the finger to p.
    void moveCropFrame(const Osp::Graphics::Point& p, double picturePerScreen);
    void onMarkCrop();
    void onCropMarked();
    void onCropCancel();
    void onCropVisible();

    // LuStdFormViewTouch.cpp
    // Touches are refused while busy, without a shown picture and during a form switch.
    bool touchRefused() const;

    // LuStdFormDrawing.cpp
    // The histogram image of mBmpDisplay, made when missing; false when it cannot be made.
    bool makeOverlayBmp();
    // A draw now shows mBmpOrg in place of mBmpDisplay (showOriginal).
    bool isShowingOriginal() const;
    // Opens the question a draw found pending (mIdOpenPendingQuestion); one per event, and
    // none while the popup shows something else.
    void openPendingQuestion();

    LuGlobal& mGlobal;
    signed char mPopupAction = -1;
    Osp::Graphics::Rectangle mPopupRect{-1, -1, -1, -1};
    Osp::Base::String mPendingImgPath;
    bool mShowLoadResumeQuestion = false;
    signed char mGestureMode = -1;
    Osp::Graphics::Point mLastTouchPoint{-1, -1};
    Osp::Graphics::Point mPinchPoints[2] = {{-1, -1}, {-1, -1}};
    // Where the current one-finger drag took hold (finger position; the view's top-left, or
    // the crop frame, then): each move goes from there, so a drag pans or moves the frame the
    // same however its moves are split.
    Osp::Graphics::Point mPanAnchor{-1, -1};
    Osp::Graphics::Point mPanAnchorView{-1, -1};
    Osp::Graphics::Rectangle mCropAnchorRect{-1, -1, -1, -1};
    Osp::Graphics::Dimension mRequestDim{-1, -1};
    bool mNegative = false;
    LuFunctions::LuStdSettings::LuRotateFlip mFlipRotate = LuFunctions::LuStdSettings::RF_NONE;
    Osp::Base::Collection::QueueT<Osp::Graphics::Rectangle> mIrreversibleLog;
    LuFunctions::LuFilterSettings mFilterSettings;
    bool mShowResumeQuestion = false;
    Osp::Graphics::Rectangle mCropRect{-1, -1, -1, -1};
    Osp::Graphics::Rectangle mCropScreenRect{-1, -1, -1, -1};
    std::uint8_t mCropTouchActive = 0;
    bool mShowControlsBeforeCrop = false;
    bool mCropMode = false;
    bool mBusy = false;
    signed char mActiveFilterUI = -1;
    bool mShowControls = true;
    bool mShowOriginal = false;
    Osp::Graphics::Bitmap* mBmpOverlay = nullptr;
    Osp::Base::Runtime::Timer* mOverlayTimer = nullptr;
    Osp::Graphics::Bitmap* mScreenCache[2] = {nullptr, nullptr};
    LuSlider* mSlider = nullptr;
    Osp::Ui::Controls::Button* mButtonFilter = nullptr;
    Osp::Ui::Controls::Button* mButtonDec = nullptr;
    Osp::Ui::Controls::Button* mButtonInc = nullptr;
    Osp::Ui::Controls::Button* mButtonRes = nullptr;
    Osp::Ui::Controls::Button* mButtonAut = nullptr;
    LuToggler* mAutToggler = nullptr;
    Osp::Ui::Controls::Button* mButtonAwb = nullptr;
    LuToggler* mAwbToggler = nullptr;
    Osp::Ui::Controls::Button* mButton100 = nullptr;
    Osp::Ui::Controls::Label* mLabelNoImg = nullptr;
    LuMultiPopup* mPopup = nullptr;
    Osp::Ui::Controls::OptionMenu* mOptionMenu = nullptr;
    LuFunctions::LuFilterProcessor* mFilterProcessor = nullptr;
    Osp::Graphics::Bitmap* mBmpOrg = nullptr;
    Osp::Graphics::Bitmap* mBmpDisplay = nullptr;
    Osp::Graphics::Rectangle mViewRect[2] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    Osp::Graphics::Rectangle mViewRectStored[2] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    Osp::Graphics::Rectangle mViewRectDrawn[2] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    Osp::Ui::Controls::Animation* mWaitAnim = nullptr;
    Osp::Base::Collection::ArrayList* mWaitAnimFrames = nullptr;
    Osp::Base::String mLastSaveDir;
};
