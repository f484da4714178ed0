#pragma once

#include "platform/xsi/Template.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The templates this layer models, their names and the place of each value
// among their parameters.
namespace platform::xsi::detail {

inline constexpr std::string_view kModelType = "SI_Model";
inline constexpr std::string_view kTransformType = "SI_Transform";
inline constexpr std::string_view kVisibilityType = "SI_Visibility";
inline constexpr std::string_view kNullType = "SI_Null";
inline constexpr std::string_view kLaterNullType = "XSI_Null";
inline constexpr std::string_view kIKRootType = "SI_IK_Root";
inline constexpr std::string_view kIKJointType = "SI_IK_Joint";
inline constexpr std::string_view kIKEffectorType = "SI_IK_Effector";
inline constexpr std::string_view kFCurveType = "SI_FCurve";
inline constexpr std::string_view kSceneInfoType = "SI_Scene";
inline constexpr std::string_view kFileInfoType = "SI_FileInfo";
inline constexpr std::string_view kAngleType = "SI_Angle";
inline constexpr std::string_view kCoordinateSystemType = "SI_CoordinateSystem";

// Name prefixes that tie a template to its model.
inline constexpr std::string_view kModelPrefix = "MDL-";
inline constexpr std::string_view kTransformPrefix = "SRT-";
inline constexpr std::string_view kBasePosePrefix = "BASEPOSE-";

// SI_Transform: scale, rotation, translation; three each.
inline constexpr std::size_t kScaleAt = 0;
inline constexpr std::size_t kRotationAt = 3;
inline constexpr std::size_t kTranslationAt = 6;
inline constexpr std::size_t kTransformParameters = 9;

// SI_FCurve: model name, curve kind, interpolation, curves, values a key,
// key count, then per key its frame and values.
inline constexpr std::size_t kCurveModelAt = 0;
inline constexpr std::size_t kCurveKindAt = 1;
inline constexpr std::size_t kCurveInterpolationAt = 2;
inline constexpr std::size_t kCurveCountAt = 3;
inline constexpr std::size_t kCurveValuesAt = 4;
inline constexpr std::size_t kCurveKeyCountAt = 5;
inline constexpr std::size_t kCurveHeaderParameters = 6;
inline constexpr std::string_view kLinearText = "LINEAR";
// The interpolations a curve may name.
inline constexpr std::string_view kInterpolationTexts[] = {"CONSTANT", kLinearText, "HERMITE", "CUBIC"};

// SI_Scene: timing, start, end, frame rate.
inline constexpr std::size_t kTimingAt = 0;
inline constexpr std::size_t kStartAt = 1;
inline constexpr std::size_t kEndAt = 2;
inline constexpr std::size_t kFrameRateAt = 3;
inline constexpr std::size_t kSceneInfoParameters = 4;
inline constexpr std::string_view kSecondsText = "SECONDS";
inline constexpr std::string_view kFramesText = "FRAMES";

// SI_FileInfo: project, user, saved time, originator.
inline constexpr std::size_t kOriginatorAt = 3;
inline constexpr std::size_t kFileInfoParameters = 4;

// SI_CoordinateSystem: handedness, u and v directions, then the direction
// each of the x, y and z axes points to.
inline constexpr std::size_t kAxisDirectionsAt = 3;
inline constexpr std::size_t kCoordinateSystemParameters = 6;
inline constexpr int kDirectionRight = 0;
inline constexpr int kDirectionUp = 2;
inline constexpr int kDirectionOut = 5;
inline constexpr int kRightHanded = 1;
inline constexpr int kUpwardV = 1;
// Handedness and the u and v directions are each 0 or 1; an axis points
// one of six ways, 0 to kDirectionOut.
inline constexpr int kLastSwitch = 1;
inline constexpr std::size_t kSwitchesBefore = kAxisDirectionsAt;

inline constexpr std::size_t kAngleParameters = 1;
inline constexpr std::size_t kVisibilityParameters = 1;

// SI_IK_Joint: length, solver type.
inline constexpr std::size_t kJointLengthAt = 0;
inline constexpr std::size_t kJointSolverAt = 1;
inline constexpr std::size_t kIKJointParameters = 2;

// Fills a new SI_Transform: scale 1, no rotation, no translation.
void appendIdentityTransform(Template& transform);

// The parameter as an int, when it is a whole number in range.
std::optional<int> integerOf(const Parameter& parameter);

// What is wrong with a template this layer models, or nothing.
std::optional<std::string> checkLayout(const Template& node);

// "SI_Model MDL-hips" or "SI_Model" for messages.
std::string describe(const Template& node);

} // namespace platform::xsi::detail
