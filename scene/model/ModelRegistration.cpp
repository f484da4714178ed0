/*
 * Registers the properties of EngineData, then MaterialPair, in one call.
 */
#include "scene/model/ModelRegistration.h"

#include "scene/model/EngineData.h"
#include "scene/model/MaterialPair.h"

void registerModelProperties()
{
    QXData::EngineData::registerProperties();
    QXData::MaterialPair::registerProperties();
}
