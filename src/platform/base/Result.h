// Result codes of the platform layer and the per-thread last result.
#pragma once

#include <cstdint>

namespace Osp::Base {

using result = std::uint32_t;

// 0 is success; every failure has the high bit set, so IsFailed is one test.
inline constexpr result E_SUCCESS = 0;
inline constexpr result E_FAILURE = 0x80000000;       // the program's own made-up failure
inline constexpr result E_KEY_NOT_FOUND = 0xA0000835; // registry key that does not exist yet
inline constexpr result E_OUT_OF_MEMORY = 0xA00009C9; // allocation failed or over the byte limit
inline constexpr result E_INVALID_ARG = 0xA0000001;
inline constexpr result E_INVALID_STATE = 0xA0000002;
inline constexpr result E_OUT_OF_RANGE = 0xA0000003;
inline constexpr result E_OBJ_NOT_FOUND = 0xA0000004;
inline constexpr result E_OBJ_ALREADY_EXIST = 0xA0000005;
inline constexpr result E_FILE_NOT_FOUND = 0xA0000006;
inline constexpr result E_FILE_ALREADY_EXIST = 0xA0000007;
inline constexpr result E_ILLEGAL_ACCESS = 0xA0000008; // a path outside the mapped folders
inline constexpr result E_IO = 0xA0000009;
inline constexpr result E_UNSUPPORTED_FORMAT = 0xA000000A;
inline constexpr result E_INVALID_DATA = 0xA000000B; // damaged file content
inline constexpr result E_NUM_FORMAT = 0xA000000C;   // text that is not a number
inline constexpr result E_TIMEOUT = 0xA000000D;
inline constexpr result E_SYSTEM = 0xA000000E;
inline constexpr result E_STORAGE_FULL = 0xA000000F;   // no space left on the device
inline constexpr result E_FILE_TOO_LARGE = 0xA0000010; // over the file size the process may write
inline constexpr result E_NOT_A_FOLDER = 0xA0000011;   // a file where a folder was needed

inline constexpr bool IsFailed(result r)
{
    return (r & 0x80000000u) != 0;
}

// What a failure means, in a few words for people ("permission denied", "no space left");
// "failed" for a code without a text of its own.
const char* ResultText(result r);

// The result of the last platform call made on the calling thread.
result GetLastResult();
void SetLastResult(result r);

// Leaves `r` as the thread's last result and returns it: how a layer call reports.
inline result Report(result r)
{
    SetLastResult(r);
    return r;
}

} // namespace Osp::Base
