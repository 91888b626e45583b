// The choice of loops for the tone passes: one table of loops per vector path.
#include "imaging/ToneLoops.h"

#include "imaging/ToneAvx2.h"
#include "imaging/ToneAvx512.h"
#include "platform/base/VectorPath.h"

namespace LuFunctions {

namespace {

constexpr PixelLoops AVX2_LOOPS{Avx2::applyLUTs565,  Avx2::applyLUTs8888, Avx2::greyScale565,
                                Avx2::greyScale8888, Avx2::saturate565,   Avx2::saturate8888};
constexpr PixelLoops AVX512_LOOPS{Avx512::applyLUTs565, Avx512::applyLUTs8888,
                                  Avx512::greyScale565, Avx512::greyScale8888,
                                  Avx512::saturate565,  Avx512::saturate8888};

// By path, in the order of VectorPath.
constexpr const PixelLoops* LOOPS[] = {nullptr, &AVX2_LOOPS, &AVX512_LOOPS};

} // namespace

const PixelLoops* pixelLoops()
{
    return LOOPS[int(Osp::Base::CurrentVectorPath())];
}

bool Avx2::available()
{
    return Osp::Base::CurrentVectorPath() != Osp::Base::VectorPath::Plain;
}

} // namespace LuFunctions
