// Root of the platform's polymorphic objects: what lists hold and events carry.
#pragma once

namespace Osp::Base {

class Object
{
public:
    Object() = default;
    virtual ~Object() = default;

    // Identity by default; value classes compare their contents.
    virtual bool Equals(const Object& other) const { return this == &other; }
    virtual int GetHashCode() const;
};

} // namespace Osp::Base
