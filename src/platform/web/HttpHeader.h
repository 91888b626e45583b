// The header of a response that a web control received, as its raw text. The local pages the
// desktop's web control shows have none, so it is empty there.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/String.h"

namespace Osp::Net::Http {

class HttpHeader : public Base::Object
{
public:
    Base::String GetRawHeader() const { return mRaw; }

private:
    Base::String mRaw;
};

} // namespace Osp::Net::Http
