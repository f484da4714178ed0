/*
 * Translates between curve types and the kind texts stored in curve templates, using one table for
 * both directions so that they cannot disagree.
 */
#include "platform/xsi/detail/CurveKinds.h"

#include <array>
#include <utility>

namespace platform::xsi::detail {

namespace {

// Scaling is left out, so its texts read as Other.
constexpr std::array<std::pair<CurveType, std::string_view>, 6> kModelledKinds{{
    {CurveType::RotationX, kRotationX},
    {CurveType::RotationY, kRotationY},
    {CurveType::RotationZ, kRotationZ},
    {CurveType::PositionX, kTranslationX},
    {CurveType::PositionY, kTranslationY},
    {CurveType::PositionZ, kTranslationZ},
}};

} // namespace

CurveType curveTypeOf(std::string_view kind)
{
    for (const auto& [type, text] : kModelledKinds)
        if (text == kind)
            return type;
    return CurveType::Other;
}

std::string_view kindOf(CurveType type)
{
    for (const auto& [modelled, text] : kModelledKinds)
        if (modelled == type)
            return text;
    return {};
}

bool isTransformKind(std::string_view kind)
{
    // The scaling kinds are compared by name because curveTypeOf cannot tell them from unknown
    // texts.
    return curveTypeOf(kind) != CurveType::Other || kind == kScalingX || kind == kScalingY || kind == kScalingZ;
}

} // namespace platform::xsi::detail
