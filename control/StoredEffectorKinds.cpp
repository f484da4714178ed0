#include "control/EffectorData.h"
#include "control/EffectorGroupData.h"
#include "control/EffectorSkeletalData.h"
#include "control/EffectorWithMemoryData.h"
#include "control/EffectorWithModesData.h"

// The stored kinds answer their run-time effectors' script names, so no
// base class is recorded for them.
template <>
void ClassFactory<QXData::EffectorBaseData>::registerKinds()
{
    constexpr bool recordBase = false;
    ClassFactory<QXData::EffectorBaseData>& kinds = getInstance();
    kinds.registerClass<QXData::EffectorSkeletalData>(QXData::EffectorSkeletalData::kindName, recordBase);
    kinds.registerClass<QXData::EffectorData>(QXData::EffectorData::kindName, recordBase);
    kinds.registerClass<QXData::EffectorWithMemoryData>(QXData::EffectorWithMemoryData::kindName, recordBase);
    kinds.registerClass<QXData::EffectorWithModesData>(QXData::EffectorWithModesData::kindName, recordBase);
    kinds.registerClass<QXData::EffectorGroupData>(QXData::EffectorGroupData::kindName, recordBase);
}
