#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "control/EffectorBase.h"
#include "control/SkeletalDriveSettings.h"

#include <string>

namespace QXData {
class CalibrationVariables;
}

// The run-time effector of a skeletal joint: every physics tick it hands the
// joint's linear and angular drives their modes, gains and targets. Targets
// come in plain, quaternion, twist-swing and normalised forms; the angles
// and angular velocity in the joint's raw form or its user form. Computed
// readings return a buffer of their own, valid until the same getter runs
// again.
class EffectorSkeletal : public EffectorBase {
public:
    // The calibration that the scale setters scale.
    static constexpr const char* kNormalCalibration = "Normal";
    // The angular drive mode that a raw desired pose rotation or angular
    // velocity switches on.
    static constexpr int kRawPoseDriveMode = DriveMode::kPosAndVelFl;

    // Publishes the script names; once per process, after EffectorBase's.
    static void registerSymbols();

    // The stored record must be a QXData::EffectorSkeletalData (else
    // std::bad_cast); its settings become the starting and current ones and
    // the delay starts.
    void initFromData(const QXData::EffectorBaseData& stored) override;
    bool isActive() const override { return m_settings.active; }
    // The actual rotation as a quaternion.
    void getPoseRawDesired(QX::Vector4& out) override;
    // The nine gains of the calibration's entry, then its time delay, which
    // restarts; none changes nothing.
    void setCalibration(const std::string& name) override;
    // The pose's quaternion for this effector as the desired rotation.
    void setDesiredPose(const std::string& name) override;
    void setActive(bool active) override { m_settings.active = active; }
    // Back to the starting settings, desiring the joint's present raw angles,
    // and one drive.
    void reset() override;
    // Angular mode rawPoseDriveMode and the rotation as raw angles.
    void setRawDesiredPoseRotation(const QX::Vector4& rotation) override;
    // Angular mode rawPoseDriveMode only; the velocity is not used.
    void setRawDesiredPoseAngVelocity(const QX::Vector4& velocity) override;
    // Gains of the "Normal" entry times the scale, looked up at each call;
    // without the entry nothing changes.
    void setCalibrationScale(float scale) override;
    void setForceLimitScale(float scale) override;
    void setDampingScale(float scale) override;
    void setStiffnessScale(float scale) override;
    void scaleForceCap(float) override {}
    void scaleGradientCap(float) override {}
    void scaleGradient(float) override {}
    // The nine current gains by the factor; the time delay stays.
    void scaleCalibration(float factor) override;
    void tick() override { update(); }
    void clampCalibration(float) override {}
    void getRawDesiredForTransform(QX::Vector4& out, const QX::Matrix4& transform) override
    {
        getPoseValue(out, transform);
    }

    // The per-tick drive: silent until the start delay has run out, then
    // modes, gains and targets to the joint.
    void update();
    // The quaternion of the transform's rotation.
    void getPoseValue(QX::Vector4& out, const QX::Matrix4& transform) const;

    // Settings, unclamped.
    float getLinearStiffness() const { return m_settings.linearStiffness; }
    void setLinearStiffness(float value) { m_settings.linearStiffness = value; }
    float getLinearDamping() const { return m_settings.linearDamping; }
    void setLinearDamping(float value) { m_settings.linearDamping = value; }
    float getLinearForceLimit() const { return m_settings.linearForceLimit; }
    void setLinearForceLimit(float value) { m_settings.linearForceLimit = value; }
    float getSwingStiffness() const { return m_settings.swingStiffness; }
    void setSwingStiffness(float value) { m_settings.swingStiffness = value; }
    float getSwingDamping() const { return m_settings.swingDamping; }
    void setSwingDamping(float value) { m_settings.swingDamping = value; }
    float getSwingForceLimit() const { return m_settings.swingForceLimit; }
    void setSwingForceLimit(float value) { m_settings.swingForceLimit = value; }
    float getTwistStiffness() const { return m_settings.twistStiffness; }
    void setTwistStiffness(float value) { m_settings.twistStiffness = value; }
    float getTwistDamping() const { return m_settings.twistDamping; }
    void setTwistDamping(float value) { m_settings.twistDamping = value; }
    float getTwistForceLimit() const { return m_settings.twistForceLimit; }
    void setTwistForceLimit(float value) { m_settings.twistForceLimit = value; }
    int getLinearDriveMode() const { return m_settings.linearDriveMode; }
    void setLinearDriveMode(int mode) { m_settings.linearDriveMode = mode; }
    int getAngularDriveMode() const { return m_settings.angularDriveMode; }
    void setAngularDriveMode(int mode) { m_settings.angularDriveMode = mode; }
    float getTimeDelay() const { return m_settings.timeDelay; }
    // Restarts the delay, counted in steps of the present physics time step.
    void setTimeDelay(float delay);

    // Desired position, relative to the joint's linear limit radius in the
    // normalised forms; the setter keeps only the direction.
    const QX::Vector3& getDesiredPosition() const { return m_settings.desiredPosition; }
    void setDesiredPosition(const QX::Vector3& position) { m_settings.desiredPosition = position; }
    const QX::Vector3& getDesiredLinearVelocity() const { return m_settings.desiredLinearVelocity; }
    void setDesiredLinearVelocity(const QX::Vector3& velocity) { m_settings.desiredLinearVelocity = velocity; }
    void setDesiredPositionNormalized(const QX::Vector3& direction);
    const QX::Vector3& getDesiredPositionNormalized();

    // Desired orientation. The plain setters mark the angles user form, the
    // raw one raw form; the normalised setter keeps the mark.
    const QX::Vector3& getDesiredTwistAndSwingAngle() const { return m_settings.desiredTwistAndSwingAngle; }
    void setDesiredTwistAndSwingAngle(const QX::Vector3& angles);
    void setDesiredTwistAndSwingAngleRaw(const QX::Vector3& angles);
    const QX::Vector4& getDesiredQuat();
    void setDesiredQuat(const QX::Vector4& quat);
    const QX::Vector3& getDesiredTwistAndSwing();
    void setDesiredTwistAndSwing(const QX::Vector3& twistSwing);
    // Each component clamped to [-1, 1] and spread over the joint's limit
    // sizes less its normalisation offsets.
    void setDesiredTwistAndSwingNormalized(const QX::Vector3& values);
    const QX::Vector3& getDesiredTwistAndSwingNormalized();

    // Desired angular velocity, user or raw form.
    const QX::Vector3& getDesiredTwistAndSwingVelocity() const { return m_settings.desiredTwistAndSwingVelocity; }
    void setDesiredTwistAndSwingVelocity(const QX::Vector3& velocity);
    void setDesiredTwistAndSwingVelocityRaw(const QX::Vector3& velocity);

    // What the joint reports at the call.
    const QX::Vector3& getActualTwistAndSwingAngle();
    const QX::Vector3& getActualTwistAndSwingAngleRaw();
    const QX::Vector3& getActualTwistAndSwingNormalized();
    const QX::Vector3& getActualPosition();
    const QX::Vector3& getActualLinearVelocity();
    const QX::Vector4& getActualQuat();
    const QX::Vector3& getActualTwistAndSwing();

    const SkeletalDriveSettings& getInitialSettings() const { return m_initialSettings; }
    const SkeletalDriveSettings& getSettings() const { return m_settings; }

private:
    // The "Normal" entry for this effector, or null.
    const QXData::CalibrationVariables* findNormalEntry() const;

    SkeletalDriveSettings m_initialSettings;
    SkeletalDriveSettings m_settings;
    bool m_desiredAnglesRaw = false;
    bool m_desiredVelocityRaw = false;
    QX::Vector4 m_actualQuat;
    QX::Vector3 m_actualTwistAndSwing;
    QX::Vector3 m_actualAngles;
    QX::Vector3 m_actualNormalized;
    QX::Vector3 m_actualPosition;
    QX::Vector3 m_actualLinearVelocity;
    QX::Vector3 m_desiredPositionNormalized;
    QX::Vector3 m_desiredTwistAndSwing;
    QX::Vector4 m_desiredQuat;
    QX::Vector3 m_desiredNormalized;
    float m_elapsedTime = 0.0f;
    float m_timeStep = 0.0f;
};
