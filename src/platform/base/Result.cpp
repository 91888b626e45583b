/*
 * Keeps one last result per thread, which starts as E_SUCCESS, and turns result codes into short
 * texts by searching a fixed table from the top.
 */
#include "platform/base/Result.h"

namespace Osp::Base {

namespace {

thread_local result lastResult = E_SUCCESS;

struct ResultName
{
    result code;
    const char* text;
};

constexpr ResultName kTexts[] = {
    {E_SUCCESS, "done"},
    {E_OUT_OF_MEMORY, "out of memory"},
    {E_FILE_NOT_FOUND, "not found"},
    {E_FILE_ALREADY_EXIST, "exists"},
    {E_ILLEGAL_ACCESS, "permission denied"},
    {E_IO, "input/output error"},
    {E_UNSUPPORTED_FORMAT, "unsupported picture"},
    {E_INVALID_DATA, "damaged picture"},
    {E_STORAGE_FULL, "no space left"},
    {E_FILE_TOO_LARGE, "file too large"},
    {E_NOT_A_FOLDER, "not a folder"},
};

} // namespace

const char* ResultText(result r)
{
    for (const ResultName& n : kTexts)
        if (n.code == r) return n.text;
    // Codes without a row, such as E_TIMEOUT or E_INVALID_ARG, end here, so callers get a text and
    // not null.
    return "failed";
}

result GetLastResult()
{
    return lastResult;
}
void SetLastResult(result r)
{
    lastResult = r;
}

} // namespace Osp::Base
