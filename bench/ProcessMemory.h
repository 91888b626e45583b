// This process's memory as the kernel counts it: the resident size now and its peak (VmHWM),
// which can be set back to the present size.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

inline double ResidentMiB()
{
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The peak resident size since the start or the last ResetPeak; -1 when the kernel does not
// tell.
inline double PeakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// Sets the peak resident size (VmHWM) back to the present one; false where that is refused.
inline bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}
