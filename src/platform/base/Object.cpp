/*
 * Derives the default hash from the object's address, matching the identity comparison of Equals.
 */
#include "platform/base/Object.h"

#include <cstdint>

namespace Osp::Base {

int Object::GetHashCode() const
{
    auto bits = reinterpret_cast<std::uintptr_t>(this);
    return static_cast<int>(bits ^ (bits >> 32));
}

} // namespace Osp::Base
