// The view: which part of the picture fills the form, in picture pixels, one per orientation;
// and the gestures that change it.
#include "forms/LuStdForm.h"
#include "forms/RoundAway.h"

#include "app/ReceivedList.h"
#include "imaging/Bitmaps.h"
#include "platform/base/Math.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

using namespace Osp;
using Graphics::Dimension;
using Graphics::Point;
using Graphics::Rectangle;
using LuFunctions::invalidRect;

namespace {

// Sizes are positive: plain rounding up from one half.
int rnd(double a)
{
    return int(a + 0.5);
}

Dimension boundsOf(const Ui::Controls::Form& form)
{
    return Dimension(form.GetWidth(), form.GetHeight());
}

// The 100 % view. Halves truncate toward zero, so a picture smaller than the form gets a
// negative position: the margin.
Rectangle centredInForm(const Dimension& form, const Dimension& d)
{
    return Rectangle((d.width - form.width) / 2, (d.height - form.height) / 2, form.width,
                     form.height);
}

// The smallest rectangle of the form's shape around the whole picture, centred on it. The
// missing side is the product of the form's side and the picture's, divided by the form's other
// side, in double precision with the product first, rounded.
Rectangle aroundWithFormShape(const Dimension& form, const Dimension& d)
{
    if (form.width <= 0 || form.height <= 0 || d.width <= 0 || d.height <= 0) return invalidRect;
    const double formShape = double(form.width) / form.height;
    const double pictureShape = double(d.width) / d.height;
    if (formShape == pictureShape) return Rectangle(0, 0, d.width, d.height);
    if (formShape > pictureShape) {
        const int w = rnd(double(form.width) * d.height / form.height);
        return Rectangle((d.width - w) / 2, 0, w, d.height);
    }
    const int h = rnd(double(form.height) * d.width / form.width);
    return Rectangle(0, (d.height - h) / 2, d.width, h);
}

Rectangle homeView(const Dimension& form, const Dimension& d)
{
    if (d.width < form.width && d.height < form.height) return centredInForm(form, d);
    return aroundWithFormShape(form, d);
}

// One axis of a pan: the view's position `pos` and length `len` over a picture side of `side`.
// The finger's way from the anchor is scaled by `f` and rounded once, so a drag split into many
// small moves pans exactly as far as one long move, and sub-pixel steps are never lost. A view
// not shorter than the picture stays; one that hits an edge is clamped there and re-anchored,
// so turning the finger back moves it again at once.
void panAxis(int& pos, int len, int side, double f, int finger, int& anchorFinger, int& anchorPos)
{
    if (len >= side) {
        anchorFinger = finger;
        anchorPos = pos;
        return;
    }
    const int wanted = anchorPos - away(f * (finger - anchorFinger));
    pos = std::clamp(wanted, 0, side - len);
    if (pos != wanted) {
        anchorFinger = finger;
        anchorPos = pos;
    }
}

// What a zoom out does to a view that sticks out of the picture, by getRectType's sum. Each
// step is done in the order of the bits; FIT_IF_ALL_OUT then shows the whole picture when the
// view still sticks out on all four sides.
enum FixUpStep : std::uint8_t
{
    ALIGN_RIGHT = 1,
    ALIGN_LEFT = 2,
    ALIGN_BOTTOM = 4,
    ALIGN_TOP = 8,
    FIT_IF_ALL_OUT = 16,
    WHOLE_OR_ONE_HUNDRED = 32, // out on all four sides from the start
};

struct FixUp
{
    int rectType; // RECT_OUT_LEFT 8 + RECT_OUT_RIGHT 4 + RECT_OUT_TOP 2 + RECT_OUT_BOTTOM 1
    std::uint8_t steps;
};

constexpr FixUp ZOOM_OUT_FIX_UP[16] = {
    {0, 0},                                           // inside
    {1, ALIGN_BOTTOM},                                // bottom
    {2, ALIGN_TOP},                                   // top
    {3, 0},                                           // top, bottom: centred already
    {4, ALIGN_RIGHT},                                 // right
    {5, ALIGN_RIGHT | ALIGN_BOTTOM | FIT_IF_ALL_OUT}, // right, bottom
    {6, ALIGN_RIGHT | ALIGN_TOP | FIT_IF_ALL_OUT},    // right, top
    {7, ALIGN_RIGHT | FIT_IF_ALL_OUT},                // right, top, bottom
    {8, ALIGN_LEFT},                                  // left
    {9, ALIGN_LEFT | ALIGN_BOTTOM | FIT_IF_ALL_OUT},  // left, bottom
    {10, ALIGN_LEFT | ALIGN_TOP | FIT_IF_ALL_OUT},    // left, top
    {11, ALIGN_LEFT | FIT_IF_ALL_OUT},                // left, top, bottom
    {12, 0},                                          // left, right: centred already
    {13, ALIGN_BOTTOM | FIT_IF_ALL_OUT},              // left, right, bottom
    {14, ALIGN_TOP | FIT_IF_ALL_OUT},                 // left, right, top
    {15, WHOLE_OR_ONE_HUNDRED},                       // all four
};
constexpr int ALL_OUT = 15;

// Pushes a widened view back onto the picture; it never goes beyond the whole picture, and a
// picture smaller than the form is never shown below 100 % once the view covers the form.
void fixUpAfterZoomOut(Rectangle& v, const Dimension& d, const Dimension& form)
{
    const int type = LuFunctions::getRectType(d, v);
    const FixUp& row = ZOOM_OUT_FIX_UP[type];
    assert(row.rectType == type);
    if (row.steps & ALIGN_RIGHT) {
        v.x = d.width - v.width;
        if (v.x < 0) LuFunctions::centreHorizontally(d, v);
    }
    if (row.steps & ALIGN_LEFT) {
        v.x = 0;
        if (v.width > d.width) LuFunctions::centreHorizontally(d, v);
    }
    if (row.steps & ALIGN_BOTTOM) {
        v.y = d.height - v.height;
        if (v.y < 0) LuFunctions::centreVertically(d, v);
    }
    if (row.steps & ALIGN_TOP) {
        v.y = 0;
        if (v.height > d.height) LuFunctions::centreVertically(d, v);
    }
    if ((row.steps & FIT_IF_ALL_OUT) && LuFunctions::getRectType(d, v) == ALL_OUT)
        v = aroundWithFormShape(form, d);
    if (row.steps & WHOLE_OR_ONE_HUNDRED) {
        const bool smallPicture = d.width < form.width && d.height < form.height;
        const bool belowOneHundred = v.width < form.width && v.height < form.height;
        if (!smallPicture)
            v = aroundWithFormShape(form, d);
        else if (!belowOneHundred)
            v = centredInForm(form, d);
    }
}

// Widens the view by the ratio r > 1 around its centre. The width is truncated; each side grows
// by an even number of pixels, at least two, half on either side, so the centre stays where it
// was; the height follows the width in the form's shape, truncated (double precision, product
// first). Then the view is pushed back onto the picture.
Rectangle zoomedOut(Rectangle v, double r, const Dimension& d, const Dimension& form)
{
    int w = int(v.width * r);
    if (w == v.width) ++w;
    int g = w - v.width;
    if (g > 0 && g % 2 != 0) {
        ++g;
        ++w;
    }
    v.x -= g / 2;
    v.width = w;

    int h = int(double(w) * form.height / form.width);
    if (h == v.height) ++h;
    g = h - v.height;
    if (g > 0 && g % 2 != 0) {
        ++g;
        ++h;
    }
    v.y -= g / 2;
    v.height = h;

    bool outLeft = false, outRight = false, outTop = false, outBottom = false;
    LuFunctions::fillOutStates(d, v, outLeft, outRight, outTop, outBottom);
    if (outLeft && outRight) LuFunctions::centreHorizontally(d, v);
    if (outTop && outBottom) LuFunctions::centreVertically(d, v);
    fixUpAfterZoomOut(v, d, form);
    return v;
}

// Narrows the view by the ratio r < 1 around its centre: each side is rounded and shrinks by an
// even number of pixels, at least two, half on either side; the view is not pushed onto the
// picture. A view that would get narrower or lower than the smallest picture side stays as it
// was.
Rectangle zoomedIn(const Rectangle& before, double r, const Dimension& form)
{
    Rectangle v = before;
    int w = rnd(v.width * r);
    if (w == v.width) --w;
    int g = v.width - w;
    if (g > 0 && g % 2 != 0) {
        ++g;
        --w;
    }
    v.x += g / 2;
    v.width = w;

    int h = rnd(double(w) * form.height / form.width);
    if (h == v.height) --h;
    g = v.height - h;
    if (g > 0 && g % 2 != 0) {
        ++g;
        --h;
    }
    v.y += g / 2;
    v.height = h;

    if (w < LuFunctions::minBmpDimLength || h < LuFunctions::minBmpDimLength) return before;
    return v;
}

double distance(const Point& a, const Point& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return Base::Utility::Math::Sqrt(dx * dx + dy * dy);
}

} // namespace

Rectangle LuStdForm::getRectForDimCentredInForm(const Dimension& d) const
{
    return centredInForm(boundsOf(*this), d);
}

Rectangle LuStdForm::getRectAroundDimWithFormAspectRatio(const Dimension& d) const
{
    return aroundWithFormShape(boundsOf(*this), d);
}

Rectangle LuStdForm::getHomeViewRect(const Dimension& d) const
{
    return homeView(boundsOf(*this), d);
}

bool LuStdForm::touchRefused() const
{
    return mBusy || !mBmpDisplay || getSwitchLock();
}

void LuStdForm::resetTouchStuff()
{
    mGestureMode = -1;
    mLastTouchPoint = mInvalidPoint;
    mPinchPoints[0] = mPinchPoints[1] = mInvalidPoint;
    mPanAnchor = mPanAnchorView = mInvalidPoint;
    mCropTouchActive = 0;
    RequestRedraw(true);
}

void LuStdForm::OnTouchPressed(const Ui::Control&, const Point& currentPosition,
                               const Ui::TouchEventInfo&)
{
    mGestureMode = -1;
    if (touchRefused()) return;
    mLastTouchPoint = currentPosition;
    mPanAnchor = mInvalidPoint;
    const ReceivedList fingers(Ui::Touch().GetTouchInfoListN(*this));
    if (!fingers) return;
    switch (fingers->GetCount()) {
    case 1:
        mGestureMode = 0;
        if (mCropMode && mCropScreenRect != invalidRect && mCropTouchActive == 0) {
            mCropTouchActive = getCropTouchActiveFlag(currentPosition);
            RequestRedraw(true);
        }
        break;
    case 2:
        mGestureMode = 1;
        if (mCropTouchActive != 0) {
            mCropTouchActive = 0;
            RequestRedraw(true);
        }
        break;
    default:
        break;
    }
}

void LuStdForm::OnTouchMoved(const Ui::Control&, const Point& currentPosition,
                             const Ui::TouchEventInfo&)
{
    if (touchRefused() || mLastTouchPoint == mInvalidPoint || mGestureMode == -1) return;
    const int o = oI();
    // Each move goes on from the view last asked for, which is the drawn one unless moves
    // come faster than draws; those moves then add up instead of being dropped.
    Rectangle& view = mViewRect[o];
    if (view == invalidRect) return;
    const Dimension d(mBmpDisplay->GetWidth(), mBmpDisplay->GetHeight());
    const Dimension form = boundsOf(*this);

    if (mGestureMode == 0) {
        const double picturePerScreen = double(view.width) / form.width;
        if (mCropMode && mCropScreenRect != invalidRect && mCropTouchActive != 0) {
            moveCropFrame(currentPosition, picturePerScreen);
            return;
        }
        if (mPanAnchor == mInvalidPoint) {
            mPanAnchor = mLastTouchPoint;
            mPanAnchorView = view.GetTopLeft();
        }
        // The picture follows the finger 1.6 times as fast as the finger moves.
        const double f = 1.6 * picturePerScreen;
        panAxis(view.x, view.width, d.width, f, currentPosition.x, mPanAnchor.x, mPanAnchorView.x);
        panAxis(view.y, view.height, d.height, f, currentPosition.y, mPanAnchor.y,
                mPanAnchorView.y);
        mLastTouchPoint = currentPosition;
        RequestRedraw(true);
        return;
    }

    const ReceivedList fingers(Ui::Touch().GetTouchInfoListN(*this));
    if (!fingers) return;
    const auto* first = itemAt<Ui::TouchInfo>(fingers.get(), 0);
    const auto* second = itemAt<Ui::TouchInfo>(fingers.get(), 1);
    if (fingers->GetCount() != 2 || !first || !second) {
        RequestRedraw(true);
        return;
    }
    // The first two-finger move only records where the fingers are.
    if (mPinchPoints[0] != mInvalidPoint && mPinchPoints[1] != mInvalidPoint) {
        const double before = distance(mPinchPoints[0], mPinchPoints[1]);
        const double now = distance(first->position, second->position);
        // Fingers at one point give no ratio: such a move changes nothing.
        if (before > 0 && now > 0) {
            const double r = before / now;
            if (r > 1)
                view = zoomedOut(view, r, d, form);
            else if (r < 1)
                view = zoomedIn(view, r, form);
        }
    }
    mPinchPoints[0] = first->position;
    mPinchPoints[1] = second->position;
    RequestRedraw(true);
}

void LuStdForm::OnTouchReleased(const Ui::Control&, const Point&, const Ui::TouchEventInfo&)
{
    resetTouchStuff();
    RequestRedraw(true);
}

void LuStdForm::OnTouchDoublePressed(const Ui::Control&, const Point&, const Ui::TouchEventInfo&)
{
    if (touchRefused()) return;
    const int o = oI();
    const Rectangle home =
        getHomeViewRect(Dimension(mBmpDisplay->GetWidth(), mBmpDisplay->GetHeight()));
    mViewRect[o] = home;
    // Toggles between the whole picture and the view that was on screen before.
    if (home != mViewRectDrawn[o])
        mViewRectStored[o] = mViewRectDrawn[o];
    else if (mViewRectStored[o] != invalidRect)
        mViewRect[o] = mViewRectStored[o];
    else
        mViewRectStored[o] = mViewRectDrawn[o];
    RequestRedraw(true);
}

void LuStdForm::OnTouchLongPressed(const Ui::Control&, const Point&, const Ui::TouchEventInfo&)
{
    if (touchRefused() || mCropMode) return;
    mShowControls = !mShowControls;
    updateControlsShowState();
    RequestRedraw(true);
}

void LuStdForm::OnOrientationChanged(const Ui::Control&, Ui::OrientationStatus)
{
    // The new orientation shows its own view, the home view once the next draw finds it unset.
    resetTouchStuff();
}

void LuStdForm::showOneHundredPercent()
{
    if (!mBmpDisplay) return;
    const int o = oI();
    const int w = GetWidth();
    if (mViewRectDrawn[o].width == w) return;
    if (mViewRectStored[o].width == w) {
        mViewRect[o] = mViewRectStored[o];
    } else {
        mViewRect[o] = getRectForDimCentredInForm(
            Dimension(mBmpDisplay->GetWidth(), mBmpDisplay->GetHeight()));
        mViewRectStored[o] = mViewRectDrawn[o];
    }
    RequestRedraw(true);
}
