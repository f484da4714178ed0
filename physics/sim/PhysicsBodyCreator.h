#pragma once

#include "scene/nodes/bodies/RuntimeBodyCreator.h"

// Makes PhysicsBody objects in the current physics world for the scene.
class PhysicsBodyCreator : public RuntimeBodyCreator {
public:
    std::unique_ptr<RuntimeBody> create(const QXData::InertialBodyData& source,
                                        const QX::Matrix4& transform) override;
};
