#pragma once

#include <string>

// What a stored character needs of the run-time effector that one of its
// stored effectors makes while the character is simulated. The control
// library implements it.
class RuntimeEffector {
public:
    virtual ~RuntimeEffector() = default;

    // Switches the effector to the calibration of that name of its
    // character.
    virtual void setCalibration(const std::string& calibrationName) = 0;
};
