#pragma once

#include <memory>
#include <string>

class EffectorBase;
class RuntimeCalibration;
class RuntimeDesiredPose;
class Sensor;

// The run-time counterpart of a stored character while it is simulated. The
// character control library implements it; the stored character owns it and
// passes resets and the effectors' updates down to it.
class Character {
public:
    virtual ~Character() = default;

    // Back to the state in which the character was incarnated.
    virtual void reset() = 0;
    // Runs every effector's per-tick update once.
    virtual void updateEffectors() = 0;

    // What incarnation hands over. The run-time sensors and effectors stay
    // their stored records' own: the character only refers to them. A taken
    // name throws DuplicateNameException ("Sensor", "Effector"); sensors
    // added under the empty name are kept but found by no name.
    // Calibrations and desired poses are handed over for good: the
    // character owns them from the call on and frees one it refuses.
    // The defaults keep nothing, for characters that only run and reset.
    virtual void addSensor(const std::string& name, Sensor* sensor);
    virtual void addEffector(const std::string& name, EffectorBase* effector);
    virtual void addCalibration(const std::string& name, std::unique_ptr<RuntimeCalibration>&& calibration);
    virtual void addDesiredPose(const std::string& name, std::unique_ptr<RuntimeDesiredPose>&& pose);
};
