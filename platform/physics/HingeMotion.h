#pragma once

namespace platform::physics {

// A hinge's angle and its rate as the backend measures them.
struct HingeMotion {
    double angle = 0;
    double rate = 0;
};

} // namespace platform::physics
