// The one place where platform strings and Qt strings meet. Included only by .cpp files.
#pragma once

#include "platform/base/String.h"

namespace Osp::Base {

QString ToQString(const String& s);
String FromQString(const QString& s);

} // namespace Osp::Base
