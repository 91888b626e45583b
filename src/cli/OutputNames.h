// Where each result is written.
//
// Beside the picture (the default) the name is the first free "name (n).ext", as the editor
// saves; in an output folder it is "name.ext" while that is free, else the same numbering.
// The extension is the picture's own when it already names the written kind (".jpg", ".JPG",
// ".jpeg" for JPEG; ".png", ".PNG" for PNG), else ".jpg" or ".png".
//
// Names are chosen when a picture starts, by looking at the folder; two pictures that would
// compete for one name (the same picture twice, or pictures of one name into one folder)
// share a key, and the runner starts the second only after the first has finished, so it
// sees the first one's file.
#pragma once

#include "platform/base/String.h"

#include <string>
#include <utility>

namespace LuCli {

struct OutputTarget
{
    std::string outputFile; // --output: exactly this file
    std::string outputDir;  // --output-dir: into this folder
    bool png = false;
};

class OutputNames
{
public:
    explicit OutputNames(OutputTarget target) : mTarget(std::move(target)) {}

    // The file name the picture's result starts from (before numbering), as an absolute path;
    // pictures with the same key must not run at the same time.
    std::string keyFor(const std::string& absolutePicture) const;

    // The path to write for the picture, or empty when no free name can be found.
    Osp::Base::String choose(const std::string& absolutePicture) const;

private:
    OutputTarget mTarget;
};

} // namespace LuCli
