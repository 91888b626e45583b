// Which vector instructions the pixel loops take: the plain C++ loops alone, the AVX2 loops, or
// the AVX-512 loops with VBMI. The best path the processor runs is taken, unless the variable
// VERBELO_VECTOR_PATH ("plain", "avx2" or "avx512vbmi") named a lower one when the process
// started, or SetVectorPath sets one; so the plain loops, which stand beside the vector ones as
// the definition of every result, are proved on a processor that has the vector instructions.
// A loop family without loops for a path takes the best path below it that it has.
//
// Threads: any; a pass already running may finish on the path it started with.
#pragma once

namespace Osp::Base {

enum class VectorPath
{
    Plain,
    Avx2,
    Avx512Vbmi,
};

// True when the processor (and the system, which must save the wider registers) runs `path`.
bool SupportsVectorPath(VectorPath path);
// The path the loops take now.
VectorPath CurrentVectorPath();
// Makes the loops take `path`, one the processor runs, from now on; returns the path taken
// before.
VectorPath SetVectorPath(VectorPath path);

} // namespace Osp::Base
