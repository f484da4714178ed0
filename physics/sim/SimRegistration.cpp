#include "physics/sim/SimRegistration.h"

#include "physics/sim/PhysicsBodyCreator.h"
#include "physics/sim/PhysicsCollisionModelCreator.h"
#include "physics/sim/Relationship.h"
#include "physics/sim/RelationshipRPROMagnet.h"
#include "physics/sim/SkeletalJoint.h"

void registerSimClasses()
{
    // The kinds first: a second registration throws there, before anything
    // is installed again.
    ClassFactory<Relationship>::registerKinds();
    RelationshipRPROMagnet::registerBindings();
    SkeletalJoint::registerBindings();
    // Installed for the process's life, like the scene's other registries.
    static PhysicsBodyCreator bodies;
    static PhysicsCollisionModelCreator models;
    RuntimeBodyCreator::setInstance(&bodies);
    RuntimeCollisionModelCreator::setInstance(&models);
}
