#pragma once

#include "platform/physics/KitMath.h"

#include <cstdint>
#include <variant>

namespace platform::physics {

class Collider;
class RigidBody;

// What the façade hands its backend about a collision model, after keeping
// the values given. Creation reads the shape from the model.
namespace colliderop {
struct Create {};
struct Destroy {};
struct UserData {
    void* data;
};
struct SortKey {
    std::uint16_t key;
};
struct Material {
    std::uint32_t id;
};
struct Attach {
    RigidBody& body;
    Matrix4 relative; // in the body's frame
};
struct Place {
    Matrix4 world;
};
struct Insert {
    const std::uint32_t* pairMatrix; // may be null
    std::uintptr_t owner;
};
struct Remove {};
struct UpdateBounds {};
struct DisablePair {
    Collider& other;
};
} // namespace colliderop

using ColliderOp = std::variant<colliderop::Create, colliderop::Destroy, colliderop::UserData, colliderop::SortKey,
                                colliderop::Material, colliderop::Attach, colliderop::Place, colliderop::Insert,
                                colliderop::Remove, colliderop::UpdateBounds, colliderop::DisablePair>;

} // namespace platform::physics
