#pragma once

// The places of the viewport input's tools in its tool list.
namespace ToolNumbers {

constexpr int kCamera = 0;
constexpr int kSelection = 1;
constexpr int kTranslate = 2;
constexpr int kRotate = 3;
constexpr int kResize = 4;
constexpr int kJoint = 5;
constexpr int kPose = 6;
constexpr int kForceApplication = 7;
constexpr int kSnapTranslate = 8;
constexpr int kReshape = 9;
constexpr int kCount = 10;
// No tool: the current number before any tool was made current.
constexpr int kNone = 10;

} // namespace ToolNumbers
