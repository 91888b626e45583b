// Layer-internal: the canvas backend of a control: the control's drawing surface at physical
// resolution, shared so that a canvas that outlives its control (or a resize) draws on an
// orphaned surface instead of freed memory.
#pragma once

#include "platform/graphics/CanvasBackend.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Osp::Ui {

class ControlCanvasBackend : public Graphics::CanvasBackend
{
public:
    ControlCanvasBackend(std::shared_ptr<QImage> surface, const Graphics::Rectangle& bounds,
                         int scale, QWidget* widget)
        : mSurface(std::move(surface)), mBounds(bounds), mScale(scale), mWidget(widget)
    {}
    // What was drawn reaches the screen once the canvas is done with.
    ~ControlCanvasBackend() override
    {
        if (mWidget) mWidget->update();
    }

    QImage& GetImage() override { return *mSurface; }
    Graphics::Rectangle GetBounds() const override { return mBounds; }
    double GetScale() const override { return mScale; }

private:
    std::shared_ptr<QImage> mSurface;
    Graphics::Rectangle mBounds;
    int mScale;
    QPointer<QWidget> mWidget;
};

} // namespace Osp::Ui
