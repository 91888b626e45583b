// A boxed int, as lists and events carry numbers.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/String.h"

namespace Osp::Base {

class Integer : public Object
{
public:
    explicit Integer(int v = 0) : value(v) {}

    int ToInt() const { return value; }
    String ToString() const { return ToString(value); }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override { return value; }

    // Decimal with an optional sign, nothing else around it; overflow or any other text is
    // E_NUM_FORMAT and leaves out unchanged.
    static result Parse(const String& text, int& out);
    static String ToString(int v);

    int value;
};

} // namespace Osp::Base
