/*
 * Registers the evolution layer in a fixed order: script bindings first, then the evaluator kinds
 * and selection methods, and the document creator last. It keeps no state and leaves each
 * registration to the class or module concerned.
 */
#include "evolution/EvolutionRegistration.h"

#include "evolution/Evaluator.h"
#include "evolution/EvolveEngine.h"
#include "evolution/EvolveEngineData.h"
#include "evolution/EvolveParams.h"
#include "evolution/EvolverRuntimeOptions.h"
#include "evolution/PopulationData.h"
#include "evolution/SelectionMethod.h"
#include "evolution/TaskManager.h"

void registerEvolutionClasses()
{
    QXData::TaskManager::registerBindings();
    QXData::PopulationData::registerBindings();
    QXData::EvolveParams::registerBindings();
    QXData::EvolverRuntimeOptions::registerBindings();
    EvolveEngine::registerScriptMethods();
    Evaluator::registerKinds();
    registerSelectionMethods();
    QXData::EvolveEngineData::registerDocumentCreator();
}
