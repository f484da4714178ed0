#pragma once

#include <array>

// What the transition event shows of physics levels: the required level for
// levels 0 to 4 (the posing levels cannot be required), and the shapes of
// its blend window, in their stored order.
namespace PhysicsLevelTables {

inline constexpr std::array<const char*, 5> kRequiredLevelNames = {
    "No Simulation", "N/A", "Collision Only", "N/A", "Collision With Momentum",
};

inline constexpr std::array<const char*, 3> kBlendWindowNames = {
    "Const", "Linear", "Slow In Slow Out",
};

} // namespace PhysicsLevelTables
