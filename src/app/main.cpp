/*
 * Hands the arguments and OspMain to the desktop start, whose result becomes the exit code.
 */
#include "app/OspMain.h"
#include "platform/desktop/DesktopOptions.h"

int main(int argc, char** argv)
{
    return Osp::Desktop::Start(argc, argv, OspMain);
}
