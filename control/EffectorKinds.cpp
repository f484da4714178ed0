#include "control/Effector.h"
#include "control/EffectorWithMemory.h"
#include "control/EffectorWithModes.h"

// Each kind is recorded with Effector as its base, so it answers the plain
// effector's script names.
template <>
void ClassFactory<Effector>::registerKinds()
{
    ClassFactory<Effector>& kinds = getInstance();
    kinds.registerClass<EffectorWithMemory>("WithMemory");
    kinds.registerClass<EffectorWithModes>("WithModes");
}
