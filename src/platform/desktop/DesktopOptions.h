// The editor's command line on the desktop, and its start: what a `verbelo` main calls.
//
//   int main(int argc, char** argv) { return Osp::Desktop::Start(argc, argv, OspMain); }
#pragma once

#include <string>
#include <vector>

namespace Osp::Desktop {

struct DesktopOptions
{
    std::string pictures; // empty: the user's pictures folder
    std::string card;     // empty: no memory card
    std::string state;    // empty: $XDG_DATA_HOME/verbelo
    std::string res;      // empty: installed beside the program, else the build tree's
    int scale = 2;
    bool help = false;
    bool version = false;
    std::vector<std::string> rest; // what the program gets: the program name, then the rest
};

// Reads --pictures DIR, --card DIR, --state DIR, --res DIR, --scale N (1 to 4), each also as
// --name=value, and the flags --help (or -h) and --version; "--" ends the options. False with
// a message for an unknown option, a missing value or a scale out of range.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& out, std::string& error);
// The options with the folder --res defaults to here, and the keys.
std::string DesktopHelpText();
// Mounts the folders (pictures, card, /Res) and sets the state folder, the options' or the
// defaults.
void ApplyDesktopOptions(const DesktopOptions& options);

using OspMainFunction = int (*)(int, char**);
// Parses, prints the help or the version (0) or the error (2), applies the folders, installs
// the desktop host and runs the program's entry with the remaining arguments.
int Start(int argc, char** argv, OspMainFunction ospMain);

} // namespace Osp::Desktop
