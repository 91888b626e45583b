// Where each result is written.
//
// Beside the picture (the default) the name is the first free "name (n).ext", as the editor
// saves; in an output folder it is "name.ext" while that is free, else the same numbering.
// The extension is the picture's own when it already names the written kind (".jpg", ".JPG",
// ".jpeg" for JPEG; ".png", ".PNG" for PNG), else ".jpg" or ".png".
//
// Names are chosen when a picture starts, by looking at the folder, so pictures that compete
// for one name (the same picture twice, pictures of one name into one folder, another run
// into the same folder) may choose the same one. Only --output is final: every other save
// that finds its name taken when publishing moves on to the next free name and is reported
// under it.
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

    // The path to write for the picture, or empty when no free name can be found.
    Osp::Base::String choose(const std::string& absolutePicture) const;

private:
    // The file name the picture's result starts from (before numbering), as an absolute path.
    std::string keyFor(const std::string& absolutePicture) const;

    OutputTarget mTarget;
};

} // namespace LuCli
