#include "evolution/EvolutionRegistration.h"

#include "evolution/TaskManager.h"

void registerEvolutionClasses()
{
    QXData::TaskManager::registerBindings();
}
