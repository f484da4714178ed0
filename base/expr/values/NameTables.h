#pragma once

#include <array>
#include <string_view>

// Fixed tables that turn small enumeration values into the words used in
// files, menus and scripts. A value's word is the entry at its index. The
// tables are constants, so they are ready before any start-up code runs.

// Templates from which the editing tools make a new character.
inline constexpr std::array<std::string_view, 6> kCharacterTemplateNames = {
    "newCharacter", "zorvCharacter", "zorv2Character", "csBvhCharacter", "csFbxCharacter", "csXsiCharacter",
};

// Timeline events by event type. Types 1 and 2 are both behaviour events and
// share their words; type 10 has none.
inline constexpr std::array<std::string_view, 11> kEventDisplayNames = {
    "Simulation Event", "Behaviour Event",       "Behaviour Event", "Force Event",
    "Constraint Event", "Sever Event",           "Active Pose Event", "Motion Transfer Event",
    "Animation Event",  "Transition Event",      "",
};
inline constexpr std::array<std::string_view, 11> kEventKindKeys = {
    "Simulation", "Behaviour", "Behaviour", "Force", "Constraint", "Sever",
    "ActivePose", "MotionTransfer", "Animation", "Transition", "",
};

// Hold modes of a retargeting rig node.
inline constexpr std::array<std::string_view, 7> kHoldTypeNames = {
    "NoHold",   "TranslationHold",     "RotationHold",     "TranslationAndRotationHold",
    "FullHold", "FullTranslationHold", "FullRotationHold",
};

// Selection buffers and display sets. "auxilary" is spelled so in files and
// scripts.
inline constexpr std::array<std::string_view, 15> kSelectionSetNames = {
    "selection", "secondarySel", "primarySelJoints", "secondarySelJoints", "frozenSel",
    "drivenSel", "severSel",     "frozen",           "driven",             "sever",
    "strobe",    "labels",       "auxilary",         "animated",           "collisionOnly",
};

// Projection of a viewport or scene camera.
inline constexpr std::array<std::string_view, 2> kProjectionNames = {"perspective", "orthogonal"};

// Units in which angles are shown and typed.
inline constexpr std::array<std::string_view, 3> kAngleUnitNames = {"Degrees", "Radians", "Revolutions"};

inline constexpr std::string_view kDefaultName = "default";
inline constexpr std::string_view kCharacterEditModeName = "Character Edit Mode";
