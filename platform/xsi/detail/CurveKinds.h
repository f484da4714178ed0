/*
 * Names the nine kind texts of a transform's channels and declares the lookups between them and
 * curve types. Matching is exact, including case.
 */
#pragma once

#include "platform/xsi/CurveType.h"

#include <string_view>

namespace platform::xsi::detail {

// The kind texts of the transform's curves.
inline constexpr std::string_view kScalingX = "SCALING-X";
inline constexpr std::string_view kScalingY = "SCALING-Y";
inline constexpr std::string_view kScalingZ = "SCALING-Z";
inline constexpr std::string_view kRotationX = "ROTATION-X";
inline constexpr std::string_view kRotationY = "ROTATION-Y";
inline constexpr std::string_view kRotationZ = "ROTATION-Z";
inline constexpr std::string_view kTranslationX = "TRANSLATION-X";
inline constexpr std::string_view kTranslationY = "TRANSLATION-Y";
inline constexpr std::string_view kTranslationZ = "TRANSLATION-Z";

// Other for the scaling texts as well as for unknown ones.
CurveType curveTypeOf(std::string_view kind);
// Empty for Other.
std::string_view kindOf(CurveType type);
// True for all nine texts, so scaling curves are listed and cleared although none can be created.
bool isTransformKind(std::string_view kind);

} // namespace platform::xsi::detail
