/*
 * Keeps one warning string per thread, so decodes on different threads never replace each other's.
 */
#include "platform/media/DecodeWarning.h"

namespace Osp::Media {

namespace {

thread_local std::string tLastWarning;

} // namespace

Base::String GetLastDecodeWarning()
{
    return Base::String(tLastWarning.c_str());
}

void SetLastDecodeWarning(const std::string& text)
{
    tLastWarning = text;
}

} // namespace Osp::Media
