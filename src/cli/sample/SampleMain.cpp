// verbelo-sample OUT.jpg [WIDTH HEIGHT [SCENE]]: writes a sample picture for `make run`.
#include "cli/SamplePicture.h"
#include "cli/ValueParsers.h"

#include "platform/io/VirtualFolders.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 853;
constexpr int kMaxSide = 8000;

bool side(const char* text, int& out)
{
    // parseInt stores the number before the range is checked, so a refused 9000 still lands in
    // out; main then exits without using it.
    return LuCli::parseInt(text, out) && out >= 1 && out <= kMaxSide;
}

} // namespace

int main(int argc, char** argv)
{
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    const char* scene = argc == 5 ? argv[4] : "gradient";
    // Three arguments in argc, a width without a height, are refused. The sides are parsed only
    // from argc 4 on, so OUT.jpg alone keeps 1280 by 853.
    if ((argc != 2 && argc != 4 && argc != 5) ||
        (argc >= 4 && (!side(argv[2], width) || !side(argv[3], height))) ||
        !LuCli::isSampleScene(scene)) {
        std::fputs("Usage: verbelo-sample OUT.jpg [WIDTH HEIGHT [gradient|landscape|cups|city]]\n",
                   stderr);
        return 2;
    }
    Osp::Io::VirtualFolders::SetIdentity(true);
    const std::string out = std::filesystem::absolute(argv[1]).lexically_normal().string();
    if (Osp::Base::IsFailed(
            LuCli::writeSampleJpeg(out.c_str(), Osp::Graphics::Dimension(width, height), scene))) {
        std::fprintf(stderr, "verbelo-sample: cannot write %s\n", out.c_str());
        return 1;
    }
    // Standard output carries only the written path, and messages go to standard error, so a
    // calling script can capture the path.
    std::puts(out.c_str());
    return 0;
}
