#include "physics/sim/SimRegistration.h"

#include "physics/sim/PhysicsBodyCreator.h"

void registerSimClasses()
{
    // Installed for the process's life, like the scene's other registries.
    static PhysicsBodyCreator bodies;
    static const bool installed = (RuntimeBodyCreator::setInstance(&bodies), true);
    (void)installed;
}
