#pragma once

#include "base/math/Matrix4.h"
#include "base/math/NearlyEqual.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testsupport {

// Element by element within the tolerance; a failure names the first element
// that differs and prints both matrices.
inline ::testing::AssertionResult nearMatrix(const QX::Matrix4& actual, const QX::Matrix4& expected,
                                             float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i) {
        if (!isNearlyEqual(actual.m_elements[i], expected.m_elements[i], tolerance)) {
            std::ostringstream text;
            text << "element " << i << "\nactual\n" << actual << "expected\n" << expected;
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
