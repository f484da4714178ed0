/*
 * Picks the limits that suit the type asked for and leaves the reading itself to
 * Properties::TypedNumber.
 */
#include "app/dialogs/interchange/DialogNumber.h"

#include <limits>

DialogNumber::Reading DialogNumber::read(Type type, const std::string& box, const std::string& text)
{
    Properties::TypedNumber::Range range;
    switch (type) {
    case Type::Whole:
        range = {static_cast<double>(std::numeric_limits<int>::min()),
                 static_cast<double>(std::numeric_limits<int>::max())};
        break;
    case Type::Angle:
        range = {-Properties::TypedNumber::kLargestAngle, Properties::TypedNumber::kLargestAngle};
        break;
    default:
        // A float's min() is its smallest positive normal value, so the lower limit is max()
        // negated, unlike int's above.
        range = {-static_cast<double>(std::numeric_limits<float>::max()),
                 static_cast<double>(std::numeric_limits<float>::max())};
        break;
    }
    return Properties::TypedNumber::read(type, range, box, text);
}
