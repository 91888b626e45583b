// Freed pixel memory kept for the next buffer of the same byte size: a run of pictures of one
// size then writes into pages it has touched before, instead of faulting fresh ones in and
// handing them back to the system for every picture. Nothing is kept until a program gives
// it room.
//
// Threads: any; the kept blocks are behind one lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Osp::Graphics {

// The most bytes kept at once; a block beyond it goes back to the system, the longest kept
// first. Lowering it frees what no longer fits before returning; 0 (the start) keeps nothing.
void SetKeptPixelRoom(std::uint64_t bytes);
std::uint64_t GetKeptPixelBytes();

// Layer-internal, for PixelBuffer: a kept block of exactly `bytes`, taken out of the store,
// or null; and a freed block handed in (kept, or freed at once when it does not fit).
std::uint8_t* TakeKeptBlock(std::size_t bytes);
void KeepBlock(std::uint8_t* block, std::size_t bytes);

} // namespace Osp::Graphics
