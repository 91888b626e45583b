/*
 * Paints a control's widget in two layers, its own look below and the program's drawing on top,
 * and finds the control that a Qt widget belongs to.
 */
#include "platform/ui/ControlImpl.h"

#include <QPaintEvent>

namespace Osp::Ui {

ControlWidget::ControlWidget(Control::Impl& o, bool paintsLook, bool showsSurface, QWidget* parent)
    : QWidget(parent), owner(o), mPaintsLook(paintsLook), mShowsSurface(showsSurface)
{
    // Input reaches controls through the touch dispatch, never through Qt's own handlers.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFocusPolicy(Qt::NoFocus);
}

void ControlWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (mPaintsLook && owner.paintLook) owner.paintLook(p, rect());
    // After a resize or scale change the old surface can differ in size; it is left out then, not
    // stretched.
    if (mShowsSurface && owner.surface && owner.surface->size() == size())
        p.drawImage(0, 0, *owner.surface);
}

Control::Impl* ControlOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<ControlWidget*>(w)) return &c->owner;
    return nullptr;
}

} // namespace Osp::Ui
