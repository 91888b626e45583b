// Splits a pass over a picture's rows into bands that the machine's idle cores help with.
//
// The calling thread always works too: it takes the bands no helper has started, so a pass on a
// machine whose cores are all busy (a batch with a picture per core) runs as it would alone,
// and only waits for bands a helper is already running. Every band computes its rows exactly as
// the whole pass would, so the bits never depend on the split.
//
// Threads: any; the helpers are started on first use and live as long as the process.
#pragma once

#include <functional>

namespace Osp::Graphics {

// Rows below this many pixels are not worth a hand-over.
inline constexpr long kBandMinPixels = 64 * 1024;

// How many bands of at least `minRows` rows and kBandMinPixels of `width`-pixel rows a pass
// over `rows` rows is split into: at most one for this thread and one per helper.
int BandCount(int rows, int width, int minRows);

// Where band `i` of `count` over `rows` rows begins; band i is [BandStart(i), BandStart(i + 1)).
int BandStart(int rows, int count, int i);

// Runs `band(first, end)` for each of `count` bands over [0, rows) on this thread and idle
// helpers, and returns when every band has run; their order is not defined.
void ForBands(int rows, int count, const std::function<void(int first, int end)>& band);

// ForBands with BandCount's split.
void ForEachBand(int rows, int width, int minRows,
                 const std::function<void(int first, int end)>& band);

// How many helpers the passes may use; 0 runs every pass on its caller alone. By default one
// fewer than the machine's cores.
void SetBandHelpers(int helpers);
int BandHelpers();

} // namespace Osp::Graphics
