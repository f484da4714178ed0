#pragma once

#include "platform/physics/KitMath.h"

#include <variant>

namespace platform::physics {

// What the façade hands its backend about an RPRO joint, after keeping the
// values given.
namespace rproop {
struct AttachmentPosition {
    int end; // 0 the first body, 1 the second
    Vec3 position;
};
struct AttachmentOrientation {
    int end;
    Quat orientation;
};
struct RelativeOrientation {
    Quat orientation;
};
struct LinearStrength {
    Vec3 strength;
};
struct AngularStrength {
    Vec3 strength;
};
} // namespace rproop

using RproOp = std::variant<rproop::AttachmentPosition, rproop::AttachmentOrientation, rproop::RelativeOrientation,
                            rproop::LinearStrength, rproop::AngularStrength>;

} // namespace platform::physics
