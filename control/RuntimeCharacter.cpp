/*
 * Collects the effectors and sensors of one simulated character, runs and resets them, and answers
 * script lookups. Each part added goes into a list, which fixes the order of ticks and resets, and
 * named parts also go into a map for lookup. Calibrations and desired poses are passed on to their
 * managers, which each effector receives when it is added.
 */
#include "control/RuntimeCharacter.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/values/SymbolMap.h"
#include "control/BodyPairSensorCache.h"
#include "control/EffectorBase.h"
#include "control/Sensor.h"

RuntimeCharacter::RuntimeCharacter()
{
    // The symbol maps get the addresses of the name maps, still empty here, so parts added later
    // go into the very maps they refer to.
    m_childSymbols.add(kEffectorsName, std::make_unique<SymbolMap<EffectorMap>>(&m_effectorsByName));
    m_childSymbols.add(kSensorsName, std::make_unique<SymbolMap<SensorMap>>(&m_sensorsByName));
}

RuntimeCharacter::~RuntimeCharacter()
{
    if (BodyPairSensorCache* cache = BodyPairSensorCache::getInstance())
        cache->clear();
}

SymbolSource* RuntimeCharacter::getChildSymbol(const std::string& name)
{
    if (SymbolSource* map = m_childSymbols.find(name))
        return map;
    // The managers are plain members, so they are returned by address and kept out of
    // m_childSymbols, which takes ownership of its entries.
    if (name == kCalibrationsName)
        return &m_calibrations;
    if (name == kDesiredPosesName)
        return &m_desiredPoses;
    return nullptr;
}

void RuntimeCharacter::addEffector(const std::string& name, EffectorBase* effector)
{
    // Room first, so that once the name is taken the append cannot fail.
    m_effectors.reserve(m_effectors.size() + 1);
    if (!m_effectorsByName.try_emplace(name, effector).second)
        throw DuplicateNameException(kEffectorKind, name);
    m_effectors.push_back(effector);
    effector->setManagers(m_calibrations, m_desiredPoses);
}

void RuntimeCharacter::addSensor(const std::string& name, Sensor* sensor)
{
    m_sensors.reserve(m_sensors.size() + 1);
    // The empty name skips the map, so many nameless sensors can be listed and reset without
    // clashing.
    if (!name.empty() && !m_sensorsByName.try_emplace(name, sensor).second)
        throw DuplicateNameException(kSensorKind, name);
    m_sensors.push_back(sensor);
}

void RuntimeCharacter::addOwnedSensor(std::unique_ptr<Sensor> sensor)
{
    // Room is made before the raw pointer is listed. If the last append could fail, the sensor
    // would be deleted while m_sensors still pointed to it.
    m_ownedSensors.reserve(m_ownedSensors.size() + 1);
    addSensor(std::string(), sensor.get());
    m_ownedSensors.push_back(std::move(sensor));
}

void RuntimeCharacter::addCalibration(const std::string& name, std::unique_ptr<RuntimeCalibration>&& calibration)
{
    m_calibrations.addCalibration(name, std::move(calibration));
}

void RuntimeCharacter::addDesiredPose(const std::string& name, std::unique_ptr<RuntimeDesiredPose>&& pose)
{
    m_desiredPoses.addDesiredPose(name, std::move(pose));
}

void RuntimeCharacter::updateEffectors()
{
    for (EffectorBase* effector : m_effectors)
        effector->tick();
}

void RuntimeCharacter::reset()
{
    for (EffectorBase* effector : m_effectors)
        effector->reset();
    for (Sensor* sensor : m_sensors)
        sensor->reset();
}
