#pragma once

// Draw-mode bits of the renderable types: a view shows a node when the bit
// of its type is set in the view's mask.
namespace RenderGlobals {

unsigned renderableTypeToBit(int renderableType);

} // namespace RenderGlobals
