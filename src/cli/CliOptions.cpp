/*
 * Turns the argument list into a CliOptions with the help of one table, kOptions. collect first
 * sorts the arguments into pictures and pairs of option and value without applying a setting, so
 * that parseCommandLine can read the record file before it runs the pairs' apply functions on top
 * of it. Checks that involve several options come last, when the values are in place. usageText
 * prints its option list from the same table, so a new row is both parsed and listed.
 */
#include "cli/CliOptions.h"

#include "cli/RecordFile.h"
#include "cli/ValueParsers.h"

#include <algorithm>
#include <string>
#include <utility>

namespace LuCli {

namespace {

// Upper bound for both --jobs and --threads. Their help texts write the number out, so they have
// to change with it.
constexpr int kMaxJobs = 256;
// The one short option, read as its long form.
const std::string kShortHelp = "--help";

// One row of the option table. apply is a plain function pointer, so the lambdas in the table
// capture nothing and reach the settings through their CliOptions argument; false from it means
// that the value is refused.
struct Option
{
    const char* name;
    const char* value; // how the help names the value; null for a flag
    const char* help;
    bool (*apply)(CliOptions&, const std::string&);
};

// usageText prints the rows in this order. A flag's apply returns the true it assigns, so it is
// not refused. The rows for record, help and version just return true, because collect has already
// noted them by name; renaming one means changing collect too.
const Option kOptions[] = {
    {"brightness", "N", "brightness, 0..200 (100 leaves it)",
     [](CliOptions& o, const std::string& v) { return parseLevel(v, o.record.mBrightness); }},
    {"gamma", "N", "gamma, 0..200 (50 leaves it)",
     [](CliOptions& o, const std::string& v) { return parseLevel(v, o.record.mGamma); }},
    {"contrast", "N", "contrast, 0..200 (100 leaves it)",
     [](CliOptions& o, const std::string& v) { return parseLevel(v, o.record.mContrast); }},
    {"saturation", "N", "saturation, 0..200 (100 leaves it, 0 is grey scale)",
     [](CliOptions& o, const std::string& v) { return parseLevel(v, o.record.mSaturation); }},
    {"white-balance", nullptr, "automatic white balance",
     [](CliOptions& o, const std::string&) { return o.record.mWhiteBalance = true; }},
    {"auto-levels", nullptr, "automatic levels",
     [](CliOptions& o, const std::string&) { return o.record.mAuto = true; }},
    {"negative", nullptr, "the negative",
     [](CliOptions& o, const std::string&) { return o.record.mNegative = true; }},
    {"flip-rotate", "STATE",
     "orientation: 0 none, 1 mirror left-right, 2 mirror top-bottom, 3 half turn,\n"
     "                        4 turn clockwise, 5 mirror then turn clockwise,\n"
     "                        8 turn counter-clockwise, 9 mirror then turn counter-clockwise",
     [](CliOptions& o, const std::string& v) { return parseFlipRotate(v, o.record.mFlipRotate); }},
    {"ops", "TEXT",
     "non-reversible operations, \"x,y,width,height;\" each, replayed in order:\n"
     "                        crop x,y,w,h; scale W,H,-1,-1; blur 0,0,-2,-2;\n"
     "                        sharpen 0,0,-3,-3; edges 0,0,-4,-4",
     [](CliOptions& o, const std::string& v) { return parseOpsText(v, o.record.mNonReversible); }},
    {"format", "FORMAT", "pixel format to work in: argb8888 (default) or rgb565",
     [](CliOptions& o, const std::string& v) {
         return parsePixelFormat(v, o.record.mPixelFormat);
     }},
    {"record", "FILE", "start from an edit record file (see below)",
     [](CliOptions&, const std::string&) { return true; }},
    {"output", "FILE", "write the one picture to FILE (never replaced)",
     [](CliOptions& o, const std::string& v) { return !(o.output = v).empty(); }},
    {"output-dir", "DIR", "write into DIR (made if missing) instead of beside each picture",
     [](CliOptions& o, const std::string& v) { return !(o.outputDir = v).empty(); }},
    {"png", nullptr, "write the exact pixels as PNG instead of JPEG",
     [](CliOptions& o, const std::string&) { return o.png = true; }},
    {"strip-metadata", nullptr,
     "leave out the picture's EXIF block, colour profile and XMP packet, which a\n"
     "                        JPEG keeps otherwise",
     [](CliOptions& o, const std::string&) { return o.stripMetadata = true; }},
    {"jobs", "N", "pictures in parallel, 1..256 (default: one per core)",
     [](CliOptions& o, const std::string& v) {
         // The number is stored first and then checked: 1 and 256 pass, 0 and 257 are refused.
         // Zero, the field's default for one per core, is therefore reached only by leaving the
         // option out.
         return parseInt(v, o.jobs) && o.jobs >= 1 && o.jobs <= kMaxJobs;
     }},
    {"threads", "N",
     "threads that share the rows of the pictures being worked on, 1..256\n"
     "                        (default: one per core)",
     [](CliOptions& o, const std::string& v) {
         return parseInt(v, o.threads) && o.threads >= 1 && o.threads <= kMaxJobs;
     }},
    {"fit", "WxH",
     "decode each picture into a box of W x H pixels, keeping its shape, then\n"
     "                        edit and save it (e.g. 76x76 for thumbnails); the operations' sizes\n"
     "                        are then those of the fitted picture",
     [](CliOptions& o, const std::string& v) { return parseBox(v, o.fit); }},
    {"memory", "SIZE",
     "memory for all pictures at once, in bytes or with K, M or G\n"
     "                        (default: half of the machine's); a picture waits until its\n"
     "                        share is free, and one that needs more fails as out of memory",
     [](CliOptions& o, const std::string& v) { return parseByteSize(v, o.memory); }},
    {"no-limits", nullptr,
     "accept JPEG, PNG and BMP pictures beyond the editor's size limits,\n"
     "                        decoded at full size",
     [](CliOptions& o, const std::string&) { return o.noLimits = true; }},
    {"strict", nullptr,
     "count a damaged picture as failed (by default what can be read is saved,\n"
     "                        with a warning)",
     [](CliOptions& o, const std::string&) { return o.strict = true; }},
    {"help", nullptr, "show this text (also -h)",
     [](CliOptions&, const std::string&) { return true; }},
    {"version", nullptr, "show the version", [](CliOptions&, const std::string&) { return true; }},
};

// Compares whole names, so a shortened form such as --bright finds nothing. The row it points to
// lasts as long as the program, which lets collect keep the pointer in its list.
const Option* findOption(const std::string& name)
{
    for (const Option& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// Returns false in every case, so that collect can set the message and leave in one statement.
bool usage(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

// Splits the arguments into options with their values and pictures; the record file and the
// help and version requests are noted on the way.
bool collect(const std::vector<std::string>& args,
             std::vector<std::pair<const Option*, std::string>>& given,
             std::vector<std::string>& pictures, std::string& recordFile, bool& help, bool& version,
             std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Both branches are existing strings, so the reference binds to one of them; a bare
        // literal in place of kShortHelp would copy each argument into a temporary.
        const std::string& arg = args[i] == "-h" ? kShortHelp : args[i];
        if (arg == "--") {
            // Skips the -- itself and takes the rest as pictures, even those that start with a
            // dash.
            pictures.insert(pictures.end(), args.begin() + std::ptrdiff_t(i) + 1, args.end());
            return true;
        }
        // An empty argument and a lone dash count as pictures too. The size test also makes sure
        // that arg[1] exists for the check below.
        if (arg.size() < 2 || arg[0] != '-') {
            pictures.push_back(arg);
            continue;
        }
        if (arg[1] != '-') return usage(error, "unknown option " + arg);
        const auto equals = arg.find('=');
        // For --jobs=4 the equals sign is at 6, so 4 characters from position 2 give "jobs".
        // Without an equals sign, npos takes the rest of the argument.
        const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
        const Option* option = findOption(name);
        if (!option) return usage(error, "unknown option --" + name);
        std::string value;
        // For a flag the equals sign is tested rather than the value, so --png= is refused as
        // well.
        if (!option->value) {
            if (equals != std::string::npos) return usage(error, "--" + name + " takes no value");
        } else if (equals != std::string::npos) {
            // Only the first equals sign splits, so the value may hold others. An empty value is
            // passed on and left to apply, which refuses it for --output.
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return usage(error, "--" + name + " needs a value (" + option->value + ")");
        }
        // Only noted here: the loop goes on, so an unknown option later on the line is still a
        // usage error, even after --help.
        if (name == "help") help = true;
        if (name == "version") version = true;
        if (name == "record") {
            if (!recordFile.empty()) return usage(error, "--record given twice");
            recordFile = value;
        }
        // The pairs keep the order of the line, so with --output a --output b the second one
        // stands.
        given.emplace_back(option, value);
    }
    return true;
}

} // namespace

ParseOutcome parseCommandLine(const std::vector<std::string>& args, CliOptions& out,
                              std::string& error)
{
    out = CliOptions();
    std::vector<std::pair<const Option*, std::string>> given;
    std::string recordFile;
    bool help = false;
    bool version = false;
    if (!collect(args, given, out.pictures, recordFile, help, version, error))
        return ParseOutcome::UsageError;
    // Answered before the record file is read and before apply checks a value, so --help --jobs 0
    // shows the help.
    if (help) return ParseOutcome::Help;
    if (version) return ParseOutcome::Version;
    if (!recordFile.empty() && !readRecordFile(recordFile, out.record, error))
        return ParseOutcome::UsageError;
    // Ends at the first refused value in the order of the line; what was applied before it stays
    // in out.
    for (const auto& [option, value] : given) {
        if (!option->apply(out, value)) {
            error = "invalid value for --" + std::string(option->name) + ": '" + value + "'";
            return ParseOutcome::UsageError;
        }
    }
    // The record's own picture counts only when the command line names none.
    if (out.pictures.empty() && !out.record.mPath.IsEmpty())
        out.pictures.push_back(out.record.mPath.ToUtf8());
    if (out.pictures.empty()) {
        error = "no picture given";
        return ParseOutcome::UsageError;
    }
    if (!out.output.empty() && !out.outputDir.empty()) {
        error = "--output and --output-dir exclude each other";
        return ParseOutcome::UsageError;
    }
    // Tested after the record's picture was added, so --output also works with a picture that only
    // the record file names.
    if (!out.output.empty() && out.pictures.size() != 1) {
        error = "--output takes exactly one picture";
        return ParseOutcome::UsageError;
    }
    return ParseOutcome::Run;
}

std::string usageText()
{
    std::string text =
        "Usage: verbelo-cli [OPTIONS] PICTURE...\n"
        "Rebuilds each picture from the edit the options describe, as the editor does, and\n"
        "saves it as a new file: by default the first free \"name (n).jpg\" beside the picture.\n"
        "\nOptions (\"--name VALUE\" or \"--name=VALUE\"):\n";
    for (const Option& o : kOptions) {
        std::string left =
            std::string("  --") + o.name + (o.value ? std::string(" ") + o.value : "");
        // Pads the left part to 24 columns, the indent of the continuation lines in kOptions: "
        // --gamma N" has 11 characters and gets 13 blanks. A left part of 24 or more would still
        // get one blank.
        left.resize(std::max<std::size_t>(left.size() + 1, 24), ' ');
        text += left + o.help + "\n";
    }
    text +=
        "\nRecord file (--record): one \"field=value\" per line, '#' starts a comment; a field\n"
        "left out keeps its default; options on the command line override the file.\n"
        "  path=PICTURE          the picture, used when none is given on the command line\n"
        "  format=argb8888       or rgb565\n"
        "  white-balance=0       0 or 1; likewise auto-levels and negative\n"
        "  brightness=100        0..200; likewise gamma (50), contrast (100), saturation (100)\n"
        "  flip-rotate=0         as --flip-rotate\n"
        "  ops=TEXT              as --ops, e.g. 12,40,300,200;0,0,-2,-2;\n"
        "\nAn edit holds at most " +
        std::to_string(kMaxOps) +
        " operations (--ops or ops=), far more than the editor ever makes.\n"
        "SIGINT or SIGTERM stops the run: saves under way finish and are reported, nothing\n"
        "else begins, and a list of operations stops between two of them.\n"
        "\nWithout --no-limits a picture must be a JPEG the editor opens: 8..4000 pixels a side,\n"
        "at most 4,915,200 pixels and 3 MiB.\n"
        "For each picture the path written goes to standard output, or a message to standard\n"
        "error. Exit status: 0 all saved, 1 some picture failed, 2 usage error.\n";
    return text;
}

} // namespace LuCli
