/*
 * Works out the path to write for a picture. keyFor builds an absolute starting name from the
 * target and the picture, and choose either returns it as it stands or passes it to
 * getOutputFilename for numbering. The name is not reserved here, the folder is only looked at.
 */
#include "cli/OutputNames.h"

#include "imaging/Files.h"

#include "platform/io/File.h"

#include <filesystem>

namespace LuCli {

namespace {

struct Kind
{
    const char* defaultExtension;
    const char* ownExtensions[3];
};
constexpr Kind kJpeg = {".jpg", {".jpg", ".JPG", ".jpeg"}};
constexpr Kind kPng = {".png", {".png", ".PNG", nullptr}};

std::string extensionFor(const std::filesystem::path& picture, const Kind& kind)
{
    const std::string own = picture.extension().string();
    // The comparison is exact: a.JPG keeps its extension, while a.JPEG is not listed and becomes
    // a.jpg. The null test skips the empty third place of kPng.
    for (const char* e : kind.ownExtensions)
        if (e && own == e) return own;
    return kind.defaultExtension;
}

} // namespace

std::string OutputNames::keyFor(const std::string& absolutePicture) const
{
    if (!mTarget.outputFile.empty()) return std::filesystem::absolute(mTarget.outputFile).string();
    const std::filesystem::path picture(absolutePicture);
    const std::filesystem::path folder = mTarget.outputDir.empty()
                                             ? picture.parent_path()
                                             : std::filesystem::absolute(mTarget.outputDir);
    const std::string name =
        picture.stem().string() + extensionFor(picture, mTarget.png ? kPng : kJpeg);
    return (folder / name).lexically_normal().string();
}

Osp::Base::String OutputNames::choose(const std::string& absolutePicture) const
{
    const Osp::Base::String key(keyFor(absolutePicture).c_str());
    if (!mTarget.outputFile.empty()) return key;
    if (!mTarget.outputDir.empty() && !Osp::Io::File::IsFileExist(key)) return key;
    return LuFunctions::getOutputFilename(key);
}

} // namespace LuCli
