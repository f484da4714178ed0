#include "behaviours/BehaviourRegistration.h"

#include "behaviours/Chromosome.h"

void registerBehaviourClasses()
{
    Chromosome::Descriptor::registerBindings();
}
