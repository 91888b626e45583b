// What a picture will need of the run's memory budget, known from its header and the edit
// before anything is decoded.
#pragma once

#include "cli/PictureJob.h"

#include "platform/base/String.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>

namespace LuCli {

// Every picture on the way is counted as four bytes a pixel (an RGB565 one is widened for
// PNG), and three of the largest are alive at once at most: a step's source and result, the
// immediate filters' source and display copy, or the saved picture and the encoder's copy.
inline constexpr std::uint64_t kPeakBytesPerPixel = 3 * 4;

// The size the job decodes the picture at: the header's with --no-limits, else at most the
// editor's pixel count for the working format (a row and a column more for the box it
// decodes into). (0, 0) when the header cannot be read; the decode then fails by itself.
Osp::Graphics::Dimension decodedSizeOf(const Osp::Base::String& path, const JobPlan& plan);

// The bytes of the largest picture along the edit (the decoded one, then after each crop and
// scale), times kPeakBytesPerPixel.
std::uint64_t bytesForEdit(const Osp::Graphics::Dimension& decoded, const JobPlan& plan);

} // namespace LuCli
