// Sets how many helpers share the rows of the pixel passes, and puts the number back however
// the test ends.
#pragma once

#include "platform/graphics/RowBands.h"

struct BandHelpersFor
{
    explicit BandHelpersFor(int n) : before(Osp::Graphics::BandHelpers())
    {
        Osp::Graphics::SetBandHelpers(n);
    }
    ~BandHelpersFor() { Osp::Graphics::SetBandHelpers(before); }
    BandHelpersFor(const BandHelpersFor&) = delete;
    BandHelpersFor& operator=(const BandHelpersFor&) = delete;
    int before;
};
