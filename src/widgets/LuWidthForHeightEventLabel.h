// The scale dialog's width label: a height from the event's list shown as the width that
// keeps the source picture's aspect ratio.
//
// Threads: main thread only.
#pragma once

#include "widgets/LuEventLabel.h"

#include "platform/graphics/Geometry.h"

// height × width / height of `dim` in double precision, truncated toward zero; a width of 7
// becomes 8, the smallest side a picture may have. −1 when a side of `dim` is not positive or
// the width does not fit an int.
int getWidthForHeightAR(int height, const Osp::Graphics::Dimension& dim);

class LuWidthForHeightEventLabel : public LuEventLabel
{
public:
    explicit LuWidthForHeightEventLabel(const Osp::Graphics::Dimension& orgDim);

    // Any id. The first element, an Integer, becomes its matching width before the event
    // label shows it and deletes the list.
    void OnUserEventReceivedN(Osp::Base::Runtime::RequestId requestId,
                              Osp::Base::Collection::IList* list) override;

private:
    Osp::Graphics::Dimension mOrgDim;
};
