#pragma once

#include "base/expr/values/SymbolSource.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "scene/model/characters/RuntimeEffector.h"

#include <string>

class CalibrationManager;
class DesiredPoseManager;
class EffectorClient;

namespace QXData {
class EffectorBaseData;
}

// A run-time effector: a character's drive on a degree of freedom of one of
// its joints, or a group of such drives. Its character runs it once every
// physics tick and resets it with the run; it takes gains and targets from
// the character's calibrations and desired poses by the index the run gave
// it. Scripts reach it under its joint's name.
class EffectorBase : public SymbolSource, public RuntimeEffector {
public:
    // Publishes the script names of every effector class, this one first.
    // Once per process, from the library's registration.
    static void registerBindings();

    // Takes the degree and the settings of the stored effector; a stored
    // record of another kind throws std::bad_cast.
    virtual void initFromData(const QXData::EffectorBaseData& stored) = 0;
    virtual bool isActive() const = 0;
    // The desired value the present pose gives, in raw form in x.
    virtual void getPoseRawDesired(QX::Vector4& out);
    // Gains from the named calibration of the character; a calibration that
    // is missing, or has no entry for this effector, changes nothing.
    void setCalibration(const std::string& name) override = 0;
    // Target from the named desired pose of the character; a missing pose
    // or entry throws NotFoundException and changes nothing.
    virtual void setDesiredPose(const std::string& name) = 0;
    // An inactive effector still drives, with no force.
    virtual void setActive(bool active) = 0;
    // Back to the loaded settings, holding the current pose.
    virtual void reset() = 0;
    virtual void setRawDesiredPoseRotation(const QX::Vector4& rotation);
    // The scale and velocity operations of skeletal drives.
    virtual void setRawDesiredPoseAngVelocity(const QX::Vector4& velocity);
    virtual void setCalibrationScale(float scale);
    virtual void setForceLimitScale(float scale);
    virtual void setDampingScale(float scale);
    virtual void setStiffnessScale(float scale);
    virtual void scaleForceCap(float factor);
    virtual void scaleGradientCap(float factor);
    virtual void scaleGradient(float factor);
    // The force cap, the gradient cap and the gradient by the same factor.
    virtual void scaleCalibration(float factor);
    // The per-tick drive.
    virtual void tick() = 0;
    // Bounds the force cap from above by the limit, and from below by 0.
    virtual void clampCalibration(float limit);
    // The raw desired value that a joint transform gives, in x; nothing is
    // kept.
    virtual void getRawDesiredForTransform(QX::Vector4& out, const QX::Matrix4& transform) = 0;
    // A hook no effector kind uses.
    virtual void hook();

    // What the joint applied in the last step; only hinges report it, so
    // on other joints the last value stays. Without a joint (a group):
    // zero, and setEnabled does nothing.
    const QX::Vector3& getForce();
    const QX::Vector3& getTorque();
    float getTorqueZ();
    // Switches the joint's constraint on or off; the active flag stays.
    void setEnabled(bool enabled);

    // The joint driven; not owned.
    EffectorClient* getClient() const { return m_client; }
    void setClient(EffectorClient* client) { m_client = client; }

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

    // The joint, so that an effector's full name follows its joint's.
    SymbolSource* getParent(bool withinScope) override;

protected:
    EffectorBase() = default;
    EffectorBase(const EffectorBase&) = default;
    EffectorBase& operator=(const EffectorBase&) = default;

private:
    EffectorClient* m_client = nullptr;
    int m_index = 0;
    CalibrationManager* m_calibrations = nullptr;
    DesiredPoseManager* m_desiredPoses = nullptr;
    QX::Vector3 m_force;
    QX::Vector3 m_torque;
};
