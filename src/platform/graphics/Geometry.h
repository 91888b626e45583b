// Integer geometry records of the graphics layer.
#pragma once

#include "platform/base/Object.h"

namespace Osp::Graphics {

// A width and height pair. Nothing checks the values, so negative sizes are stored as given and
// callers have to test for them.
class Dimension : public Base::Object
{
public:
    Dimension() = default;
    Dimension(int w, int h) : width(w), height(h) {}
    bool operator==(const Dimension& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Dimension& o) const { return !(*this == o); }
    bool Equals(const Base::Object& other) const override;
    // Built from the same fields as operator==, so equal sizes hash alike; the factor 31 keeps 2
    // by 3 (65) apart from 3 by 2 (95).
    int GetHashCode() const override { return width * 31 + height; }
    void SetSize(int w, int h) { width = w, height = h; }

    int width = 0;
    int height = 0;
};

// A position in whole pixels; the default is the origin.
class Point : public Base::Object
{
public:
    Point() = default;
    Point(int px, int py) : x(px), y(py) {}
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override { return x * 31 + y; }
    void SetPosition(int px, int py) { x = px, y = py; }

    int x = 0;
    int y = 0;
};

// A top-left corner with a size. The far edges are not stored but derived as x + width and y +
// height, so changing x moves the rectangle without resizing it.
class Rectangle : public Base::Object
{
public:
    Rectangle() = default;
    Rectangle(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}
    Rectangle(const Point& p, const Dimension& d) : x(p.x), y(p.y), width(d.width), height(d.height)
    {}
    bool operator==(const Rectangle& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rectangle& o) const { return !(*this == o); }
    bool Equals(const Base::Object& other) const override;
    // Folds the four fields in order: x 1, y 2, width 3, height 4 goes through 33 and 1026 to
    // 31810.
    int GetHashCode() const override { return ((x * 31 + y) * 31 + width) * 31 + height; }

    // True when the two share at least one pixel; empty rectangles intersect nothing.
    bool IsIntersected(const Rectangle& other) const;
    bool Contains(const Point& p) const;
    void SetBounds(int px, int py, int w, int h) { x = px, y = py, width = w, height = h; }
    Point GetTopLeft() const { return Point(x, y); }

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

} // namespace Osp::Graphics
