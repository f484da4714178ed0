#include "evolution/EvolutionRegistration.h"

#include "evolution/Evaluator.h"
#include "evolution/SelectionMethod.h"
#include "evolution/TaskManager.h"

void registerEvolutionClasses()
{
    QXData::TaskManager::registerBindings();
    Evaluator::registerKinds();
    registerSelectionMethods();
}
