#include "app/dialogs/interchange/DialogFloat.h"

#include <cmath>
#include <cstdlib>

DialogFloat DialogFloat::read(const std::string& box, const std::string& text)
{
    DialogFloat reading;
    // strtof gives inf for a number beyond a float's range, as for "inf".
    const float value = std::strtof(text.c_str(), nullptr);
    if (std::isfinite(value))
        reading.value = value;
    else
        reading.refusal = box + " cannot be \"" + text + "\": it must be a finite number";
    return reading;
}
