/*
 * Forwards to the standard library's double functions, whose results for out-of-domain or
 * overflowing input pass through unchanged.
 */
#include "platform/base/Math.h"

#include <cmath>

namespace Osp::Base::Utility {

double Math::Pow(double base, double exponent)
{
    return std::pow(base, exponent);
}
double Math::Exp(double x)
{
    return std::exp(x);
}
double Math::Sqrt(double x)
{
    return std::sqrt(x);
}

} // namespace Osp::Base::Utility
