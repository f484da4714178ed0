/*
 * Has the engine settings register their property names first, then the material pairs.
 */
#include "scene/model/document/ModelRegistration.h"

#include "scene/model/document/EngineData.h"
#include "scene/model/document/MaterialPair.h"

void registerModelProperties()
{
    QXData::EngineData::registerProperties();
    QXData::MaterialPair::registerProperties();
}
