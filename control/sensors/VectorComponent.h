#pragma once

#include "base/math/Vector3.h"

// Component index of a vector reading; an index outside 0..2 reads 0, as a
// sensor without that component does.
inline float vectorComponent(const QX::Vector3& vector, int index)
{
    return index >= 0 && index < 3 ? vector[index] : 0.0f;
}
