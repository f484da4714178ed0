/*
 * Finds a collision surface by its position in the body part's name-ordered map and hands out its
 * model's transform without copying it.
 */
#include "control/sensors/collision/CollisionSurfaceTransform.h"

#include "scene/nodes/bodies/MetaBodyData.h"

#include <iterator>

const QX::Matrix4* findCollisionSurfaceTransform(QXData::MetaBodyData* body, int index)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (!body || index < 0 || static_cast<std::size_t>(index) >= body->getCollisionModels().size())
        return nullptr;
    RuntimeCollisionModel* model = std::next(body->getCollisionModels().begin(), index)->second->getRuntimeModel();
    return model ? &model->getTransform() : nullptr;
}
