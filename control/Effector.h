#pragma once

#include "base/core/containers/ClassFactory.h"
#include "control/EffectorBase.h"
#include "control/EffectorParameters.h"

// The plain effector: each tick it turns the error between the joint's
// actual value on its degree and the desired value into a capped drive
// velocity, and hands the joint that velocity, the desired position and its
// force cap (none while inactive). The desired value has a raw form in
// [-1, +1] spread over the degree's limit window and a scaled form in joint
// units.
class Effector : public EffectorBase {
public:
    // The limit window keeps this far inside the joint's limits.
    static constexpr float kLimitMargin = 0.001f;
    // The raw form's range.
    static constexpr float kRawLowest = -1.0f;
    static constexpr float kRawHighest = 1.0f;

    // Publishes "ForceCap", "Gradient" and the other names of this class,
    // then those of the memory kind; called by EffectorBase::registerBindings.
    static void registerBindings();

    Effector() = default;
    // Every member, the joint, the index and the managers included.
    Effector(const Effector&) = default;
    Effector& operator=(const Effector&) = default;

    // The stored record must be a QXData::EffectorData. The desired value
    // is left for the first reset.
    void initFromData(const QXData::EffectorBaseData& stored) override;
    bool isActive() const override { return m_settings.m_isActive; }
    void getPoseRawDesired(QX::Vector4& out) override;
    void setCalibration(const std::string& name) override;
    void setDesiredPose(const std::string& name) override;
    void setActive(bool active) override { m_settings.m_isActive = active; }
    // The loaded settings, with the current pose as the desired value; then
    // one tick.
    void reset() override;
    void setRawDesiredPoseRotation(const QX::Vector4& rotation) override;
    void scaleForceCap(float factor) override;
    void scaleGradientCap(float factor) override;
    void scaleGradient(float factor) override;
    void scaleCalibration(float factor) override;
    void tick() override { update(); }
    void clampCalibration(float limit) override;
    // The transform's first static X-Y-Z Euler angle, negated, in raw form.
    void getRawDesiredForTransform(QX::Vector4& out, const QX::Matrix4& transform) override;

    // The per-tick drive: runs driveJoint.
    void update() { driveJoint(); }
    // The drive of one tick: the capped velocity towards the desired value,
    // the desired value itself and the force cap (none while inactive).
    virtual void driveJoint();

    float getGradient() const { return m_settings.m_gradient; }
    float getGradientCap() const { return m_settings.m_gradientCap; }
    float getForceBaseCap() const { return m_settings.m_baseForceCap; }
    void setGradient(float gradient) { m_settings.m_gradient = gradient; }
    void setGradientCap(float cap) { m_settings.m_gradientCap = cap; }
    void setBaseForceCap(float cap) { m_settings.m_baseForceCap = cap; }

    float getRawDesiredDisplacement() const { return m_settings.m_rawDesiredDisplacement; }
    // Only joints that clamp (hinges) keep the value within [-1, +1]; on
    // others the desired value may leave the limit window.
    void setRawDesiredDisplacement(float raw);
    float getScaledDesiredDisplacement() const { return m_desiredDisplacement; }
    // Clamped into the limit window.
    void setScaledDesiredDisplacement(float displacement);
    float getPoseRawDesiredDisplacement();
    // Places the desired value velocity / gradient beyond the actual one,
    // so that the next update drives at that velocity. A zero gradient
    // leaves everything as it is.
    void setDesiredVelocity(float velocity);

    // The last error, actual minus desired.
    float getError() const { return m_error; }
    unsigned getDof() const { return m_dof; }
    void setDof(unsigned dof) { m_dof = dof; }
    const EffectorParameters& getInitialSettings() const { return m_initialSettings; }
    const EffectorParameters& getSettings() const { return m_settings; }

protected:
    EffectorParameters& settings() { return m_settings; }
    void setError(float error) { m_error = error; }

    // Reads the driven degree, keeps actual minus desired as the last error
    // and sends the velocity -gradient * error, cut to the gradient cap
    // either way (not-a-number passes); returns the error.
    float commandVelocity(EffectorClient& joint);
    // The force cap while active, none while inactive; then the joint takes
    // the drive.
    void applyForceCap(EffectorClient& joint, double forceCap);

private:
    // The degree's limits drawn in by the margin, read anew each time.
    struct Window {
        float lo;
        float hi;
        float span() const { return hi - lo; }
        float clamped(float value) const;
        // The raw form of a value inside the window; the centre (0) when
        // the window has no span.
        float toRaw(float value) const;
    };
    Window getWindow() const;

    float m_desiredDisplacement = 0.0f;
    float m_error = 0.0f;
    unsigned m_dof = 0;
    EffectorParameters m_initialSettings;
    EffectorParameters m_settings;
};

// The kinds made by name: "WithMemory" and "WithModes". Plain effectors are
// made directly by their stored records.
template <>
void ClassFactory<Effector>::registerKinds();
