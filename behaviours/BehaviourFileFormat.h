#pragma once

// The element and attribute names of behaviour files and the values their
// reader puts in for what a file leaves out.
namespace BehaviourFileFormat {

inline constexpr const char* kInlineState = "cc";
inline constexpr const char* kFileReference = "bh";
inline constexpr const char* kSubStates = "hi";
inline constexpr const char* kTransitions = "df";
inline constexpr const char* kInitialTransitions = "mv";
inline constexpr const char* kTransition = "xa";
inline constexpr const char* kBox = "ll";
inline constexpr const char* kControlPoint = "im";
inline constexpr const char* kVariables = "ry";
inline constexpr const char* kVariable = "wx";
inline constexpr const char* kEntryLines = "rk";
inline constexpr const char* kDuringLines = "sm";
inline constexpr const char* kExitLines = "yx";
inline constexpr const char* kRefNames = "RefNames";
inline constexpr const char* kRefName = "Name";

inline constexpr const char* kName = "fk";
inline constexpr const char* kTargetName = "zg";
inline constexpr const char* kNameTable = "vw";
inline constexpr const char* kDecomposition = "hs";
inline constexpr const char* kHistory = "ha";
inline constexpr const char* kDeactivated = "wo";
inline constexpr const char* kInheritedTag = "gr";
inline constexpr const char* kEntryCode = "lo";
inline constexpr const char* kDuringCode = "lt";
inline constexpr const char* kExitCode = "sd";
inline constexpr const char* kSp = "sp";
inline constexpr const char* kFileName = "yr";
inline constexpr const char* kCondition = "sb";
inline constexpr const char* kAction = "mb";
inline constexpr const char* kLongAction = "action";

// "hs" as written: parallel, and every other decomposition.
inline constexpr const char* kParallelMark = "1";
inline constexpr const char* kExclusiveMark = "0";

// The box of a state whose file gives none with a positive width and height.
inline constexpr float kDefaultBoxLeft = 0.1f;
inline constexpr float kDefaultBoxTop = 0.1f;
inline constexpr float kDefaultBoxRight = 0.2f;
inline constexpr float kDefaultBoxBottom = 0.3f;
// Control-point coordinates below the minimum read as the replacement.
inline constexpr float kPointMinimum = 0.01f;
inline constexpr float kPointReplacement = 0.1f;
// The number of points of a transition whose file gives none.
inline constexpr int kDefaultPointCount = 2;

inline constexpr const char* kIncompatibleMessage =
    "Incompatible Behaviour XML Format. Please upgrade your behaviour file.";

} // namespace BehaviourFileFormat
