#include "platform/graphics/KeptPixels.h"

#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace Osp::Graphics;

namespace {

constexpr std::uint64_t kKiB = 1024;

// A bitmap of width × 16 ARGB8888 pixels (width × 64 bytes), its pixels written all over.
std::unique_ptr<Bitmap> written(int width)
{
    auto b = std::make_unique<Bitmap>();
    EXPECT_EQ(b->Construct(Dimension(width, 16), BITMAP_PIXEL_FORMAT_ARGB8888),
              Osp::Base::E_SUCCESS);
    BufferInfo info;
    EXPECT_EQ(b->Lock(info), Osp::Base::E_SUCCESS);
    std::memset(info.pPixels, 0xA5, std::size_t(info.pitch) * info.height);
    b->Unlock();
    return b;
}

void* pixelsOf(Bitmap& b)
{
    BufferInfo info;
    EXPECT_EQ(b.Lock(info), Osp::Base::E_SUCCESS);
    b.Unlock();
    return info.pPixels;
}

// Every test leaves the store as programs start with it: no room, nothing kept.
class KeptPixels : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetKeptPixelRoom(0);
        EXPECT_EQ(GetKeptPixelBytes(), 0u);
    }
};

} // namespace

TEST_F(KeptPixels, AFreedPictureServesTheNextOfItsByteSizeAndNoOther)
{
    auto first = written(64); // 4 KiB
    first.reset();
    EXPECT_EQ(GetKeptPixelBytes(), 0u) << "nothing is kept without room";

    SetKeptPixelRoom(64 * kKiB);
    first = written(64);
    void* const kept = pixelsOf(*first);
    first.reset();
    EXPECT_EQ(GetKeptPixelBytes(), 4 * kKiB);

    auto other = written(32);
    EXPECT_NE(pixelsOf(*other), kept);
    EXPECT_EQ(GetKeptPixelBytes(), 4 * kKiB);

    // Same bytes in another shape and format: the kept block, cleared as a new bitmap is.
    Bitmap again;
    ASSERT_EQ(again.Construct(Dimension(128, 16), BITMAP_PIXEL_FORMAT_RGB565),
              Osp::Base::E_SUCCESS);
    EXPECT_EQ(pixelsOf(again), kept);
    EXPECT_EQ(GetKeptPixelBytes(), 0u);
    BufferInfo info;
    ASSERT_EQ(again.Lock(info), Osp::Base::E_SUCCESS);
    const auto* bytes = static_cast<const std::uint8_t*>(info.pPixels);
    EXPECT_TRUE(std::all_of(bytes, bytes + 4 * kKiB, [](std::uint8_t v) { return v == 0; }));
    again.Unlock();
}

TEST_F(KeptPixels, TheRoomBoundsWhatIsKeptOldestOutFirst)
{
    SetKeptPixelRoom(20 * kKiB);
    for (int width : {64, 128, 192}) written(width); // 4, 8 and 12 KiB, freed in that order
    EXPECT_EQ(GetKeptPixelBytes(), 20 * kKiB) << "the 4 KiB one went back, being the oldest";
    {
        auto small = written(64);
        EXPECT_EQ(GetKeptPixelBytes(), 20 * kKiB) << "no 4 KiB block was kept";
        auto large = written(192);
        EXPECT_EQ(GetKeptPixelBytes(), 8 * kKiB) << "the 12 KiB one was";
    }
    // The 12 KiB one came back, then the 4 KiB one; the 8 KiB one, oldest, went.
    EXPECT_EQ(GetKeptPixelBytes(), 16 * kKiB);

    written(384); // 24 KiB: more than the whole room
    EXPECT_EQ(GetKeptPixelBytes(), 16 * kKiB);

    SetKeptPixelRoom(12 * kKiB);
    EXPECT_EQ(GetKeptPixelBytes(), 4 * kKiB) << "the 12 KiB one, now oldest, went";
    auto b = written(64);
    EXPECT_EQ(GetKeptPixelBytes(), 0u);
}

// Threads freeing and taking blocks of a few sizes at once; the total never passes the room.
TEST_F(KeptPixels, ManyThreadsShareTheStore)
{
    SetKeptPixelRoom(40 * kKiB);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 300; ++i) {
                auto b = written(64 * (1 + (i + t) % 3));
                if (i % 7 == 0) SetKeptPixelRoom(40 * kKiB);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_LE(GetKeptPixelBytes(), 40 * kKiB);
}
