#pragma once

#include <array>
#include <string_view>

// How far a character, a joint or a body part takes part in the
// simulation. The posing levels 1 and 3 are passed down a character but
// never kept by a body part.
enum PhysicsLevel : int {
    NoPhysics = 0,
    PosingNoPhysics = 1,
    CollisionOnly = 2,
    PosingCollision = 3,
    CollisionOnlyWithInertia = 4,
    PosingPhysics = 5,
    FullPhysics = 6,
};

inline constexpr int kNumPhysicsLevels = 7;

// The key word of each level, by value.
inline constexpr std::array<std::string_view, kNumPhysicsLevels> kPhysicsLevelNames = {
    "NoPhysics",     "PosingNoPhysics", "CollisionOnly", "PosingCollision", "CollisionOnlyWithInertia",
    "PosingPhysics", "FullPhysics",
};

// The text shown where a level is chosen, by value.
inline constexpr std::array<std::string_view, kNumPhysicsLevels> kPhysicsLevelDisplayNames = {
    "No Simulation", "PosingNoPhysics", "Collision Only", "PosingCollision", "Collision With Momentum",
    "PosingPhysics", "Full Simulation",
};
