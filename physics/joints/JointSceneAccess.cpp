#include "physics/joints/JointSceneAccess.h"

#include "base/expr/properties/UnitSettings.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/WorldAccessor.h"

namespace JointSceneAccess {

namespace {

UnitSettings currentUnits()
{
    UnitSettings units;
    if (WorldAccessor* world = WorldAccessor::getInstance())
        units.setAngleUnit(world->getAngleUnit());
    return units;
}

} // namespace

float toUserAngle(float radians)
{
    return currentUnits().toDisplayAngle(radians);
}

float fromUserAngle(float value)
{
    return currentUnits().fromDisplayAngle(value);
}

void requestRedraw()
{
    WorldAccessor* world = WorldAccessor::getInstance();
    RendererHandle* handle = world ? world->getRendererHandle() : nullptr;
    if (handle)
        handle->requestRedraw();
}

} // namespace JointSceneAccess
