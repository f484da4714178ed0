#pragma once

// The element and attribute names of behaviour files and the values their
// reader puts in for what a file leaves out.
namespace BehaviourFileFormat {

inline constexpr const char* inlineState = "cc";
inline constexpr const char* fileReference = "bh";
inline constexpr const char* subStates = "hi";
inline constexpr const char* transitions = "df";
inline constexpr const char* initialTransitions = "mv";
inline constexpr const char* transition = "xa";
inline constexpr const char* box = "ll";
inline constexpr const char* controlPoint = "im";
inline constexpr const char* variables = "ry";
inline constexpr const char* variable = "wx";
inline constexpr const char* entryLines = "rk";
inline constexpr const char* duringLines = "sm";
inline constexpr const char* exitLines = "yx";
inline constexpr const char* refNames = "RefNames";
inline constexpr const char* refName = "Name";

inline constexpr const char* name = "fk";
inline constexpr const char* targetName = "zg";
inline constexpr const char* nameTable = "vw";
inline constexpr const char* decomposition = "hs";
inline constexpr const char* history = "ha";
inline constexpr const char* deactivated = "wo";
inline constexpr const char* inheritedTag = "gr";
inline constexpr const char* entryCode = "lo";
inline constexpr const char* duringCode = "lt";
inline constexpr const char* exitCode = "sd";
inline constexpr const char* sp = "sp";
inline constexpr const char* fileName = "yr";
inline constexpr const char* condition = "sb";
inline constexpr const char* action = "mb";
inline constexpr const char* longAction = "action";

// "hs" as written: parallel, and every other decomposition.
inline constexpr const char* parallelMark = "1";
inline constexpr const char* exclusiveMark = "0";

// The box of a state whose file gives none with a positive width and height.
inline constexpr float defaultBoxLeft = 0.1f;
inline constexpr float defaultBoxTop = 0.1f;
inline constexpr float defaultBoxRight = 0.2f;
inline constexpr float defaultBoxBottom = 0.3f;
// Control-point coordinates below the minimum read as the replacement.
inline constexpr float pointMinimum = 0.01f;
inline constexpr float pointReplacement = 0.1f;
// The number of points of a transition whose file gives none.
inline constexpr int defaultPointCount = 2;

inline constexpr const char* incompatibleMessage =
    "Incompatible Behaviour XML Format. Please upgrade your behaviour file.";

} // namespace BehaviourFileFormat
