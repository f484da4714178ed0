/*
 * Constant lookup tables turn renderable types into bits and names, and axis indices into names
 * and back.
 */
#include "scene/nodes/renderer/RenderGlobals.h"

#include <array>
#include <cstring>

namespace RenderGlobals {

unsigned renderableTypeToBit(int renderableType)
{
    // Type 2 has the out-of-sequence bit 0x4000, so from type 3 on the bit is 1 shifted left by
    // the type minus one: 3 gives 0x4, 13 gives 0x1000.
    static constexpr std::array<unsigned, 14> kBits = {0x1,  0x2,  0x4000, 0x4,   0x8,   0x10,  0x20,
                                                      0x40, 0x80, 0x100,  0x200, 0x400, 0x800, 0x1000};
    constexpr unsigned kUndefined = 0x2000;
    // Type 14 has a name but no entry in this table, so it gets 0x2000, just as -1 does.
    if (renderableType < 0 || renderableType >= static_cast<int>(kBits.size()))
        return kUndefined;
    return kBits[renderableType];
}

namespace {
constexpr std::array<const char*, kRenderableTypeCount> kTypeNames = {
    "metaBodies", "collision", "fluidObject",    "relationship", "skeleton",  "graphical", "label",    "marker",
    "sensor",     "triggeredEvent", "limit", "character",    "bone",      "cameras",   "undefined"};
constexpr std::array<const char*, kAxisCount> kAxisNames = {"X", "Y", "Z", "-X", "-Y", "-Z"};
} // namespace

const char* renderableTypeName(int renderableType)
{
    if (renderableType < 0 || renderableType >= kRenderableTypeCount)
        return nullptr;
    return kTypeNames[renderableType];
}

int axisNameToIndex(const char* name)
{
    // The name must not be null, and case counts: "x" matches nothing and ends as 0.
    for (int i = 0; i < kAxisCount; ++i)
        if (std::strcmp(kAxisNames[i], name) == 0)
            return i;
    return 0;
}

const char* axisIndexToName(int index)
{
    if (index < 0 || index >= kAxisCount)
        return nullptr;
    return kAxisNames[index];
}

} // namespace RenderGlobals
