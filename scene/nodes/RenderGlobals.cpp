/*
 * Maps a renderable type's index to its draw-mode bit through a fixed table.
 */
#include "scene/nodes/RenderGlobals.h"

#include <array>

namespace RenderGlobals {

unsigned renderableTypeToBit(int renderableType)
{
    // The bits do not follow the index: type 2 gives 0x4000 while type 3 gives 0x4, so a plain
    // shift cannot replace the table.
    static constexpr std::array<unsigned, 14> bits = {0x1,  0x2,  0x4000, 0x4,   0x8,   0x10,  0x20,
                                                      0x40, 0x80, 0x100,  0x200, 0x400, 0x800, 0x1000};
    constexpr unsigned undefined = 0x2000;
    if (renderableType < 0 || renderableType >= static_cast<int>(bits.size()))
        return undefined;
    return bits[renderableType];
}

} // namespace RenderGlobals
