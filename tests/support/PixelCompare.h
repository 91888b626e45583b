// Exact comparison of pixel arrays that explains a failure: the first differing pixel, both
// values and the format, with both pictures saved as PNG beside the test's working folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace PixelCompare {

// `bitsPerPixel` 16 (RGB565 words) or 32 (ARGB8888 words); rows without gaps.
testing::AssertionResult Same(const void* expected, const void* actual, int width, int height,
                              int bitsPerPixel, const std::string& name);

} // namespace PixelCompare

#define EXPECT_SAME_PIXELS(expected, actual, w, h, bpp)                                            \
    EXPECT_TRUE(                                                                                   \
        PixelCompare::Same(expected, actual, w, h, bpp,                                            \
                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
