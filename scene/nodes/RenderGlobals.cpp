#include "scene/nodes/RenderGlobals.h"

namespace RenderGlobals {

unsigned renderableTypeToBit(int renderableType)
{
    switch (renderableType) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 16384;
    case 3:
        return 4;
    case 4:
        return 8;
    case 13:
        return 4096;
    default:
        return 8192;
    }
}

} // namespace RenderGlobals
