// How the editor paints itself: the visible part of the picture scaled over the form (or of the
// unadjusted picture, held for before and after), the crop frame, a copy of the drawn screen per
// orientation for the busy draws, the information overlay, and the wait animation with the busy
// state around it.
#include "forms/LuStdForm.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"
#include "imaging/Histogram.h"
#include "imaging/Tone.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "widgets/LuMultiPopup.h"
#include "widgets/LuSlider.h"

#include <cstring>
#include <memory>

using namespace Osp;
using Base::IsFailed;
using Base::result;
using Base::String;
using Graphics::Bitmap;
using Graphics::BufferInfo;
using Graphics::Canvas;
using Graphics::Color;
using Graphics::Dimension;
using Graphics::Point;
using Graphics::Rectangle;
using LuFunctions::invalidRect;

namespace {

constexpr int WAIT_FRAME_COUNT = 8;
constexpr long WAIT_FRAME_MS = 100;
const Dimension WAIT_ANIM_DIM(64, 40);
constexpr int OVERLAY_GAP = 5; // between the histogram and the text
constexpr int OVERLAY_FONT_SIZE = 10;
constexpr int THIN_LINE = 1;
constexpr int THICK_LINE = 5;

// What part of the picture a draw shows and where. Along each axis by itself: a view that
// starts before the picture (the picture is smaller than the view there) shows the whole side at
// its scaled offset; otherwise the view's part, cut at the picture's far edge, fills the canvas
// from its edge. Offsets and lengths on the canvas are rounded (truncate(a + 0.5)).
struct Mapping
{
    Rectangle source;
    Rectangle target;
};

void mapAxis(int viewPos, int viewLen, int side, int canvasPos, int canvasLen, double s,
             int& sourcePos, int& sourceLen, int& targetPos, int& targetLen)
{
    if (viewPos < 0) {
        sourcePos = 0;
        sourceLen = side;
        targetPos = int(-viewPos * s + 0.5);
        targetLen = int(side * s + 0.5);
        return;
    }
    sourcePos = viewPos;
    sourceLen = viewLen;
    targetPos = canvasPos;
    targetLen = canvasLen;
    // A view reaching past the far edge shows the rest at the same scale, never stretched.
    if (viewPos + viewLen > side) {
        sourceLen = side - viewPos;
        targetLen = int(sourceLen * s + 0.5);
    }
}

Mapping mapView(const Rectangle& v, const Dimension& d, const Rectangle& canvas, double s)
{
    Mapping m;
    mapAxis(v.x, v.width, d.width, canvas.x, canvas.width, s, m.source.x, m.source.width,
            m.target.x, m.target.width);
    mapAxis(v.y, v.height, d.height, canvas.y, canvas.height, s, m.source.y, m.source.height,
            m.target.y, m.target.height);
    return m;
}

void drawCropFrame(Canvas& canvas, const Rectangle& r, std::uint8_t held)
{
    canvas.SetForegroundColor(Color::COLOR_RED);
    if (held == LuStdForm::mCropTouchActiveMove) {
        canvas.SetLineWidth(THICK_LINE);
        canvas.DrawRectangle(r);
        return;
    }
    canvas.SetLineWidth(THIN_LINE);
    canvas.DrawRectangle(r);
    // Each grabbed edge is drawn thick over the frame's outermost row or column.
    const Point topLeft(r.x, r.y), topRight(r.x + r.width - 1, r.y);
    const Point bottomLeft(r.x, r.y + r.height - 1),
        bottomRight(r.x + r.width - 1, r.y + r.height - 1);
    const struct
    {
        std::uint8_t flag;
        Point from, to;
    } edges[] = {
        {LuStdForm::mCropTouchActiveLeft, topLeft, bottomLeft},
        {LuStdForm::mCropTouchActiveRight, topRight, bottomRight},
        {LuStdForm::mCropTouchActiveTop, topLeft, topRight},
        {LuStdForm::mCropTouchActiveBottom, bottomLeft, bottomRight},
    };
    canvas.SetLineWidth(THICK_LINE);
    for (const auto& edge : edges)
        if (held & edge.flag) canvas.DrawLine(edge.from, edge.to);
}

// Copies what the canvas shows (`area`, its whole bounds) into the cache. A cache of another
// size or pixel format than the screen's (the screen can change at run time) is made anew; one
// that cannot be made stays absent.
void keepScreen(Bitmap*& cache, Canvas& canvas, const Rectangle& area)
{
    BufferInfo screen;
    if (cache && !IsFailed(canvas.Lock(screen))) {
        bool copied = false;
        BufferInfo kept;
        if (cache->GetWidth() == screen.width && cache->GetHeight() == screen.height &&
            cache->GetBitsPerPixel() == screen.bitsPerPixel && !IsFailed(cache->Lock(kept))) {
            if (kept.pixelFormat == screen.pixelFormat) {
                const std::size_t rowBytes = std::size_t(screen.width) * screen.bitsPerPixel / 8;
                for (int y = 0; y < screen.height; ++y)
                    std::memcpy(static_cast<char*>(kept.pPixels) + std::size_t(y) * kept.pitch,
                                static_cast<const char*>(screen.pPixels) +
                                    std::size_t(y) * screen.pitch,
                                rowBytes);
                copied = true;
            }
            cache->Unlock();
        }
        canvas.Unlock();
        if (copied) return;
    }
    delete cache;
    cache = nullptr;
    auto fresh = std::make_unique<Bitmap>();
    if (!IsFailed(fresh->Construct(canvas, area))) cache = fresh.release();
}

} // namespace

result LuStdForm::OnDraw()
{
    // A question never opens inside a draw: the popup would draw into this one.
    if (mShowResumeQuestion || mShowLoadResumeQuestion)
        SendUserEvent(mIdOpenPendingQuestion, nullptr);

    const std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (!canvas) return Base::GetLastResult();
    const int o = oI();
    const Rectangle bounds = canvas->GetBounds();

    if (mBusy && mWaitAnim) {
        const int w = mWaitAnim->GetWidth(), h = mWaitAnim->GetHeight();
        mWaitAnim->SetBounds((GetWidth() - w) / 2, (GetHeight() - h) / 2, w, h);
    }
    // While busy the picture may be with the worker: the screen comes from the kept copy.
    if (mBusy && mScreenCache[o]) {
        canvas->DrawBitmap(Point(0, 0), *mScreenCache[o]);
        drawOverlayInfosIfNeeded(*canvas, false);
        return Base::E_SUCCESS;
    }
    if (!mBmpDisplay) return Base::E_SUCCESS;

    const Dimension d(mBmpDisplay->GetWidth(), mBmpDisplay->GetHeight());
    if (mViewRect[o] == invalidRect) mViewRect[o] = getHomeViewRect(d);
    const Rectangle v = mViewRect[o];
    if (v.width <= 0 || v.height <= 0) return Base::E_SUCCESS;
    const double s = double(bounds.width) / v.width;
    const Mapping m = mapView(v, d, bounds, s);
    const Bitmap& shown = isShowingOriginal() ? *mBmpOrg : *mBmpDisplay;

    // The margins around a small picture show black, never an earlier frame.
    canvas->SetBackgroundColor(Color::COLOR_BLACK);
    canvas->Clear();
    if (m.source.width > 0 && m.source.height > 0) canvas->DrawBitmap(m.target, shown, m.source);

    if (mCropMode) {
        // The frame in screen pixels: its corner rounded and taken relative to the drawn part's
        // truncated offset, its size truncated.
        const Rectangle& c = mCropRect;
        const Rectangle r(int(c.x * s + 0.5) - int(m.source.x * s) + m.target.x,
                          int(c.y * s + 0.5) - int(m.source.y * s) + m.target.y, int(c.width * s),
                          int(c.height * s));
        mCropScreenRect = r;
        if (r.IsIntersected(Rectangle(0, 0, bounds.width, bounds.height)))
            drawCropFrame(*canvas, r, mCropTouchActive);
        else
            mCropScreenRect = invalidRect;
    }

    // The copy holds the picture and the crop frame, not the overlay; it is always of the edit,
    // so a busy draw never shows the unadjusted picture.
    if (&shown == mBmpDisplay)
        keepScreen(mScreenCache[o], *canvas, Rectangle(0, 0, bounds.width, bounds.height));
    mViewRectDrawn[o] = v;
    // The histogram of a new picture is counted once it is on the screen, so an adjustment
    // shows at once and its histogram follows a moment later.
    drawOverlayInfosIfNeeded(*canvas, false);
    // A zero timer expires after the window's pass; a posted event would come before it.
    if (!mBmpOverlay && mShowControls && mStaticShowOverlayInfos && mOverlayTimer)
        mOverlayTimer->Start(0);
    return Base::E_SUCCESS;
}

void LuStdForm::showOriginal(bool on)
{
    if (on == mShowOriginal) return;
    mShowOriginal = on;
    RequestRedraw(true);
}

bool LuStdForm::isShowingOriginal() const
{
    // The working picture may be the worker's source while busy; a picture of another size
    // would not fit the view.
    return mShowOriginal && !mBusy && mBmpOrg && mBmpDisplay &&
           mBmpOrg->GetWidth() == mBmpDisplay->GetWidth() &&
           mBmpOrg->GetHeight() == mBmpDisplay->GetHeight();
}

void LuStdForm::OnTimerExpired(Base::Runtime::Timer&)
{
    // While busy the displayed picture may be with the worker; its answer draws again.
    if (mBusy || mBmpOverlay || !mShowControls || !mStaticShowOverlayInfos) return;
    if (makeOverlayBmp()) RequestRedraw(true);
}

bool LuStdForm::makeOverlayBmp()
{
    if (mBmpOverlay || !mBmpDisplay) return mBmpOverlay != nullptr;
    // All three channels on one scale, filled; a picture that cannot be read gives none, and
    // the next complete draw tries again.
    std::uint32_t** histograms = LuFunctions::getHistograms256(*mBmpDisplay, nullptr);
    if (histograms)
        mBmpOverlay = LuFunctions::getHistogram(histograms, LuFunctions::HISTOGRAM_ALL, 256, false);
    LuFunctions::deleteHistograms(histograms);
    return mBmpOverlay != nullptr;
}

bool LuStdForm::drawOverlayInfosIfNeeded(Canvas& canvas, bool buildHistogram)
{
    if (!mShowControls || !mStaticShowOverlayInfos) return true;
    if (buildHistogram) makeOverlayBmp();
    static const Point overlayStart(5, 5);
    if (mBmpOverlay) canvas.DrawBitmap(overlayStart, *mBmpOverlay);
    if (!mBmpOrg) return true;

    Point at = overlayStart;
    if (mBmpOverlay) at.x += mBmpOverlay->GetWidth() + OVERLAY_GAP;
    String text;
    text.Append(mBmpOrg->GetWidth());
    text.Append(u'x');
    text.Append(mBmpOrg->GetHeight());
    const Rectangle& drawn = mViewRectDrawn[oI()];
    if (drawn != invalidRect && drawn.width > 0) {
        // Screen pixels per picture pixel in percent, rounded.
        text.Append(u' ');
        text.Append(int(canvas.GetBounds().width * 100.0 / drawn.width + 0.5));
        text.Append(u'%');
    }
    Graphics::Font font;
    if (!IsFailed(font.Construct(Graphics::FONT_STYLE_PLAIN, OVERLAY_FONT_SIZE)))
        canvas.SetFont(font);
    canvas.SetForegroundColor(Color::COLOR_GREEN);
    canvas.DrawText(at, text);
    return true;
}

void LuStdForm::openPendingQuestion()
{
    // Something else on the popup goes first; the next draw asks again.
    if (!mPopup || mPopup->GetShowState()) return;
    struct Question
    {
        bool LuStdForm::*pending;
        signed char action;
        const char* title;
        const char* text;
        const char* ok;
        const char* cancel;
    };
    static const Question questions[] = {
        {&LuStdForm::mShowResumeQuestion, 3, "IDS_STD_RESUMEDISCARD", "IDS_STD_RESUME_TEXT",
         "IDS_STD_RESUME", "IDS_STD_DISCARD"},
        {&LuStdForm::mShowLoadResumeQuestion, 4, "IDS_STD_LOADRESUME", "IDS_STD_LOADRESUME_TEXT",
         "IDS_STD_LOAD", "IDS_STD_RESUME"},
    };
    for (const Question& q : questions) {
        if (!(this->*q.pending)) continue;
        this->*q.pending = false;
        askOkCancel(q.action, LuFunctions::invalidRect, q.title, LuFunctions::getResStr(q.text),
                    q.ok, q.cancel);
        return;
    }
}

bool LuStdForm::setupWaitAnim()
{
    static const String pathBeg = "/Res/WQwacl";
    const auto fail = [this] {
        if (mWaitAnimFrames) mWaitAnimFrames->RemoveAll(true);
        delete mWaitAnimFrames;
        delete mWaitAnim;
        mWaitAnimFrames = nullptr;
        mWaitAnim = nullptr;
        return false;
    };
    mWaitAnimFrames = new (std::nothrow) Base::Collection::ArrayList();
    if (!mWaitAnimFrames || IsFailed(mWaitAnimFrames->Construct(10))) return fail();

    // A frame that cannot be loaded ends the animation there.
    for (int i = 0; i < WAIT_FRAME_COUNT; ++i) {
        String path = pathBeg;
        if (IsFailed(path.Append(i)) || IsFailed(path.Append(".png"))) return fail();
        const std::unique_ptr<Bitmap> picture(
            LuFunctions::getBmpFrom(path, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        if (!picture) break;
        auto* frame = new (std::nothrow) Ui::Controls::AnimationFrame(*picture, WAIT_FRAME_MS);
        if (!frame || IsFailed(mWaitAnimFrames->Add(frame))) {
            delete frame;
            break;
        }
    }
    // Without any frame the animation shows one transparent frame: nothing, but the busy
    // state still works.
    if (mWaitAnimFrames->GetCount() == 0) {
        Bitmap blank; // zero-filled: transparent
        if (IsFailed(blank.Construct(WAIT_ANIM_DIM, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)))
            return fail();
        auto* frame = new (std::nothrow) Ui::Controls::AnimationFrame(blank, WAIT_FRAME_MS);
        if (!frame || IsFailed(mWaitAnimFrames->Add(frame))) {
            delete frame;
            return fail();
        }
    }

    mWaitAnim = new (std::nothrow) Ui::Controls::Animation();
    if (!mWaitAnim ||
        IsFailed(mWaitAnim->Construct(Rectangle(Point(0, 0), WAIT_ANIM_DIM), *mWaitAnimFrames)))
        return fail();
    mWaitAnim->AddAnimationEventListener(*this);
    if (IsFailed(AddControl(*mWaitAnim))) return fail();
    // The form owns it from here on.
    mWaitAnim->SetShowState(false);
    return true;
}

void LuStdForm::toggleProgress(bool on)
{
    mBusy = on;
    SetSoftkeyEnabled(Ui::Controls::SOFTKEY_0, !on);
    SetSoftkeyEnabled(Ui::Controls::SOFTKEY_1, !on);
    Ui::Control* const controls[] = {mSlider,    mButtonFilter, mButtonDec, mButtonInc,
                                     mButtonRes, mButtonAut,    mButtonAwb, mButton100};
    for (Ui::Control* c : controls)
        if (c) c->SetEnabled(!on);
    if (mWaitAnim) {
        mWaitAnim->SetShowState(on);
        // Playing again would restart the loop from its first frame.
        if (!on)
            mWaitAnim->Stop();
        else if (mWaitAnim->GetStatus() != Ui::Controls::ANIMATION_PLAYING)
            mWaitAnim->Play();
    }
    RequestRedraw(true);
}

Rectangle LuStdForm::getViewRectDrawn() const
{
    return mViewRectDrawn[oI()];
}
