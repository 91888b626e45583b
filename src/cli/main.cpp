/*
 * Hands the command line to runTool, whose result becomes the exit status.
 */
#include "cli/ToolMain.h"

int main(int argc, char** argv)
{
    return LuCli::runTool(argc, argv);
}
