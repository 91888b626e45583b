// Crop mode: a red frame on the picture that one finger moves or resizes by its edges and
// corners, confirmed by the left soft key; and the crop to the area on the screen.
#include "forms/LuStdForm.h"
#include "forms/RoundAway.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"

#include <algorithm>

using namespace Osp;
using Graphics::Point;
using Graphics::Rectangle;
using LuFunctions::invalidRect;
using LuFunctions::minBmpDimLength;

namespace {

// Reach of an edge's grab band outwards from the frame, in screen pixels.
constexpr int BAND = 8;

// The frame's start: 80 % of the visible area `v`, centred in it, clipped to the W × H picture.
// A side that would be 8 or less starts as the whole visible side.
Rectangle startFrame(const Rectangle& v, int W, int H)
{
    int width = int(v.width * 0.8);
    if (width <= minBmpDimLength) width = v.width;
    int height = int(v.height * 0.8);
    if (height <= minBmpDimLength) height = v.height;
    int x = v.x + (v.width - width) / 2;
    int y = v.y + (v.height - height) / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + width > W) width = W - x;
    if (y + height > H) height = H - y;
    return Rectangle(x, y, width, height);
}

// One edge dragged by d along its axis: the near edge (left or top) keeps the far one in place,
// the far edge keeps the near one; the side stays at least 8 and inside 0..limit.
void dragNearEdge(int& pos, int& length, int d)
{
    const int end = pos + length;
    if (pos + d < 0) {
        pos = 0;
        length = end;
    } else if (length - d < minBmpDimLength) {
        length = minBmpDimLength;
        pos = end - minBmpDimLength;
    } else {
        pos += d;
        length -= d;
    }
}

void dragFarEdge(int pos, int& length, int d, int limit)
{
    length += d;
    if (length < minBmpDimLength)
        length = minBmpDimLength;
    else if (pos + length > limit)
        length = limit - pos;
}

// The whole frame moved by d, kept inside 0..limit.
void moveFrame(int& pos, int length, int d, int limit)
{
    pos += d;
    if (pos < 0)
        pos = 0;
    else if (pos + length > limit)
        pos = limit - length;
}

} // namespace

void LuStdForm::toggleCrop()
{
    mCropMode = !mCropMode;
    // The option key goes while the frame is edited.
    const unsigned long style = GetFormStyle();
    SetFormStyle(mCropMode ? style & ~Ui::Controls::FORM_STYLE_OPTIONKEY
                           : style | Ui::Controls::FORM_STYLE_OPTIONKEY);
    if (mCropMode) {
        mShowControlsBeforeCrop = mShowControls;
        mShowControls = false;
    } else {
        mShowControls = mShowControlsBeforeCrop;
    }
    updateControlsShowState();
    SetSoftkeyText(Ui::Controls::SOFTKEY_0,
                   LuFunctions::getResStr(mCropMode ? "IDS_STD_CROP" : "IDS_STD_LOAD"));
    SetSoftkeyActionId(Ui::Controls::SOFTKEY_0, mCropMode ? ID_SOFTKEY_CROP : ID_SOFTKEY_LOAD);
    SetSoftkeyText(Ui::Controls::SOFTKEY_1,
                   LuFunctions::getResStr(mCropMode ? "IDS_CANCEL" : "IDS_STD_INFO"));
    SetSoftkeyActionId(Ui::Controls::SOFTKEY_1, mCropMode ? ID_SOFTKEY_CANCEL : ID_SOFTKEY_INFO);
    if (mCropMode) {
        mCropScreenRect = invalidRect;
        const int o = oI();
        const Rectangle v = mViewRectDrawn[o] != invalidRect ? mViewRectDrawn[o] : mViewRect[o];
        mCropRect = startFrame(v, mBmpOrg->GetWidth(), mBmpOrg->GetHeight());
    }
    RequestRedraw(true);
}

std::uint8_t LuStdForm::getCropTouchActiveFlag(const Point& p) const
{
    const Rectangle& r = mCropScreenRect;
    if (r.x < p.x && p.x < r.x + r.width && r.y < p.y && p.y < r.y + r.height)
        return mCropTouchActiveMove;
    // The bands are centred on the first and on the last pixel line of the frame.
    const auto near = [](int at, int edge) { return edge - BAND <= at && at <= edge + BAND; };
    std::uint8_t held = 0;
    if (near(p.x, r.x))
        held |= mCropTouchActiveLeft;
    else if (near(p.x, r.x + r.width - 1))
        held |= mCropTouchActiveRight;
    if (near(p.y, r.y))
        held |= mCropTouchActiveTop;
    else if (near(p.y, r.y + r.height - 1))
        held |= mCropTouchActiveBottom;
    return held;
}

void LuStdForm::moveCropFrame(const Point& p, double picturePerScreen)
{
    // Measured from where the drag took hold, with the frame as it was then: a slow drag of
    // many small moves goes as far as one long move, also when each alone rounds to nothing.
    if (mPanAnchor == mInvalidPoint) {
        mPanAnchor = mLastTouchPoint;
        mCropAnchorRect = mCropRect;
    }
    const int dx = away(picturePerScreen * (p.x - mPanAnchor.x));
    const int dy = away(picturePerScreen * (p.y - mPanAnchor.y));
    const int W = mBmpDisplay->GetWidth(), H = mBmpDisplay->GetHeight();
    Rectangle c = mCropAnchorRect;
    const std::uint8_t held = mCropTouchActive;
    if (held == mCropTouchActiveMove) {
        moveFrame(c.x, c.width, dx, W);
        moveFrame(c.y, c.height, dy, H);
    } else {
        if ((held & mCropTouchActiveLeft) && !(held & mCropTouchActiveRight))
            dragNearEdge(c.x, c.width, dx);
        else if (held & mCropTouchActiveRight)
            dragFarEdge(c.x, c.width, dx, W);
        if ((held & mCropTouchActiveTop) && !(held & mCropTouchActiveBottom))
            dragNearEdge(c.y, c.height, dy);
        else if (held & mCropTouchActiveBottom)
            dragFarEdge(c.y, c.height, dy, H);
    }
    mCropRect = c;
    mLastTouchPoint = p;
    RequestRedraw(true);
}

void LuStdForm::onMarkCrop()
{
    if (mCropMode) return;
    if (mBmpOrg->GetWidth() <= minBmpDimLength || mBmpOrg->GetHeight() <= minBmpDimLength) {
        showNote("IDS_STD_TOOSMALLTOCROP");
        return;
    }
    toggleCrop();
}

void LuStdForm::onCropMarked()
{
    if (!mCropMode) return;
    askOkCancel(1, mCropRect, "IDS_STD_MARKCROP",
                LuFunctions::getResStr("IDS_STD_REALLYCROPMARKED"), "IDS_STD_CROP", "IDS_CANCEL");
}

void LuStdForm::onCropCancel()
{
    if (mCropMode) toggleCrop();
}

void LuStdForm::onCropVisible()
{
    const int W = mBmpOrg->GetWidth(), H = mBmpOrg->GetHeight();
    if (W <= minBmpDimLength || H <= minBmpDimLength) {
        showNote("IDS_STD_TOOSMALLTOCROP");
        return;
    }
    // The visible area may reach past the picture: only the picture's part of it is kept.
    const Rectangle whole(0, 0, W, H);
    const Rectangle v = mViewRectDrawn[oI()];
    Rectangle r = whole;
    if (v != invalidRect) {
        const int x0 = std::max(v.x, 0), y0 = std::max(v.y, 0);
        const int x1 = std::min(v.x + v.width, W), y1 = std::min(v.y + v.height, H);
        r = Rectangle(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    }
    if (r == whole) {
        showNote("IDS_STD_NOTHINGTOCROP");
        return;
    }
    if (r.width < minBmpDimLength || r.height < minBmpDimLength) {
        showNote("IDS_STD_TOOSMALLTOCROP");
        return;
    }
    askOkCancel(2, r, "IDS_STD_CROPVISIBLE", LuFunctions::getResStr("IDS_STD_REALLYCROPVISIBLE"),
                "IDS_STD_CROP", "IDS_CANCEL");
}
