#pragma once

#include "scene/nodes/bodies/RuntimeCollisionModel.h"

#include <memory>

// Makes the run-time collision models of collision models. The physics layer
// installs its creator at start-up; the scene never calls the physics kit
// itself.
class RuntimeCollisionModelCreator {
public:
    virtual ~RuntimeCollisionModelCreator() = default;

    // A new model with an identity transform, no kit shape and no contacts;
    // the caller initialises it.
    virtual RuntimeCollisionModelPtr create() = 0;

    // The installed creator, or null while no physics layer is installed.
    static RuntimeCollisionModelCreator* getInstance();
    static void setInstance(RuntimeCollisionModelCreator* creator);
};
