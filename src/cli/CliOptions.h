// The command line of verbelo-cli: options, their values, and the usage text.
//
// Options take their value as "--name VALUE" or "--name=VALUE"; in the first form the next
// argument is the value whatever it looks like, so a list text may start with '-'. "--" ends
// the options. A record file (--record) is read first and the other options then override
// its fields, wherever they stand on the line.
#pragma once

#include "pipeline/LuStdSettings.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace LuCli {

struct CliOptions
{
    // The values to replay; mPath holds the record file's picture, if it names one.
    LuFunctions::LuStdSettings record;
    std::vector<std::string> pictures; // as given
    std::string output;                // one picture: write exactly here
    std::string outputDir;             // write into this folder
    bool png = false;                  // exact pixels as PNG instead of JPEG
    bool stripMetadata = false;        // JPEGs without the picture's metadata
    bool noLimits = false;             // full-size JPEG, PNG and BMP beyond the editor's limits
    bool strict = false;               // a picture read from damaged data counts as failed
    std::uint64_t memory = 0;          // all pictures at once, in bytes; 0 is half the machine's
    int jobs = 0;                      // files in parallel; 0 is one per core
    int threads = 0;                   // threads on one picture's rows; 0 is one per core
    Osp::Graphics::Dimension fit;      // --fit: each picture decoded into this box; 0 x 0 none
};

enum class ParseOutcome
{
    Run,
    Help, // wins over Version
    Version,
    UsageError,
};

// `args` without the program name. On a usage error `error` says what is wrong.
ParseOutcome parseCommandLine(const std::vector<std::string>& args, CliOptions& out,
                              std::string& error);

std::string usageText();

} // namespace LuCli
