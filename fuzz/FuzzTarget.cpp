// One libFuzzer target: the entry named by VERBELO_FUZZ_TARGET, which the build sets per
// program. A broken contract aborts, so that libFuzzer keeps the input as a crash.
#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const VerbeloFuzz::Entry* const entry = VerbeloFuzz::FindEntry(VERBELO_FUZZ_TARGET);
    if (!entry) std::abort();
    const std::string fault = entry->run(VerbeloFuzz::Bytes(data, size));
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", VERBELO_FUZZ_TARGET, fault.c_str());
        std::abort();
    }
    return 0;
}
