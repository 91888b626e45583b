/*
 * Assembles a form's widget, its three bars and its three keys, and keeps them in step with style,
 * size and orientation. Build must succeed first, since Layout, the key presses and SetStatus all
 * use what it creates. The paint lambdas read the state when they run, so a changed title or
 * colour shows at the next repaint. Touches on a key arrive at OnActionPerformed, desktop keys go
 * through PressKey, and both end at the same listener list of that key.
 */
#include "platform/ui/controls/FormState.h"
#include "platform/base/QtStrings.h"
#include "platform/ui/ActionPost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/FrameState.h"
#include "platform/ui/controls/Look.h"

namespace Osp::Ui::Controls {

using Base::result;
using Graphics::Rectangle;

namespace {

// Logical pixels. On a 240-wide form the keys just fit: the left one spans 3 to 99, the option key
// 102 to 138 and the right one 141 to 237, so widening one makes them overlap.
constexpr int KEY_WIDTH = 96;
constexpr int OPTIONKEY_WIDTH = 36;
constexpr int KEY_MARGIN = 3;
constexpr int TITLE_TEXT_SIZE = 16;
constexpr int TITLE_ICON = 24;
constexpr int BAR_OVER_CLIENT_ALPHA = 170; // bars over a full-screen client let it show through
const QString OPTIONKEY_TEXT = QStringLiteral("\u25B2");

// The style bit of each key, by FormKey.
constexpr unsigned long KEY_STYLES[] = {FORM_STYLE_SOFTKEY_0, FORM_STYLE_SOFTKEY_1,
                                        FORM_STYLE_OPTIONKEY};

void paintIndicator(QPainter& p, const QRect& r, bool over)
{
    QColor bar = Look::BAR;
    if (over) bar.setAlpha(BAR_OVER_CLIENT_ALPHA);
    p.fillRect(r, bar);
    // Signal strength left, battery right: a handset's indicators without a clock, so that the
    // screen shows the same pixels at every moment.
    const int s = Screen::GetScale();
    // Four strips 3, 6, 9 and 12 logical pixels high. Top offset and height grow by the same 3 per
    // step, so they all stand on one baseline 2 above the bottom.
    for (int i = 0; i < 4; ++i)
        p.fillRect(
            QRect(r.left() + (4 + i * 4) * s, r.bottom() - (5 + i * 3) * s, 3 * s, (3 + i * 3) * s),
            Look::BAR_TEXT);
    const QRect battery(r.right() - 26 * s, r.top() + 5 * s, 20 * s, 10 * s);
    p.setPen(QPen(Look::BAR_TEXT, s));
    p.setBrush(Qt::NoBrush);
    p.drawRect(battery);
    // A fixed level: the fill is 10 wide inside a 20-wide outline, and no real charge is read.
    p.fillRect(battery.adjusted(2 * s, 2 * s, -8 * s, -s), Look::BAR_TEXT);
}

} // namespace

result Form::State::Build(unsigned long formStyle)
{
    Control::Impl& impl = form.GetImpl();
    const Graphics::Dimension size = Screen::SizeFor(ORIENTATION_STATUS_PORTRAIT);
    if (const result r = impl.Build(Rectangle(0, 0, size.width, size.height)); Base::IsFailed(r))
        return r;
    // Set before the geometry is applied, because Layout decides from the style which bars and
    // keys to show.
    style = formStyle;
    impl.SetClientArea(Rectangle(0, 0, size.width, size.height));
    impl.paintLook = [this](QPainter& p, const QRect& r) {
        p.fillRect(r, Look::ToQColor(background));
    };
    // The bars are Qt children of the form's widget, which deletes them; the state keeps plain
    // pointers only.
    indicatorBar = new BarWidget(impl.widget, [this](QPainter& p, const QRect& r) {
        paintIndicator(p, r, clientCoversScreen);
    });
    titleBar = new BarWidget(impl.widget, [this](QPainter& p, const QRect& r) {
        QColor bar = Look::POPUP_TITLE;
        if (clientCoversScreen) bar.setAlpha(BAR_OVER_CLIENT_ALPHA);
        p.fillRect(r, bar);
        const int s = Screen::GetScale();
        QRect text = r.adjusted(6 * s, 0, -6 * s, 0);
        if (!titleIcon.isNull()) {
            // At scale 2 the icon is 48 pixels square and the text starts 12 + 48 + 8 = 68 pixels
            // from the left edge.
            const int side = TITLE_ICON * s;
            Look::DrawImage(p, QRect(text.left(), r.center().y() - side / 2, side, side),
                            titleIcon);
            text.setLeft(text.left() + side + 4 * s);
        }
        Look::DrawText(p, text, Base::ToQString(title), TITLE_TEXT_SIZE, Look::BAR_TEXT,
                       Look::AlignmentFlags(titleAlignment, ALIGNMENT_MIDDLE), true);
    });
    softkeyBar = new BarWidget(impl.widget, [this](QPainter& p, const QRect& r) {
        QColor bar = Look::BAR;
        if (clientCoversScreen) bar.setAlpha(BAR_OVER_CLIENT_ALPHA);
        p.fillRect(r, bar);
    });
    for (int i = 0; i < 3; ++i) {
        Key& k = keys[i];
        k.button = std::make_unique<Button>();
        // Provisional bounds; Layout gives each key its real place.
        if (const result r = k.button->Construct(Rectangle(0, 0, KEY_WIDTH, 30), k.text);
            Base::IsFailed(r))
            return r;
        // The button carries the key's index, not the application's action id. OnActionPerformed
        // uses it to find the key, so the id can change later without touching the button.
        k.button->SetActionId(i);
        k.button->AddActionEventListener(*this);
        k.button->SetEnabled(k.enabled);
        Control::Impl& b = Control::Impl::Of(*k.button);
        // Inside the bar the key's coordinates count from the bar's corner. Qt hides a widget when
        // its parent changes, hence the show that follows.
        b.widget->setParent(softkeyBar);
        b.widget->show();
    }
    keys[KEY_OPTIONKEY].button->SetText(Base::FromQString(OPTIONKEY_TEXT));
    // Hooked up only now, as Layout dereferences all three bars and all three buttons.
    impl.relayout = [this] { Layout(); };
    impl.ApplyGeometry();
    return Base::E_SUCCESS;
}

bool Form::State::HasKey(FormKey key) const
{
    return (style & KEY_STYLES[key]) != 0;
}

void Form::State::Layout()
{
    Control::Impl& impl = form.GetImpl();
    const int w = impl.bounds.width, h = impl.bounds.height;
    const bool indicator = style & FORM_STYLE_INDICATOR, hasTitle = style & FORM_STYLE_TITLE;
    const bool keyBar = HasKey(KEY_SOFTKEY_0) || HasKey(KEY_SOFTKEY_1) || HasKey(KEY_OPTIONKEY);
    // With indicator, title and keys on a form 400 high, top is 20 + 30 = 50 and bottom is 40,
    // which leaves a client area 310 high.
    const int top = (indicator ? INDICATOR_HEIGHT : 0) + (hasTitle ? TITLE_HEIGHT : 0);
    const int bottom = keyBar ? SOFTKEY_BAR_HEIGHT : 0;
    // The height is kept at 1 or more, even when the bars take up the whole form.
    impl.clientArea = clientCoversScreen ? Rectangle(0, 0, w, h)
                                         : Rectangle(0, top, w, std::max(1, h - top - bottom));

    // Raising keeps a bar above its sibling widgets, which matters when the client area runs
    // beneath it. The update repaints it even if its geometry stayed the same, for instance after
    // a new title.
    const auto place = [](QWidget* bar, bool shown, const Rectangle& r) {
        bar->setGeometry(Screen::ToPhysical(r));
        bar->setVisible(shown);
        bar->raise();
        bar->update();
    };
    place(indicatorBar, indicator, Rectangle(0, 0, w, INDICATOR_HEIGHT));
    place(titleBar, hasTitle, Rectangle(0, indicator ? INDICATOR_HEIGHT : 0, w, TITLE_HEIGHT));
    place(softkeyBar, keyBar, Rectangle(0, h - SOFTKEY_BAR_HEIGHT, w, SOFTKEY_BAR_HEIGHT));

    const int keyHeight = SOFTKEY_BAR_HEIGHT - 2 * KEY_MARGIN;
    // In the order of FormKey, as the loop below uses one index for both.
    const Rectangle keyBounds[] = {
        Rectangle(KEY_MARGIN, KEY_MARGIN, KEY_WIDTH, keyHeight),
        Rectangle(w - KEY_MARGIN - KEY_WIDTH, KEY_MARGIN, KEY_WIDTH, keyHeight),
        Rectangle((w - OPTIONKEY_WIDTH) / 2, KEY_MARGIN, OPTIONKEY_WIDTH, keyHeight),
    };
    for (int i = 0; i < 3; ++i) {
        Button& b = *keys[i].button;
        b.SetBounds(keyBounds[i]);
        b.SetShowState(HasKey(FormKey(i)));
    }
}

bool Form::State::PressKey(FormKey key)
{
    return PressKey(key, keys[key].actionId);
}

bool Form::State::PressKey(FormKey key, int actionId)
{
    Key& k = keys[key];
    // Nothing is posted for a key that the style leaves out, a disabled key or a hidden form.
    if (!HasKey(key) || !k.enabled || !form.GetShowState()) return false;
    PostAction(form, k.listeners, actionId);
    return true;
}

void Form::State::OnActionPerformed(const Control&, int keyIndex)
{
    Key& k = keys[keyIndex];
    // Listeners may add or remove others while being called, so the loop walks a snapshot and
    // skips those no longer registered.
    for (IActionEventListener* l : k.listeners.Snapshot())
        if (k.listeners.Contains(l)) l->OnActionPerformed(form, k.actionId);
}

OrientationStatus Form::State::WantedStatus(OrientationStatus device) const
{
    switch (orientation) {
    case ORIENTATION_LANDSCAPE:
        return ORIENTATION_STATUS_LANDSCAPE;
    case ORIENTATION_AUTOMATIC:
    case ORIENTATION_AUTOMATIC_FOUR_DIRECTION:
        return device;
    // Portrait, and also any value not named above.
    default:
        return ORIENTATION_STATUS_PORTRAIT;
    }
}

void Form::State::SetStatus(OrientationStatus s)
{
    // The frame calls this for every form at each orientation pass; returning here spares the
    // listeners repeated calls without a change.
    if (s == status) return;
    status = s;
    const Graphics::Dimension size = Screen::SizeFor(s);
    form.SetBounds(Rectangle(0, 0, size.width, size.height));
    const bool landscape = IsLandscape(s);
    // Resource controls are found by name, so one that has since been removed is passed over.
    for (const Placement& p : placements)
        if (Control* c = form.GetControl(p.name))
            c->SetBounds(landscape ? p.landscape : p.portrait);
    // A listener may delete the form. The guard turns null with the widget, and is tested before
    // each use of a member, including the redraw at the end.
    QPointer<QWidget> guard(form.GetImpl().widget);
    for (IOrientationEventListener* l : orientationListeners.Snapshot()) {
        if (!guard) return;
        if (orientationListeners.Contains(l)) l->OnOrientationChanged(form, s);
    }
    if (guard) form.RequestRedraw(true);
}

} // namespace Osp::Ui::Controls
