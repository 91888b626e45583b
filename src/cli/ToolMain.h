// The whole of verbelo-cli behind main(): the command line, the run, the exit status
// (0 every picture saved, 1 some picture failed, 2 usage error).
#pragma once

namespace LuCli {

int runTool(int argc, char** argv);

} // namespace LuCli
