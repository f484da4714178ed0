/*
 * Tells the factory of stored effectors which five kinds it can make and under which names. A
 * further kind needs its own line here before the factory can make it.
 */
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
    constexpr bool kRecordBase = false;
    ClassFactory<QXData::EffectorBaseData>& kinds = getInstance();
    // Each name comes from the class's own kKindName, so the registered name follows any change to
    // that constant.
    kinds.registerClass<QXData::EffectorSkeletalData>(QXData::EffectorSkeletalData::kKindName, kRecordBase);
    kinds.registerClass<QXData::EffectorData>(QXData::EffectorData::kKindName, kRecordBase);
    kinds.registerClass<QXData::EffectorWithMemoryData>(QXData::EffectorWithMemoryData::kKindName, kRecordBase);
    kinds.registerClass<QXData::EffectorWithModesData>(QXData::EffectorWithModesData::kKindName, kRecordBase);
    kinds.registerClass<QXData::EffectorGroupData>(QXData::EffectorGroupData::kKindName, kRecordBase);
}
