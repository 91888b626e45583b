/*
 * Defines the named colours as 0xAARRGGBB words, all opaque, and the comparison with an arbitrary
 * object.
 */
#include "platform/graphics/Color.h"

namespace Osp::Graphics {

const Color Color::COLOR_BLACK(0xFF000000u);
const Color Color::COLOR_WHITE(0xFFFFFFFFu);
const Color Color::COLOR_GREY(0xFF808080u);
const Color Color::COLOR_RED(0xFFFF0000u);
const Color Color::COLOR_GREEN(0xFF00FF00u);
const Color Color::COLOR_BLUE(0xFF0000FFu);
const Color Color::COLOR_CYAN(0xFF00FFFFu);
const Color Color::COLOR_MAGENTA(0xFFFF00FFu);
const Color Color::COLOR_YELLOW(0xFFFFFF00u);
const Color Color::COLOR_VIOLET(0xFF8000FFu);

bool Color::Equals(const Base::Object& other) const
{
    // The cast gives null for an object that is not a Color, so comparing with another type
    // answers false.
    const auto* o = dynamic_cast<const Color*>(&other);
    return o && o->mArgb == mArgb;
}

} // namespace Osp::Graphics
