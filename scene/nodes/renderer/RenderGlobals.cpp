#include "scene/nodes/renderer/RenderGlobals.h"

#include <array>
#include <cstring>

namespace RenderGlobals {

unsigned renderableTypeToBit(int renderableType)
{
    static constexpr std::array<unsigned, 14> bits = {0x1,  0x2,  0x4000, 0x4,   0x8,   0x10,  0x20,
                                                      0x40, 0x80, 0x100,  0x200, 0x400, 0x800, 0x1000};
    constexpr unsigned undefined = 0x2000;
    if (renderableType < 0 || renderableType >= static_cast<int>(bits.size()))
        return undefined;
    return bits[renderableType];
}

namespace {
constexpr std::array<const char*, renderableTypeCount> typeNames = {
    "metaBodies", "collision", "fluidObject",    "relationship", "skeleton",  "graphical", "label",    "marker",
    "sensor",     "triggeredEvent", "limit", "character",    "bone",      "cameras",   "undefined"};
constexpr std::array<const char*, axisCount> axisNames = {"X", "Y", "Z", "-X", "-Y", "-Z"};
} // namespace

const char* renderableTypeName(int renderableType)
{
    if (renderableType < 0 || renderableType >= renderableTypeCount)
        return nullptr;
    return typeNames[renderableType];
}

int axisNameToIndex(const char* name)
{
    for (int i = 0; i < axisCount; ++i)
        if (std::strcmp(axisNames[i], name) == 0)
            return i;
    return 0;
}

const char* axisIndexToName(int index)
{
    if (index < 0 || index >= axisCount)
        return nullptr;
    return axisNames[index];
}

} // namespace RenderGlobals
