// An RGBA colour and the platform's named colours.
#pragma once

#include "platform/base/Object.h"

#include <cstdint>

namespace Osp::Graphics {

// A colour held as one 0xAARRGGBB word; the getters shift a channel down and let the narrowing
// cast drop the higher ones.
class Color : public Base::Object
{
public:
    Color() = default;
    // Each shifted channel is widened to unsigned 32 bits first, since alpha 255 shifted by 24
    // would not fit an int. Red 0x12, green 0x34 and blue 0x56 with the default alpha give
    // 0xFF123456.
    Color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
        : mArgb(std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b)
    {}
    // Alpha comes from the word's top byte, so 0x00FF0000 is a fully transparent red, not an
    // opaque one.
    explicit Color(std::uint32_t argb) : mArgb(argb) {}

    std::uint8_t GetRed() const { return std::uint8_t(mArgb >> 16); }
    std::uint8_t GetGreen() const { return std::uint8_t(mArgb >> 8); }
    std::uint8_t GetBlue() const { return std::uint8_t(mArgb); }
    std::uint8_t GetAlpha() const { return std::uint8_t(mArgb >> 24); }
    std::uint32_t GetRGB32() const { return mArgb; } // 0xAARRGGBB
    bool operator==(const Color& o) const { return mArgb == o.mArgb; }
    bool operator!=(const Color& o) const { return mArgb != o.mArgb; }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override { return static_cast<int>(mArgb); }

    static const Color COLOR_BLACK;
    static const Color COLOR_WHITE;
    static const Color COLOR_GREY;
    static const Color COLOR_RED;
    static const Color COLOR_GREEN;
    static const Color COLOR_BLUE;
    static const Color COLOR_CYAN;
    static const Color COLOR_MAGENTA;
    static const Color COLOR_YELLOW;
    static const Color COLOR_VIOLET;

private:
    std::uint32_t mArgb = 0xFF000000;
};

} // namespace Osp::Graphics
