/*
 * Forwards angle conversion and redraw requests to the live scene, so that limits and frames need
 * no scene pointer of their own.
 */
#include "physics/joints/JointSceneAccess.h"

#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/WorldAccessor.h"

namespace JointSceneAccess {

float toUserAngle(float radians)
{
    return WorldAccessor::displayUnits().toDisplayAngle(radians);
}

float fromUserAngle(float value)
{
    return WorldAccessor::displayUnits().fromDisplayAngle(value);
}

void requestRedraw()
{
    // Both the world and its renderer handle may be null.
    WorldAccessor* world = WorldAccessor::getInstance();
    RendererHandle* handle = world ? world->getRendererHandle() : nullptr;
    if (handle)
        handle->requestRedraw();
}

} // namespace JointSceneAccess
