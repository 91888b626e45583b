// The processing steps of the worker, one bit each. The worker runs the steps present in one
// fixed order: load, non-reversible list, negative, flips, turn, gradation, saturation, save.
#pragma once

namespace LuFunctions {

enum LuFilterId : int
{
    FILTER_ROTATE_CW = 1,
    FILTER_ROTATE_CCW = 2,
    FILTER_FLIP_H = 4,
    FILTER_FLIP_V = 8,
    FILTER_NEGATIVE = 16,
    FILTER_SATURATION = 32,
    FILTER_GRADATION = 64,
    FILTER_SAVE = 128,
    FILTER_LOAD = 256,
    FILTER_NONREVERSIBLE = 512,
};

} // namespace LuFunctions
