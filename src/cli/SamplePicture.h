// Made-up photographs for demonstrations and tests: smooth gradients, textures and hard edges,
// so that tone changes, blur, sharpening and edge detection all show. Scenes: "gradient"
// (colour gradients with a bright square and a dark bar), "landscape", "cups", "city".
#pragma once

#include "platform/base/Result.h"
#include "platform/base/String.h"
#include "platform/graphics/Bitmap.h"

namespace LuCli {

bool isSampleScene(const char* name);

// A new ARGB8888 picture of the scene (the gradient for an unknown name) and size, opaque;
// null when it cannot be allocated.
Osp::Graphics::Bitmap* makeSamplePicture(const Osp::Graphics::Dimension& size,
                                         const char* scene = "gradient");

// Writes it as a JPEG (never replacing a file).
Osp::Base::result writeSampleJpeg(const Osp::Base::String& path,
                                  const Osp::Graphics::Dimension& size,
                                  const char* scene = "gradient");

} // namespace LuCli
