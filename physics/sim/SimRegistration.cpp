#include "physics/sim/SimRegistration.h"

#include "physics/sim/PhysicsBodyCreator.h"
#include "physics/sim/PhysicsCollisionModelCreator.h"
#include "physics/sim/Relationship.h"

void registerSimClasses()
{
    // Installed for the process's life, like the scene's other registries.
    static PhysicsBodyCreator bodies;
    static PhysicsCollisionModelCreator models;
    static const bool installed =
        (RuntimeBodyCreator::setInstance(&bodies), RuntimeCollisionModelCreator::setInstance(&models),
         ClassFactory<Relationship>::registerKinds(), true);
    (void)installed;
}
