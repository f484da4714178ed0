#pragma once

#include "base/expr/values/SymbolSource.h"

class CalibrationManager;
class DesiredPoseManager;

// A run-time effector: a character's drive on a degree of freedom of one of
// its joints, or a group of such drives. Its character runs it once every
// physics tick and resets it with the run; it takes gains and targets from
// the character's calibrations and desired poses by the index the run gave
// it.
class EffectorBase : public SymbolSource {
public:
    // The per-tick drive.
    virtual void tick() = 0;
    // Back to the loaded settings, holding the current pose.
    virtual void reset() = 0;

    // The effector's number within its character, the key of its entries
    // in calibrations and desired poses.
    int getIndex() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    // The managers of the character that took the effector; null before.
    CalibrationManager* getCalibrationManager() const { return m_calibrations; }
    DesiredPoseManager* getDesiredPoseManager() const { return m_desiredPoses; }
    void setManagers(CalibrationManager& calibrations, DesiredPoseManager& desiredPoses)
    {
        m_calibrations = &calibrations;
        m_desiredPoses = &desiredPoses;
    }

protected:
    EffectorBase() = default;
    EffectorBase(const EffectorBase&) = default;
    EffectorBase& operator=(const EffectorBase&) = default;

private:
    int m_index = 0;
    CalibrationManager* m_calibrations = nullptr;
    DesiredPoseManager* m_desiredPoses = nullptr;
};
