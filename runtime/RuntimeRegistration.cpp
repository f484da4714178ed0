/*
 * Runs the registration functions of the program's libraries in one fixed sequence, from the base
 * classes to the runtime's own. The runtime step can also be called alone, and it then registers
 * nothing from the other libraries.
 */
#include "runtime/RuntimeRegistration.h"

#include "base/expr/properties/BaseRegistration.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "behaviours/BehaviourRegistration.h"
#include "control/ControlRegistration.h"
#include "events/EventRegistration.h"
#include "physics/joints/JointRegistration.h"
#include "physics/sim/SimRegistration.h"
#include "runtime/GraphEngine.h"
#include "runtime/GraphEngineData.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/document/ModelRegistration.h"
#include "scene/nodes/bodies/NodeRegistration.h"

void registerRuntimeClasses()
{
    // The engine's names, then the physics adapter's debug-draw switches.
    RuntimeEngine::registerScriptNames(ReflectionRegistry::getInstance());
    // Unlike the call above, these two are handed no registry.
    GraphEngine::registerBindings();
    QXData::GraphEngineData::registerBindings();
}

void registerLibrariesUpToRuntime()
{
    registerBaseClasses();
    registerNodeClasses();
    registerModelProperties();
    registerJointClasses();
    registerSimClasses();
    registerControlClasses();
    registerEventClasses();
    registerBehaviourClasses();
    // Already included here, so a caller that also calls it directly runs the runtime
    // registrations twice.
    registerRuntimeClasses();
}
