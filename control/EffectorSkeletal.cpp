#include "control/EffectorSkeletal.h"

#include "control/CalibrationManager.h"
#include "control/EffectorSkeletalData.h"
#include "scene/model/CalibrationVariables.h"

void EffectorSkeletal::initFromData(const QXData::EffectorBaseData& stored)
{
    m_settings = dynamic_cast<const QXData::EffectorSkeletalData&>(stored).m_settings;
    m_initialSettings = m_settings;
}

void EffectorSkeletal::setCalibration(const std::string& name)
{
    const QXData::CalibrationVariables* entry = getCalibrationManager()->findCalibration(getIndex(), name);
    if (!entry)
        return;
    m_settings.linearDamping = entry->getLinearDamping();
    m_settings.linearForceLimit = entry->getLinearForceLimit();
    m_settings.linearStiffness = entry->getLinearStiffness();
    m_settings.swingDamping = entry->getSwingDamping();
    m_settings.twistDamping = entry->getTwistDamping();
    m_settings.twistForceLimit = entry->getTwistForceLimit();
    m_settings.swingForceLimit = entry->getSwingForceLimit();
    m_settings.twistStiffness = entry->getTwistStiffness();
    m_settings.swingStiffness = entry->getSwingStiffness();
    m_settings.timeDelay = entry->getTimeDelay();
}

void EffectorSkeletal::reset()
{
    m_settings = m_initialSettings;
}

void EffectorSkeletal::scaleCalibration(float factor)
{
    for (float SkeletalEffectorSettings::*gain :
         {&SkeletalEffectorSettings::linearStiffness, &SkeletalEffectorSettings::linearDamping,
          &SkeletalEffectorSettings::swingStiffness, &SkeletalEffectorSettings::twistStiffness,
          &SkeletalEffectorSettings::swingDamping, &SkeletalEffectorSettings::twistDamping,
          &SkeletalEffectorSettings::swingForceLimit, &SkeletalEffectorSettings::twistForceLimit,
          &SkeletalEffectorSettings::linearForceLimit})
        m_settings.*gain *= factor;
}
