// Layer-internal: a canvas's pixels read back at logical size.
#pragma once

#include "platform/base/Result.h"
#include "platform/graphics/CanvasBackend.h"

#include <cstdint>

namespace Osp::Graphics {

// Copies the logical `area` (inside the backend's bounds) into `out`, area.width ARGB8888
// words a row; a backend drawn at another scale is resampled to logical size.
// E_OUT_OF_MEMORY when the resampler's working rows cannot be had.
Base::result ReadLogicalPixels(CanvasBackend& backend, const Rectangle& area, std::uint32_t* out);

} // namespace Osp::Graphics
