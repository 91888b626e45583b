/*
 * Turns the command line into settings, mounts the program's virtual folders from them and hands
 * over to the program's main function. Start drives it: parsing comes first, help and version end
 * the run early, a named picture may then choose the picture folder, and only after that are the
 * folders mounted and the host installed. Arguments that are not options are collected in rest,
 * behind the program name, and become the argument list the main function receives.
 */
#include "platform/desktop/DesktopOptions.h"

#include "platform/app/Application.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/io/VirtualFolders.h"
#include "platform/ui/Screen.h"

#include "VerbeloVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Osp::Desktop {

namespace {

struct FolderOption
{
    const char* name;
    // A pointer to member, so one loop in the parser can store into whichever field the matching
    // row names.
    std::string DesktopOptions::*field;
};

constexpr FolderOption FOLDER_OPTIONS[] = {
    {"--pictures", &DesktopOptions::pictures},
    {"--card", &DesktopOptions::card},
    {"--state", &DesktopOptions::state},
    {"--res", &DesktopOptions::res},
};

struct FlagOption
{
    const char* name;
    bool DesktopOptions::*field;
};

constexpr FlagOption FLAG_OPTIONS[] = {
    {"--help", &DesktopOptions::help},
    {"-h", &DesktopOptions::help},
    {"--version", &DesktopOptions::version},
};

bool parseScale(const std::string& text, int& out)
{
    // A single character is accepted, so "3" gives 3 while "10", "+2" and an empty text are
    // refused before the range is looked at.
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return false;
    out = text[0] - '0';
    return out >= Ui::Screen::MIN_SCALE && out <= Ui::Screen::MAX_SCALE;
}

std::string absolute(const std::string& dir)
{
    // Relative names are resolved against the working directory, and the entry need not exist. An
    // empty name gives the working directory itself, so callers deal with empty values first.
    return QDir(QString::fromStdString(dir)).absolutePath().toStdString();
}

// Installed resources are found next to the executable or in share/ beside its bin/ folder, so
// an installed program needs no --res; a program run from the build tree finds neither and
// takes the build's. The executable comes from /proc/self/exe: no Qt application exists yet.
std::string defaultResDir()
{
    namespace fs = std::filesystem;
    // For an executable in /usr/bin these give /usr/bin/res and then /usr/share/verbelo/res, once
    // the ".." is folded away.
    constexpr const char* BESIDE_EXECUTABLE[] = {"res", "../share/verbelo/res"};
    std::error_code error;
    const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return VERBELO_DEFAULT_RES_DIR;
    for (const char* relative : BESIDE_EXECUTABLE) {
        const fs::path dir = (folder / relative).lexically_normal();
        // A known file is looked for, not just the folder, so an unrelated folder called res is
        // passed over. The error argument selects the overload that does not throw.
        if (fs::is_regular_file(dir / "strings/en.txt", error)) return dir.string();
    }
    return VERBELO_DEFAULT_RES_DIR;
}

} // namespace

bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& out, std::string& error)
{
    out = DesktopOptions();
    // rest always starts with a program name, even when argc is 0, so the real arguments begin at
    // index 1.
    out.rest.emplace_back(argc > 0 ? argv[0] : "verbelo");
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto flag = std::find_if(std::begin(FLAG_OPTIONS), std::end(FLAG_OPTIONS),
                                       [&](const FlagOption& f) { return arg == f.name; });
        // Flags are matched before the test for two dashes, since "-h" has only one. They must
        // match whole, so "--help=x" ends as an unknown option.
        if (options && flag != std::end(FLAG_OPTIONS)) {
            out.*flag->field = true;
            continue;
        }
        // Other words with a single dash, such as "-x", count as plain arguments. After a bare
        // "--" everything does, even "--help".
        if (!options || arg.rfind("--", 0) != 0) {
            out.rest.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        std::string name = arg, value;
        bool hasValue = false;
        // Splits at the first '=' only: "--state=/a=b" gives the name "--state" and the value
        // "/a=b".
        if (const size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // Without '=', the next argument is consumed as the value whatever it looks like, so
        // "--card --help" names a folder "--help". Advancing i keeps the main loop from reading it
        // again.
        const auto takeValue = [&]() {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        bool known = false;
        for (const FolderOption& f : FOLDER_OPTIONS) {
            if (name != f.name) continue;
            known = true;
            if (!takeValue() || value.empty()) {
                error = name + " needs a folder";
                return false;
            }
            // An option given twice keeps its last value.
            out.*f.field = value;
        }
        if (name == "--scale") {
            known = true;
            if (!takeValue() || !parseScale(value, out.scale)) {
                error = "--scale needs a whole number from 1 to 4";
                return false;
            }
        }
        if (!known) {
            error = "unknown option " + name;
            return false;
        }
    }
    return true;
}

std::string DesktopHelpText()
{
    // The resource folder is worked out when the text is built, so the help shows the default that
    // applies to this executable.
    return "Usage: verbelo [options] [PICTURE]\n"
           "Edit pictures on the handset's screen, shown in a desktop window. A PICTURE opens\n"
           "in the editor; without --pictures its folder is the device's picture folder.\n"
           "\n"
           "  --pictures DIR  the device's picture folder (default: your pictures folder)\n"
           "  --card DIR      the memory card's picture folder (default: none)\n"
           "  --state DIR     settings and saved state (default: $XDG_DATA_HOME/verbelo)\n"
           "  --res DIR       the program's resources (default: " +
           defaultResDir() +
           ")\n"
           "  --scale N       pixels per handset pixel, 1 to 4 (default 2)\n"
           "  -h, --help      this text\n"
           "  --version       the program's version\n"
           "\n"
           "Keys: F1/F2 soft keys, Esc back, F10 or Menu the option key, Ctrl+L turns the\n"
           "device, Ctrl+Plus/Ctrl+Minus the scale, Ctrl+Q quits.\n"
           "Editor: Ctrl+O load, Ctrl+S save, Ctrl+Z undo, Delete discard, 1 shows 100 %,\n"
           "arrows move the view, Plus/Minus zoom, hold Space (or the middle button) to see\n"
           "the picture without its adjustments.\n"
           "Browser: arrows choose an item, Enter opens it, Backspace goes up.\n"
           "Mouse: the left button is a finger, a double click a double press, holding it\n"
           "still for 0.8 s a long press; Ctrl+drag or the wheel pinches.\n";
}

void ApplyDesktopOptions(const DesktopOptions& o)
{
    using Io::VirtualFolders;
    std::string pictures = o.pictures;
    if (pictures.empty())
        pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
    VirtualFolders::Mount("/Media/Images", absolute(pictures));
    // The empty case is kept apart because absolute("") would mount the working directory as the
    // memory card.
    VirtualFolders::Mount("/Storagecard/Media/Images", o.card.empty() ? "" : absolute(o.card));
    VirtualFolders::Mount("/Res", absolute(o.res.empty() ? defaultResDir() : o.res));
    VirtualFolders::SetStateDir(
        absolute(o.state.empty() ? VirtualFolders::DefaultStateDir() : o.state));
}

int Start(int argc, char** argv, OspMainFunction ospMain)
{
    DesktopOptions options;
    std::string error;
    if (!ParseDesktopOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "verbelo: %s\nTry 'verbelo --help'.\n", error.c_str());
        return 2;
    }
    // Reached only when the whole line has parsed: "--help --bogus" reports the unknown option and
    // returns 2. With both flags given, help wins over version.
    if (options.help) {
        std::fputs(DesktopHelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("verbelo %s\n", kVerbeloVersion);
        return 0;
    }
    // A picture named on the command line opens in the editor; without --pictures its folder
    // is the one the browser shows, so that it lies inside the program's folders.
    std::string picture;
    // Takes the first argument that is an existing file. Folders and missing names are skipped
    // here, but stay in rest and are still passed on.
    for (std::size_t i = 1; i < options.rest.size() && picture.empty(); ++i)
        if (QFileInfo(QString::fromStdString(options.rest[i])).isFile())
            picture = absolute(options.rest[i]);
    // For /home/me/trip/a.jpg the picture folder becomes /home/me/trip. An explicit --pictures is
    // left as given, even if the picture lies elsewhere.
    if (!picture.empty() && options.pictures.empty())
        options.pictures = QFileInfo(QString::fromStdString(picture)).absolutePath().toStdString();
    ApplyDesktopOptions(options);
    auto host = std::make_unique<DesktopHost>(options.scale);
    if (!picture.empty()) host->OpenOnStart(picture);
    App::Application::SetHost(std::move(host));
    std::vector<char*> args;
    // The pointers refer to the strings inside options.rest, which must therefore stay unchanged
    // until ospMain returns. The closing null follows the argv convention and is not counted in
    // the length passed.
    for (std::string& a : options.rest) args.push_back(a.data());
    args.push_back(nullptr);
    return ospMain(int(options.rest.size()), args.data());
}

} // namespace Osp::Desktop
