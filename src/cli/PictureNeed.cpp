/*
 * Estimates an edit's peak memory from the picture's header and the list of steps, so nothing has
 * to be decoded first. The decoded size is the starting picture, and the largest picture along the
 * steps sets the result.
 */
#include "cli/PictureNeed.h"

#include "imaging/Bitmaps.h"
#include "imaging/Files.h"

#include <algorithm>

namespace LuCli {

using Osp::Graphics::Dimension;
using Osp::Graphics::Rectangle;

Dimension decodedSizeOf(const Osp::Base::String& path, const JobPlan& plan)
{
    const Dimension d = LuFunctions::dimFromMetaDataOrientationAware(path);
    if (d.width <= 0 || d.height <= 0) return Dimension(0, 0);
    // A fitted picture has neither side larger than the box's.
    if (plan.fit.width > 0)
        return Dimension(std::min(d.width, plan.fit.width), std::min(d.height, plan.fit.height));
    if (plan.noLimits) return d;
    const std::uint64_t limit =
        plan.record.mPixelFormat == Osp::Graphics::BITMAP_PIXEL_FORMAT_RGB565
            ? LuFunctions::maxBmpPixCount
            : LuFunctions::maxBmpPixCountHighColour;
    if (std::uint64_t(d.width) * std::uint64_t(d.height) <= limit) return d;
    const Dimension box = LuFunctions::getMaxDimWithAR(limit, d);
    return Dimension(box.width + 1, box.height + 1);
}

std::uint64_t bytesForEdit(const Dimension& decoded, const JobPlan& plan)
{
    std::uint64_t largest = std::uint64_t(decoded.width) * std::uint64_t(decoded.height);
    // Dequeue empties the queue, so a copy is drained and the plan keeps its list for the next
    // picture.
    auto steps = plan.record.mNonReversible;
    Rectangle step;
    while (!Osp::Base::IsFailed(steps.Dequeue(step))) {
        std::uint64_t pixels = 0;
        // A scale step holds its target size in x and y, and width is only the marker. If 4000 by
        // 3000 is scaled to 5000 by 4000, the peak is 20,000,000 pixels, or 240,000,000 bytes.
        if (step.width == LuFunctions::NR_SCALE)
            pixels = std::uint64_t(std::max(step.x, 0)) * std::uint64_t(std::max(step.y, 0));
        else if (step.width > 0 && step.height > 0)
            pixels = std::uint64_t(step.width) * std::uint64_t(step.height);
        largest = std::max(largest, pixels);
    }
    return largest * kPeakBytesPerPixel;
}

} // namespace LuCli
