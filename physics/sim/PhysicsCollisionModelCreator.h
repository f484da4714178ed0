#pragma once

#include "scene/nodes/bodies/RuntimeCollisionModelCreator.h"

// Makes PhysicsCollisionModel objects for the scene's collision surfaces.
class PhysicsCollisionModelCreator : public RuntimeCollisionModelCreator {
public:
    RuntimeCollisionModelPtr create() override;
};
