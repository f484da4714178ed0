/*
 * Orders each axis separately: (5, 3, 2, 9) becomes (2, 3, 5, 9).
 */
#include "tools/viewports/ViewportRect.h"

#include <algorithm>

ViewportRect ViewportRect::normalised() const
{
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}
