// A made-up photograph for demonstrations and tests: smooth colour gradients with a few hard
// edges, so that tone changes, blur, sharpening and edge detection all show.
#pragma once

#include "platform/base/Result.h"
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"

namespace LuCli {

// A new ARGB8888 picture of the size (opaque), or null when it cannot be allocated.
Osp::Graphics::Bitmap* makeSamplePicture(const Osp::Graphics::Dimension& size);

// Writes it as a JPEG (never replacing a file).
Osp::Base::result writeSampleJpeg(const Osp::Base::String& path,
                                  const Osp::Graphics::Dimension& size);

} // namespace LuCli
