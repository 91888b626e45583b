// Decoded pixels travel as the graphics layer's row bands, the form its resampler takes in.
#pragma once

#include "platform/graphics/PixelRows.h"

namespace Osp::Media {

using Graphics::PixelView;
using Graphics::RowSink;

} // namespace Osp::Media
