#include "platform/base/VectorPath.h"

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <string_view>

namespace Osp::Base {

namespace {

VectorPath BestPath()
{
    for (VectorPath path : {VectorPath::Avx512Vbmi, VectorPath::Avx2})
        if (SupportsVectorPath(path)) return path;
    return VectorPath::Plain;
}

// The best path, or the lower one the environment names.
VectorPath StartingPath()
{
    const VectorPath best = BestPath();
    const char* named = std::getenv("VERBELO_VECTOR_PATH");
    if (!named) return best;
    const struct
    {
        std::string_view name;
        VectorPath path;
    } names[] = {
        {"plain", VectorPath::Plain},
        {"avx2", VectorPath::Avx2},
        {"avx512vbmi", VectorPath::Avx512Vbmi},
    };
    for (const auto& n : names)
        if (n.name == named && n.path < best) return n.path;
    return best;
}

std::atomic<VectorPath>& Current()
{
    static std::atomic<VectorPath> path{StartingPath()};
    return path;
}

} // namespace

bool SupportsVectorPath(VectorPath path)
{
    // The checks include the system's support for the registers; they need the processor's
    // data, which static initialisers may not have yet.
    __builtin_cpu_init();
    switch (path) {
    case VectorPath::Plain:
        return true;
    case VectorPath::Avx2:
        return __builtin_cpu_supports("avx2");
    case VectorPath::Avx512Vbmi:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    }
    return false;
}

VectorPath CurrentVectorPath()
{
    return Current().load(std::memory_order_relaxed);
}

VectorPath SetVectorPath(VectorPath path)
{
    assert(SupportsVectorPath(path));
    return Current().exchange(path, std::memory_order_relaxed);
}

} // namespace Osp::Base
