// Operation entries between the picture as the editor shows it and the file: the editor logs
// and the worker applies every non-reversible step in the file's own orientation, so that a
// rebuild from the file replays it on the same pixels.
#pragma once

#include "pipeline/LuStdSettings.h"
#include "platform/graphics/Geometry.h"

namespace LuFunctions {

// An entry made on the picture shown in orientation `state` (of size `shown` before the
// operation) as it applies to the file: a crop mirrored and turned back, a scale's sides
// exchanged by a quarter turn, a blur, sharpening or edge detection as it is. A state that
// never occurs leaves the entry as it is.
Osp::Graphics::Rectangle toFileOrientation(const Osp::Graphics::Rectangle& entry,
                                           LuStdSettings::LuRotateFlip state,
                                           const Osp::Graphics::Dimension& shown);

// The size of the picture shown in orientation `state` when the file's picture has `inFile`.
Osp::Graphics::Dimension shownSize(const Osp::Graphics::Dimension& inFile,
                                   LuStdSettings::LuRotateFlip state);

} // namespace LuFunctions
