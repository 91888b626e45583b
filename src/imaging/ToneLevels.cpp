// Automatic levels by counting a few codes instead of building histograms (see ToneLevels.h).
//
// Terms: a channel's codes are its raw values (5 or 6 bits in RGB565, 8 in ARGB8888); a code's
// level is the table entry it meets. The running sum from below, S(m), is the number of
// samples whose level is at most m; it only rises at the levels the tables reach (the "steps"
// below), so each end's crossing is a step, settled as soon as S is known at that step and at
// the step before it. With tables that never decrease, the samples of channel c whose level is
// at most m are those at or below one code, the last whose level is at most m.
#include "imaging/ToneLevels.h"

#include "imaging/Bitmaps.h"
#include "imaging/ToneAvx2.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

namespace LuFunctions::Levels {

namespace {

using Osp::Graphics::Dimension;

constexpr std::size_t MIN_PIXELS = 1 << 16; // below this the histograms are as quick
constexpr int SAMPLE_ROWS = 8;              // the sample: every 8th row,
constexpr int SAMPLE_COLUMNS = 16;          // every 16th pixel of it
constexpr double SAMPLE_SPREAD = 4;         // how many deviations of the sample a guess trusts
constexpr int CANDIDATES = MAX_CODES / 2;   // steps counted per end and pass
constexpr int PASSES = 4;                   // counting passes before the histograms take over

struct Format565
{
    using Pixel = std::uint16_t;
    static constexpr int BITS[3] = {5, 6, 5};
    static constexpr auto countAbove = Avx2::countAbove565;
    static unsigned code(Pixel p, int c)
    {
        return c == 0 ? p >> 11 : c == 1 ? (p >> 5) & 63 : p & 31;
    }
};

struct Format8888
{
    using Pixel = std::uint32_t;
    static constexpr int BITS[3] = {8, 8, 8};
    static constexpr auto countAbove = Avx2::countAbove8888;
    static unsigned code(Pixel p, int c) { return (p >> (8 * CHANNEL_BYTE[c])) & 0xFF; }
};

// The tables as the codes meet them, and the steps of the running sum.
struct Steps
{
    int codes[3];                 // codes per channel
    std::vector<int> level;       // the step levels, ascending
    std::vector<int> lastCode[3]; // per step: the last code of the channel at or below it, or −1
};

// False when a table decreases somewhere among the levels its codes meet.
template <typename F> bool findSteps(const std::uint8_t* luts, Steps& steps)
{
    bool reached[LUT_ENTRIES] = {};
    int entry[3][LUT_ENTRIES];
    for (int c = 0; c < 3; ++c) {
        steps.codes[c] = 1 << F::BITS[c];
        for (int s = 0; s < steps.codes[c]; ++s) {
            entry[c][s] = luts[c * LUT_ENTRIES + (s << (8 - F::BITS[c]))];
            if (s > 0 && entry[c][s] < entry[c][s - 1]) return false;
            reached[entry[c][s]] = true;
        }
    }
    for (int m = 0; m < LUT_ENTRIES; ++m)
        if (reached[m]) steps.level.push_back(m);
    for (int c = 0; c < 3; ++c) {
        int s = -1;
        for (int m : steps.level) {
            while (s + 1 < steps.codes[c] && entry[c][s + 1] <= m) ++s;
            steps.lastCode[c].push_back(s);
        }
    }
    return true;
}

// One end's search: the crossing is the first step whose running sum passes, known to lie in
// (below, above]; settled when nothing lies between.
struct End
{
    bool fromBelow; // the low end passes when S > threshold; the high end when the sum above
                    // a step, total − S, no longer exceeds it
    int below, above;
    int guess = 0;
    std::vector<int> counted = {}; // the steps the current pass counts
    bool settled() const { return above == below + 1; }
};

struct Search
{
    double threshold;
    double total; // all channel samples
    bool passes(const End& e, double sum) const
    {
        return e.fromBelow ? sum > threshold : !(total - sum > threshold);
    }
};

// The sample's histogram of codes per channel and the number of pixels in it.
template <typename F>
std::size_t sampleCodes(const Dimension& size, const typename F::Pixel* pixels,
                        std::vector<std::uint32_t> (&histogram)[3])
{
    for (auto& h : histogram) h.assign(LUT_ENTRIES, 0);
    std::size_t n = 0;
    const int y0 = std::min(SAMPLE_ROWS / 2, size.height - 1);
    for (int y = y0, r = 0; y < size.height; y += SAMPLE_ROWS, ++r) {
        const typename F::Pixel* row = pixels + std::size_t(y) * std::size_t(size.width);
        // The column moves from row to row, so that no regular pattern hides from the sample.
        const int x0 = std::min((SAMPLE_COLUMNS / 2 + 3 * r) % SAMPLE_COLUMNS, size.width - 1);
        for (int x = x0; x < size.width; x += SAMPLE_COLUMNS, ++n)
            for (int c = 0; c < 3; ++c) ++histogram[c][F::code(row[x], c)];
    }
    return n;
}

// The sample's guess of each step's running sum, scaled to the picture.
template <typename F>
std::vector<double> guessSums(const Dimension& size, const typename F::Pixel* pixels,
                              const Steps& steps, double& spread)
{
    std::vector<std::uint32_t> histogram[3];
    const std::size_t sampled = sampleCodes<F>(size, pixels, histogram);
    const double scale = double(size.width) * double(size.height) / double(sampled);
    // The three channels of a pixel move together, so the deviation is that of whole pixels.
    spread = SAMPLE_SPREAD * 3 * std::sqrt(sampled * LEVELS_SHARE * (1 - LEVELS_SHARE)) * scale;
    std::vector<double> sums(steps.level.size(), 0);
    for (int c = 0; c < 3; ++c) {
        std::uint64_t running = 0;
        int s = -1;
        for (std::size_t k = 0; k < sums.size(); ++k) {
            while (s < steps.lastCode[c][k]) running += histogram[c][++s];
            sums[k] += double(running) * scale;
        }
    }
    return sums;
}

// Chooses the steps to count in the first pass. Settling a crossing at step k takes the counts
// at k − 1 and k; the crossing may lie at any step whose guessed sum is within `spread` of
// passing, and at the step beyond it. So: the guess and the step before it, then outwards while
// the outermost step is that close, at most CANDIDATES, all inside the unknown interval.
void chooseNearGuess(End& e, const std::vector<double>& guessed, const Search& search,
                     double spread)
{
    const int g = std::clamp(e.guess, e.below + 1, e.above);
    const double edge = e.fromBelow ? search.threshold : search.total - search.threshold;
    const auto open = [&](int k) { return k > e.below && k < e.above; };
    const auto near = [&](int k) { return std::fabs(guessed[k] - edge) <= spread; };
    int first = open(g - 1) ? g - 1 : g, last = open(g) ? g : g - 1;
    for (bool grew = true; grew && last - first + 1 < CANDIDATES;) {
        grew = false;
        if (open(first - 1) && near(first)) --first, grew = true;
        if (last - first + 1 < CANDIDATES && open(last + 1) && near(last)) ++last, grew = true;
    }
    e.counted.clear();
    for (int k = first; k <= last; ++k) e.counted.push_back(k);
}

// After a miss the sample is no guide: the steps spread evenly over the unknown interval, so
// that each pass narrows it several times over.
void chooseSpread(End& e)
{
    e.counted.clear();
    const int unknown = e.above - e.below - 1;
    const int count = std::min(unknown, CANDIDATES);
    for (int i = 1; i <= count; ++i) e.counted.push_back(e.below + i * (unknown + 1) / (count + 1));
}

// The codes a pass counts for the chosen steps of both ends: per channel the last codes of
// those steps, leaving out −1 (no sample) and the largest code (every sample).
Codes codesToCount(const Steps& steps, const End (&ends)[2])
{
    Codes codes;
    for (int c = 0; c < 3; ++c) {
        std::vector<int> list;
        for (const End& e : ends)
            for (int k : e.counted) {
                const int s = steps.lastCode[c][k];
                if (s >= 0 && s < steps.codes[c] - 1) list.push_back(s);
            }
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        assert(int(list.size()) <= MAX_CODES);
        codes.count[c] = int(list.size());
        std::copy(list.begin(), list.end(), codes.code[c]);
    }
    return codes;
}

template <typename F>
void countAbovePlain(const typename F::Pixel* pixels, std::size_t from, std::size_t to,
                     const Codes& codes, Above& above)
{
    for (std::size_t i = from; i < to; ++i)
        for (int c = 0; c < 3; ++c) {
            const unsigned v = F::code(pixels[i], c);
            for (int j = 0; j < codes.count[c]; ++j) above.count[c][j] += v > codes.code[c][j];
        }
}

// The running sum at step k from the counts of one pass.
std::uint64_t sumAt(const Steps& steps, int k, const Codes& codes, const Above& above,
                    std::uint64_t n)
{
    std::uint64_t sum = 0;
    for (int c = 0; c < 3; ++c) {
        const int s = steps.lastCode[c][k];
        if (s < 0) continue;
        if (s == steps.codes[c] - 1) {
            sum += n;
            continue;
        }
        const auto* at = std::find(codes.code[c], codes.code[c] + codes.count[c], s);
        sum += n - above.count[c][at - codes.code[c]];
    }
    return sum;
}

template <typename F>
bool findRange(const Dimension& size, const typename F::Pixel* pixels, const std::uint8_t* luts,
               LevelRange& range)
{
    const std::size_t n = std::size_t(size.width) * std::size_t(size.height);
    if (n < MIN_PIXELS || !Avx2::available()) return false;
    Steps steps;
    if (!findSteps<F>(luts, steps)) return false;
    const int count = int(steps.level.size());
    // The low end looks only at steps up to bin 248; the high end's last step holds every
    // sample, so it always passes there.
    const int lowSteps =
        int(std::upper_bound(steps.level.begin(), steps.level.end(), LEVELS_LOW_LIMIT) -
            steps.level.begin());
    End ends[2] = {{true, -1, lowSteps}, {false, -1, count - 1}};
    const Search search{levelsThreshold(size), 3.0 * double(n)};
    double spread = 0;
    const std::vector<double> guessed = guessSums<F>(size, pixels, steps, spread);
    for (End& e : ends) {
        const int last = e.fromBelow ? lowSteps : count - 1;
        e.guess = last;
        for (int k = 0; k < last; ++k)
            if (search.passes(e, guessed[k])) {
                e.guess = k;
                break;
            }
    }
    for (int pass = 0; pass < PASSES && !(ends[0].settled() && ends[1].settled()); ++pass) {
        for (End& e : ends)
            pass == 0 ? chooseNearGuess(e, guessed, search, spread) : chooseSpread(e);
        const Codes codes = codesToCount(steps, ends);
        Above above;
        const std::size_t done = F::countAbove(n, pixels, codes, above);
        countAbovePlain<F>(pixels, done, n, codes, above);
        for (End& e : ends)
            for (int k : e.counted) {
                if (search.passes(e, double(sumAt(steps, k, codes, above, n))))
                    e.above = std::min(e.above, k);
                else
                    e.below = std::max(e.below, k);
            }
    }
    if (!ends[0].settled() || !ends[1].settled()) return false;
    const int low = ends[0].above, high = ends[1].above;
    range = levelRangeFrom(low == lowSteps ? NO_BIN : steps.level[low],
                           steps.level[high] >= LEVELS_HIGH_LIMIT ? steps.level[high] : NO_BIN);
    return true;
}

} // namespace

bool findAutoLevelsRange565(const Dimension& size, const std::uint16_t* pixels,
                            const std::uint8_t* luts, LevelRange& range)
{
    return findRange<Format565>(size, pixels, luts, range);
}

bool findAutoLevelsRange8888(const Dimension& size, const std::uint32_t* pixels,
                             const std::uint8_t* luts, LevelRange& range)
{
    return findRange<Format8888>(size, pixels, luts, range);
}

} // namespace LuFunctions::Levels
