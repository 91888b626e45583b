#include "pipeline/FileOrientation.h"

#include <cstdint>

namespace LuFunctions {

using Osp::Graphics::Dimension;
using Osp::Graphics::Rectangle;

namespace {

// The terms a crop in the file is made of, with the shown picture's size W × H.
enum class Term
{
    X,        // x
    Y,        // y
    MIRROR_X, // W - x - w
    MIRROR_Y, // H - y - h
};

// Undoes an orientation on a crop rectangle: the position is taken from two terms, and the
// quarter turns exchange width and height.
struct CropInFile
{
    std::uint8_t state;
    Term x;
    Term y;
    bool swapSides;
};

constexpr CropInFile CROPS_IN_FILE[] = {
    {0, Term::X, Term::Y, false},        {1, Term::MIRROR_X, Term::Y, false},
    {2, Term::X, Term::MIRROR_Y, false}, {3, Term::MIRROR_X, Term::MIRROR_Y, false},
    {4, Term::Y, Term::MIRROR_X, true},  {5, Term::MIRROR_Y, Term::MIRROR_X, true},
    {8, Term::MIRROR_Y, Term::X, true},  {9, Term::Y, Term::X, true},
};

bool isTurned(LuStdSettings::LuRotateFlip state)
{
    return (state & (LuStdSettings::RF_ROTATE_CW | LuStdSettings::RF_ROTATE_CCW)) != 0;
}

int valueOf(Term t, const Rectangle& r, const Dimension& d)
{
    switch (t) {
    case Term::X:
        return r.x;
    case Term::Y:
        return r.y;
    case Term::MIRROR_X:
        return d.width - r.x - r.width;
    case Term::MIRROR_Y:
        return d.height - r.y - r.height;
    }
    return 0;
}

} // namespace

Rectangle toFileOrientation(const Rectangle& e, LuStdSettings::LuRotateFlip state,
                            const Dimension& shown)
{
    if (e.width == NR_SCALE) return isTurned(state) ? Rectangle(e.y, e.x, e.width, e.height) : e;
    if (e.width < 0) return e; // blur, sharpening and edges have no geometry
    for (const CropInFile& c : CROPS_IN_FILE) {
        if (c.state != state) continue;
        const int w = c.swapSides ? e.height : e.width;
        const int h = c.swapSides ? e.width : e.height;
        return Rectangle(valueOf(c.x, e, shown), valueOf(c.y, e, shown), w, h);
    }
    return e;
}

Dimension shownSize(const Dimension& inFile, LuStdSettings::LuRotateFlip state)
{
    return isTurned(state) ? Dimension(inFile.height, inFile.width) : inFile;
}

} // namespace LuFunctions
