#include "evolution/EvolutionRegistration.h"

#include "evolution/Evaluator.h"
#include "evolution/PopulationData.h"
#include "evolution/SelectionMethod.h"
#include "evolution/TaskManager.h"

void registerEvolutionClasses()
{
    QXData::TaskManager::registerBindings();
    QXData::PopulationData::registerBindings();
    Evaluator::registerKinds();
    registerSelectionMethods();
}
