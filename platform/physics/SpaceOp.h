#pragma once

#include <variant>

namespace platform::physics {

// What the façade hands its backend about a collision space, after keeping
// the values given. Creation reads the space's settings from the space.
namespace spaceop {
struct Create {};
struct RegisterShapeTypes {};
struct ContactCallback {
    const void* callback;
};
struct Release {};
struct Update {};
struct Destroy {};
} // namespace spaceop

using SpaceOp = std::variant<spaceop::Create, spaceop::RegisterShapeTypes, spaceop::ContactCallback, spaceop::Release,
                             spaceop::Update, spaceop::Destroy>;

} // namespace platform::physics
