/*
 * Implements equality against arbitrary objects for the geometry records, and the overlap and
 * containment tests of rectangles, which treat the right and bottom edges as outside.
 */
#include "platform/graphics/Geometry.h"

#include <cstdint>

namespace Osp::Graphics {

bool Dimension::Equals(const Base::Object& other) const
{
    const auto* o = dynamic_cast<const Dimension*>(&other);
    return o && *o == *this;
}

bool Point::Equals(const Base::Object& other) const
{
    const auto* o = dynamic_cast<const Point*>(&other);
    return o && *o == *this;
}

bool Rectangle::Equals(const Base::Object& other) const
{
    const auto* o = dynamic_cast<const Rectangle*>(&other);
    return o && *o == *this;
}

// Edges are summed in 64 bits: x + width may pass the int range.
bool Rectangle::IsIntersected(const Rectangle& o) const
{
    if (width <= 0 || height <= 0 || o.width <= 0 || o.height <= 0) return false;
    // The comparisons are strict, so rectangles that only touch do not intersect: x 0 with width
    // 10 and x 10 share no column.
    return std::int64_t(x) < std::int64_t(o.x) + o.width &&
           std::int64_t(o.x) < std::int64_t(x) + width &&
           std::int64_t(y) < std::int64_t(o.y) + o.height &&
           std::int64_t(o.y) < std::int64_t(y) + height;
}

bool Rectangle::Contains(const Point& p) const
{
    // With x 0 and width 10, column 9 is inside and column 10 is not; a width or height of 0 or
    // less contains no point.
    return p.x >= x && p.y >= y && std::int64_t(p.x) < std::int64_t(x) + width &&
           std::int64_t(p.y) < std::int64_t(y) + height;
}

} // namespace Osp::Graphics
