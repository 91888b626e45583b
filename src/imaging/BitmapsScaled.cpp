// A scaled copy drawn through a canvas: in a file of its own, so that a program without a
// screen links no canvas.
#include "imaging/Bitmaps.h"

#include "platform/graphics/Canvas.h"

#include <memory>
#include <new>

using namespace Osp::Graphics;

namespace LuFunctions {

Bitmap* createScaled(const Dimension& size, const Bitmap& source)
{
    const Rectangle whole(0, 0, size.width, size.height);
    std::unique_ptr<Canvas> canvas(new (std::nothrow) Canvas);
    std::unique_ptr<Bitmap> scaled(new (std::nothrow) Bitmap);
    if (!canvas || !scaled || canvas->Construct(whole) != 0 ||
        canvas->DrawBitmap(whole, source, Rectangle(0, 0, source.GetWidth(), source.GetHeight())) !=
            0 ||
        scaled->Construct(*canvas, whole) != 0)
        return nullptr;
    return scaled.release();
}

} // namespace LuFunctions
