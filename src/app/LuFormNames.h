// The names of the application's three forms: how switch requests name them and how the
// frame finds them again.
#pragma once

#include "platform/base/String.h"

namespace LuFormNames {

inline const Osp::Base::String FILE_FORM = "fileForm";
inline const Osp::Base::String STD_FORM = "IDF_LUSTDFORM";
inline const Osp::Base::String WEB_FORM = "webForm";

} // namespace LuFormNames
