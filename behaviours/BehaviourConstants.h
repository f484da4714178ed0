#pragma once

#include <array>
#include <string_view>

namespace BehaviourConstants {

// The behaviour a new behaviour event starts with.
inline constexpr std::string_view kDefaultBehaviourName = "Zorv2: Arms Windmill 2.0";
// The behaviour name that a behaviour event treats as its development state.
inline constexpr std::string_view kDevelopmentStateName = "*DevState*";
// Attributes of old behaviour events that set the behaviour variables of
// the same names.
inline constexpr std::array<std::string_view, 9> kLegacyParameterNames = {
    "Amplitude",        "Urgency",          "strength",         "AmplitudeLeftRight", "AmplitudeSideways",
    "AmplitudeUpDown",  "UrgencyLeftRight", "UrgencySideways",  "UrgencyUpDown"};

} // namespace BehaviourConstants
