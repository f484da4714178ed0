#pragma once

#include "base/core/containers/PointainerMap.h"
#include "base/expr/values/SymbolSource.h"
#include "control/CalibrationManager.h"
#include "control/DesiredPoseManager.h"
#include "scene/model/characters/Character.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class EffectorBase;
class Sensor;

// The character while it is simulated: the effectors and sensors that its
// stored records made for this run, in the order added, and its
// calibrations and desired poses by name. Every tick it runs each effector;
// a reset resets the effectors, then the sensors. Scripts reach the parts
// through the children "Effectors", "Sensors", "Calibrations" and
// "DesiredPoses". It refers to its effectors and sensors and never deletes
// them; it owns its calibrations and desired poses.
class RuntimeCharacter : public Character, public SymbolSource {
public:
    // The child names scripts use.
    static constexpr const char* kEffectorsName = "Effectors";
    static constexpr const char* kSensorsName = "Sensors";
    static constexpr const char* kCalibrationsName = "Calibrations";
    static constexpr const char* kDesiredPosesName = "DesiredPoses";
    // The kind words of a taken name.
    static constexpr const char* kEffectorKind = "Effector";
    static constexpr const char* kSensorKind = "Sensor";

    RuntimeCharacter();
    RuntimeCharacter(const RuntimeCharacter&) = delete;
    RuntimeCharacter& operator=(const RuntimeCharacter&) = delete;
    // Empties the collision sensors' body-pair cache first: it may name
    // sensors of this character.
    ~RuntimeCharacter() override;

    // "Effectors" and "Sensors" give the name maps, "Calibrations" and
    // "DesiredPoses" the managers; any other name null.
    SymbolSource* getChildSymbol(const std::string& name) override;

    // A taken name is refused before anything changes: the effector is
    // neither listed nor given the managers. An accepted one is given this
    // character's managers.
    void addEffector(const std::string& name, EffectorBase* effector) override;
    // As addEffector; the empty name is never taken and finds nothing.
    void addSensor(const std::string& name, Sensor* sensor) override;
    // Adds the sensor under the empty name and keeps it until this
    // character goes: for sensors that no stored record owns.
    void addOwnedSensor(std::unique_ptr<Sensor> sensor);
    void addCalibration(const std::string& name, std::unique_ptr<RuntimeCalibration>&& calibration) override;
    void addDesiredPose(const std::string& name, std::unique_ptr<RuntimeDesiredPose>&& pose) override;

    // Every effector's tick, in the order added.
    void updateEffectors() override;
    // Every effector, then every sensor, in the order added.
    void reset() override;

    const std::vector<EffectorBase*>& getEffectors() const { return m_effectors; }
    const std::vector<Sensor*>& getSensors() const { return m_sensors; }
    CalibrationManager& getCalibrationManager() { return m_calibrations; }
    DesiredPoseManager& getDesiredPoseManager() { return m_desiredPoses; }

private:
    using EffectorMap = std::map<std::string, EffectorBase*>;
    using SensorMap = std::map<std::string, Sensor*>;

    // Destroyed from the bottom up: the name maps, the child symbols over
    // them, the desired poses, the calibrations, the lists, and last the
    // sensors this character owns.
    std::vector<std::unique_ptr<Sensor>> m_ownedSensors;
    std::vector<Sensor*> m_sensors;
    std::vector<EffectorBase*> m_effectors;
    CalibrationManager m_calibrations;
    DesiredPoseManager m_desiredPoses;
    PointainerMap<std::string, SymbolSource> m_childSymbols;
    EffectorMap m_effectorsByName;
    SensorMap m_sensorsByName;
};
