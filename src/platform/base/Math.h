// Double-precision maths as the platform offers it.
#pragma once

namespace Osp::Base::Utility {

class Math
{
public:
    static double Pow(double base, double exponent);
    static double Exp(double x);
    static double Sqrt(double x);
};

} // namespace Osp::Base::Utility
