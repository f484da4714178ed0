/*
 * Hands out an empty model; initialise gives it a collider later.
 */
#include "physics/sim/PhysicsCollisionModelCreator.h"

#include "physics/sim/PhysicsCollisionModel.h"

RuntimeCollisionModelPtr PhysicsCollisionModelCreator::create()
{
    return RuntimeCollisionModelPtr(new PhysicsCollisionModel());
}
