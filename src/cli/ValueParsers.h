// Strict readers for the values the command line and the record file accept. Each takes the
// whole text or nothing: on a refusal the output is left as it was.
#pragma once

#include "pipeline/LuStdSettings.h"

#include "platform/base/QueueT.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <string>

namespace LuCli {

// Decimal digits with an optional leading '-', within the int range; no spaces, no '+'.
bool parseInt(const std::string& text, int& out);

// A count of bytes: decimal digits with an optional K, M or G (powers of 1024), at least 1 and
// within 64 bits.
// "WxH" (or "WXH"): both sides 1..65535.
bool parseBox(const std::string& text, Osp::Graphics::Dimension& out);

bool parseByteSize(const std::string& text, std::uint64_t& out);

// An adjustment value, 0..200.
bool parseLevel(const std::string& text, int& out);

// "0" or "1".
bool parseBool(const std::string& text, bool& out);

// One of the eight orientation states 0, 1, 2, 3, 4, 5, 8, 9.
bool parseFlipRotate(const std::string& text, LuFunctions::LuStdSettings::LuRotateFlip& out);

// "argb8888" (2) or "rgb565" (1).
bool parsePixelFormat(const std::string& text, std::uint8_t& out);
const char* pixelFormatName(std::uint8_t format);

// The non-reversible list exactly as the record's writer produces it ("x,y,width,height;" per
// entry, or the key "funSTDSETIRRV" for an empty list), and only entries the editor records:
// a crop at x, y >= 0 of at least 1 × 1, a scale to at least 1 × 1 (height -1), or a blur,
// sharpening or edge detection (x = y = 0, height = width), at most kMaxOps of them.
constexpr int kMaxOps = 1000;
bool parseOpsText(const std::string& text,
                  Osp::Base::Collection::QueueT<Osp::Graphics::Rectangle>& out);

} // namespace LuCli
