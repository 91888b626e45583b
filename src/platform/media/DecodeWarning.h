// What the last decode on the calling thread found damaged but could still read: the
// decoder's own warning ("Premature end of JPEG file", a libpng warning), kept per thread as
// the last result is. Every decode of Image and the JPEG decoder sets it, to empty when the
// data was clean or the decode failed.
#pragma once

#include "platform/base/String.h"

#include <string>

namespace Osp::Media {

Base::String GetLastDecodeWarning();

// Decoders only: the first warning of a decode, in UTF-8, or empty.
void SetLastDecodeWarning(const std::string& text);

} // namespace Osp::Media
