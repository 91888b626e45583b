// Flips and quarter turns as one index formula per destination pixel, for comparison with the
// library's blocked routines.
#pragma once

#include <cstddef>
#include <vector>

namespace TransformsOracle {

enum class Kind
{
    FlipH,
    FlipV,
    TurnCW,
    TurnCCW
};

// The picture of `w` × `h` pixels after the transform (turned pictures are h × w).
template <typename T> std::vector<T> apply(Kind kind, int w, int h, const std::vector<T>& s)
{
    std::vector<T> d(s.size());
    auto at = [&](int x, int y) { return s[std::size_t(y) * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            switch (kind) {
            case Kind::FlipH:
                d[std::size_t(y) * w + x] = at(w - 1 - x, y);
                break;
            case Kind::FlipV:
                d[std::size_t(y) * w + x] = at(x, h - 1 - y);
                break;
            // Destination row x, column j of an h-wide picture.
            case Kind::TurnCW:
                d[std::size_t(x) * h + (h - 1 - y)] = at(x, y);
                break;
            case Kind::TurnCCW:
                d[std::size_t(w - 1 - x) * h + y] = at(x, y);
                break;
            }
        }
    return d;
}

} // namespace TransformsOracle
