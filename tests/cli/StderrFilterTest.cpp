/*
 * Passes single lines to StderrFilter::kept and compares what is left of each, an empty result
 * meaning that the line is dropped.
 */
#include "cli/StderrFilter.h"

#include <gtest/gtest.h>

using LuCli::StderrFilter;

TEST(StderrFilter, KeepsTheToolsLinesAndDropsWhatLibrariesPrintThemselves)
{
    struct Case
    {
        const char* line;
        const char* kept;
    };
    // The last row shows that a line without the verbelo-cli prefix is also kept whole.
    const Case cases[] = {
        {"verbelo-cli: a.png: damaged picture", "verbelo-cli: a.png: damaged picture"},
        {"libpng error: Invalid IHDR data", ""},
        {"libpng warning: iCCP: known incorrect sRGB profile", ""},
        // Another job's line written between a library's message and its newline.
        {"libpng error: Invalid IHDR dataverbelo-cli: b.jpg saved", "verbelo-cli: b.jpg saved"},
        {"", ""},
        {"stopped; 3 of 4 pictures saved", "stopped; 3 of 4 pictures saved"},
    };
    for (const Case& c : cases) EXPECT_EQ(StderrFilter::kept(c.line), c.kept) << c.line;
}
