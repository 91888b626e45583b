/*
 * Checks that ForBands hands each row of a pass to exactly one band, and that BandCount falls back
 * to one band when a split is not worthwhile. BandHelpersFor sets the helpers for a test's scope,
 * so it is made before the passes run. The last test starts passes from six threads together.
 */
#include "platform/graphics/RowBands.h"

#include "support/BandHelpersFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Osp::Graphics;

TEST(RowBands, EveryRowRunsOnceWhateverTheSplit)
{
    const BandHelpersFor helpers(7);
    for (const int rows : {1, 7, 100, 1000, 1601}) {
        for (const int count : {1, 2, 3, 8, 13}) {
            SCOPED_TRACE(testing::Message() << rows << " rows, " << count << " bands");
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(rows));
            // The range is half open: row `end` is not part of this band. The counters are atomic
            // because bands may run on different threads.
            ForBands(rows, count, [&](int first, int end) {
                for (int y = first; y < end; ++y) ++runs[std::size_t(y)];
            });
            for (int y = 0; y < rows; ++y) ASSERT_EQ(runs[std::size_t(y)], 1) << y;
        }
    }
}

TEST(RowBands, ASmallPassOrNoHelperStaysOneBand)
{
    const BandHelpersFor helpers(7);
    // 1600 / 56 leaves room for 28 bands, so here the 7 helpers plus the caller set the limit of
    // 8.
    EXPECT_EQ(BandCount(1600, 2560, 56), 8);
    EXPECT_EQ(BandCount(1600, 20, 56), 1) << "below the pixels worth a hand-over";
    EXPECT_EQ(BandCount(100, 2560, 56), 1) << "below two bands' rows";
    SetBandHelpers(0);
    EXPECT_EQ(BandCount(1600, 2560, 56), 1);
}

// Passes from several threads at once share the helpers and still cover their own rows.
TEST(RowBands, PassesFromManyThreadsAtOnce)
{
    const BandHelpersFor helpers(3);
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t)
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                std::vector<int> runs(400, 0);
                ForBands(400, 5, [&](int first, int end) {
                    for (int y = first; y < end; ++y) ++runs[std::size_t(y)];
                });
                for (int n : runs) wrong += n != 1;
            }
        });
    for (std::thread& c : callers) c.join();
    EXPECT_EQ(wrong, 0);
}
