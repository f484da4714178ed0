#pragma once

#include "base/math/Vector3.h"

#include <string_view>

namespace QX {

// Why an orbit gives no view: each leaves the look-at matrix without an
// axis, and every point of the view nan.
inline constexpr std::string_view kUpOfNoLength = "its up vector has no length";
inline constexpr std::string_view kEyeAtThePointLookedAt = "its eye is at the point it looks at";
inline constexpr std::string_view kEyeBeyondAFloat = "its eye lies farther from the point it looks at than a float holds";
inline constexpr std::string_view kLooksAlongUp = "it looks along its up vector";
// Below this sine of the angle between the view and up, the side axis the
// look-at matrix takes from them is lost in rounding. The steepest pitch a
// person can give a view is far from it.
inline constexpr double kLeastSineToUp = 1e-6;

// Where an orbit about a point puts the eye, from that point. `offset` is
// the view direction at pitch 0 and yaw 0 (times the distance for a
// perspective view); pitch turns it about the side axis, yaw about `up`, a
// unit vector. Looking along up leaves no side axis: pitch then turns
// nothing.
Vector3 orbitEyeOffset(Vector3 offset, const Vector3& up, float pitch, float yaw);

// Why the orbit gives no view, else empty; `up` need not be of unit length.
std::string_view orbitViewProblem(const Vector3& offset, Vector3 up, float pitch, float yaw);

} // namespace QX
