#pragma once

#include <cstdint>
#include <variant>

namespace platform::physics {

// What the façade hands its backend about a contact table, after keeping
// the values given. Creation reads the material count from the table; pair
// values name the two materials in the order the caller gave them.
namespace contactop {
struct Create {};
struct NewMaterial {
    std::uint32_t id;
};
struct ResetPair {
    std::uint32_t a, b;
};
struct Restitution {
    std::uint32_t a, b;
    float value;
};
struct Friction {
    std::uint32_t a, b;
    float value;
};
struct Slip1 {
    std::uint32_t a, b;
    float value;
};
struct Slip2 {
    std::uint32_t a, b;
    float value;
};
struct MaxAdhesiveForce {
    std::uint32_t a, b;
    float value;
};
struct Softness {
    std::uint32_t a, b;
    float value;
};
struct Type {
    std::uint32_t a, b;
    int type;
};
struct Collide {};
struct Destroy {};
} // namespace contactop

using ContactOp = std::variant<contactop::Create, contactop::NewMaterial, contactop::ResetPair, contactop::Restitution,
                               contactop::Friction, contactop::Slip1, contactop::Slip2, contactop::MaxAdhesiveForce,
                               contactop::Softness, contactop::Type, contactop::Collide, contactop::Destroy>;

} // namespace platform::physics
