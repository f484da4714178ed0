#pragma once

#include <cstdint>

// Draw-mode bits of the renderable types: a view shows a node when the bit
// of its type is set in the view's mask.
namespace RenderGlobals {

// The flags of a set of renderable types; each value is the bit that
// renderableTypeToBit gives a type.
enum RenderableTypesForCompoundBool : std::uint32_t {};

unsigned renderableTypeToBit(int renderableType);

} // namespace RenderGlobals
