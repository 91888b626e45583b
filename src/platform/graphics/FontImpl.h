// Layer-internal: what a Font holds, and the Qt font the canvas draws it with.
#pragma once

#include "platform/graphics/Font.h"

#include <QFont>

namespace Osp::Graphics {

struct Font::Impl
{
    int style = FONT_STYLE_PLAIN;
    int size = 0; // logical pixels; 0 until constructed

    // DejaVu Sans, which fontconfig finds on every machine the program installs on, at `size`
    // pixels; a painter scaled to physical pixels draws it sharp. Needs a QGuiApplication.
    QFont ToQFont() const;
};

} // namespace Osp::Graphics
