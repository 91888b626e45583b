// Every input that once broke a fuzz target, fed again to the same entry point: none may
// crash, trip a sanitizer, break the entry's contract or make the process hold more memory
// than a small picture needs. The inputs live in tests/fuzz-regressions/<target>/, one small
// file each, named for what they broke.
#include "FuzzEntries.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The entries cap pictures at a quarter megapixel: a few such pictures and the decoders' own
// memory stay far below this, also under the sanitizers.
constexpr long kMemoryCeilingMb = 512;

// The most memory the process has held so far.
long PeakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

std::vector<std::uint8_t> Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(FuzzRegressions, EveryKeptInputPassesTheTargetItBroke)
{
    const fs::path root = fs::path(VERBELO_SOURCE_DIR) / "tests" / "fuzz-regressions";
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(root))
        if (e.is_directory()) folders.push_back(e.path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        // A folder named for no target would keep its inputs from ever running.
        const VerbeloFuzz::Entry* entry = VerbeloFuzz::FindEntry(folder.filename().string());
        ASSERT_NE(entry, nullptr) << folder << " names no fuzz target";
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::vector<std::uint8_t> bytes = Contents(e.path());
            EXPECT_EQ(entry->run(VerbeloFuzz::Bytes(bytes)), "") << e.path();
            EXPECT_LT(PeakMemoryMb(), kMemoryCeilingMb) << e.path();
        }
    }
}
