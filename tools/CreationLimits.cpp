/*
 * Compares the world's counts with its own maxima in a fixed order and answers with the first
 * excess found, so a later one stays unreported.
 */
#include "tools/CreationLimits.h"

#include "scene/model/document/World.h"

std::string CreationLimits::checkObjects(const World& world)
{
    if (world.countInertialBodies() > world.getMaxNumBodies())
        return kMassObjectsMessage;
    if (world.countCollisionSurfaces() > world.getMaxNumCollisionSurfaces())
        return kCollisionObjectsMessage;
    return std::string();
}

std::string CreationLimits::checkCamera(const World& world, int namedCameras)
{
    if (world.countInertialBodies() > world.getMaxNumBodies())
        return kInertialBodiesMessage;
    if (world.countCollisionSurfaces() > world.getMaxNumCollisionSurfaces())
        return kCollisionSurfacesMessage;
    // With the limit at 17, 17 passes and 18 is refused.
    if (namedCameras > kMaxNamedCameras)
        return kCustomCamerasMessage;
    return std::string();
}
