#pragma once

#include <cstdint>

// The pick name the viewport input pushes around the tools' own graphics,
// so that a hit record can tell a handle from a scene object: a handle's
// record carries it as its second name and the handle part's name as its
// third. The renderer never gives it to a scene object.
namespace ToolGraphicPickName {

constexpr std::uint32_t kMarker = 0xBAADF00D;

} // namespace ToolGraphicPickName
