#include "cli/ToolMain.h"

#include <malloc.h>

int main(int argc, char** argv)
{
    // Pictures come and go at tens of megabytes each; kept in the heap instead of being
    // mapped and unmapped every time, their memory is reused without page faults, which
    // parallel jobs would otherwise queue up on in the kernel.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    return LuCli::runTool(argc, argv);
}
