/*
 * Replaces the height in an event's list by its matching width, so that the base label's handler
 * shows the width.
 */
#include "widgets/LuWidthForHeightEventLabel.h"

#include "imaging/Bitmaps.h"

#include "platform/base/Integer.h"

#include <climits>
#include <cmath>

int getWidthForHeightAR(int height, const Osp::Graphics::Dimension& dim)
{
    if (dim.width <= 0 || dim.height <= 0) return -1;
    const double width = std::trunc(double(height) * dim.width / dim.height);
    // Checked before the cast, since converting a double outside int's range is undefined.
    if (!(width >= INT_MIN && width <= INT_MAX)) return -1;
    // Truncation may land one short of the smallest side a picture may have.
    const int w = static_cast<int>(width);
    // For a 720 by 480 picture, height 5 gives 7.5, truncated to 7 and raised to 8.
    return w == LuFunctions::minBmpDimLength - 1 ? LuFunctions::minBmpDimLength : w;
}

LuWidthForHeightEventLabel::LuWidthForHeightEventLabel(const Osp::Graphics::Dimension& orgDim)
    : mOrgDim(orgDim)
{}

void LuWidthForHeightEventLabel::OnUserEventReceivedN(Osp::Base::Runtime::RequestId requestId,
                                                      Osp::Base::Collection::IList* list)
{
    // Stays null for a missing or empty list or another type, which is passed on unchanged.
    auto* height =
        list && list->GetCount() > 0 ? dynamic_cast<Osp::Base::Integer*>(list->GetAt(0)) : nullptr;
    if (height) height->value = getWidthForHeightAR(height->value, mOrgDim);
    LuEventLabel::OnUserEventReceivedN(requestId, list);
}
