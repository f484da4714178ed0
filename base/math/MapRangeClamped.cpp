#include "base/math/MapRangeClamped.h"

namespace QX {

double mapRangeClamped(double lo, double hi, double outLo, double outHi, double x)
{
    if (x >= hi)
        return outHi;
    if (x <= lo)
        return outLo;
    // Measured from the middles of both ranges, as the sensors' normalisation
    // and the mutation schedule have always computed it.
    return (x - (lo + hi) * 0.5) * (outHi - outLo) / (hi - lo) + (outLo + outHi) * 0.5;
}

} // namespace QX
