// Bytes to 16-bit text and back without loss, for names that come from and go to the system.
//
// Valid UTF-8 decodes as usual. Every byte that does not belong to a valid sequence (a stray
// continuation, a truncated or overlong sequence, an encoded surrogate, anything above
// U+10FFFF) decodes to its own lone low surrogate U+DC80..U+DCFF, and encodes back to exactly
// that byte, so any byte string survives the round trip. A lone surrogate outside that range,
// which no bytes decode to, encodes as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace Osp::Base {

std::u16string DecodeUtf8Bytes(std::string_view bytes);
std::string EncodeUtf8Bytes(std::u16string_view text);

} // namespace Osp::Base
