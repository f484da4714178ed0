/*
 * Stands in for a joint when effectors are tested without a simulation. A test fills the public
 * fields with the readings it wants returned, lets an effector work on the joint, and then reads
 * back what the effector asked for. Calls on single degrees of freedom go to one log with their
 * numbers in a parallel list, while the skeletal drive calls go to a log of their own as full
 * text. The order of entries is the order of the calls, so tests can check sequence as well as
 * content.
 */
#pragma once

#include "base/expr/values/SymbolSource.h"
#include "physics/sim/EffectorClient.h"

#include <sstream>
#include <string>
#include <vector>

namespace controltest {

// A joint that effectors drive in tests: scripted actual values and limits,
// clamping like a hinge or not at all, and a log of what it was told.
class RecordingJoint : public EffectorClient, public SymbolSource {
public:
    // Without arguments the joint clamps and reports limits of -1 and 1 for whichever degree is
    // asked.
    explicit RecordingJoint(bool clamps = true, float lower = -1.0f, float upper = 1.0f)
        : m_clamps(clamps), m_lower(lower), m_upper(upper)
    {
    }

    void applyDrive() override { calls.push_back("applyDrive"); }
    void releaseDrive() override { calls.push_back("releaseDrive"); }
    void setDofMaxForce(unsigned degree, double force) override { log("maxForce", degree, force); }
    void setDofDesiredVelocity(unsigned degree, double velocity) override { log("velocity", degree, velocity); }
    void setDofDesiredPosition(unsigned degree, double position) override { log("position", degree, position); }
    void enable() override { calls.push_back("enable"); }
    void disable() override { calls.push_back("disable"); }
    // The degree indexes a six-element array unchecked, so it must lie in 0 to 5.
    float getActual(unsigned degree) override { return actual[degree]; }
    void getTorque(QX::Vector3& out) override
    {
        // With reportsForces off the caller's vector stays untouched, so the caller sees whatever
        // it put there before the call.
        if (reportsForces)
            out = torque;
    }
    void getForce(QX::Vector3& out) override
    {
        if (reportsForces)
            out = force;
    }
    // Works with the limits passed in, not with the joint's own: 1.5 between -1 and 1 becomes 1,
    // and -3 becomes -1. A joint built with clamps false leaves the value as it is.
    void clamp(float& value, float lower, float upper) override
    {
        if (!m_clamps)
            return;
        value = value < lower ? lower : value > upper ? upper : value;
    }
    float getUpperLimit(unsigned) override { return m_upper; }
    float getLowerLimit(unsigned) override { return m_lower; }
    // The maximum force vectors leave no trace in either log, so a test cannot observe these two
    // calls here.
    void setLinearMaxForces(const QX::Vector3&) override {}
    void setAngularMaxForces(const QX::Vector3&) override {}

    const std::string& getName() override { return m_name; }

    // The skeletal block: scripted readings and limits, and every drive call
    // logged with its values ("linearEnum 3", "twistAndSwing 0.1 0 0 raw").
    void getActualTwistAndSwingAngle(QX::Vector3& angles, bool raw) override
    {
        // Raw and user angles are scripted apart, which lets a test tell which form the effector
        // asked for.
        angles = raw ? rawAngles : userAngles;
    }
    void getActualTwistAndSwingNormalized(QX::Vector3& values) override { values = normalizedAngles; }
    void getActualPosition(QX::Vector3& position) override { position = linearPosition; }
    void getActualLinearVelocity(QX::Vector3& velocity) override { velocity = linearVelocity; }
    void getTwistAndSwingOffset(QX::Vector3& offset) override { offset = offsets; }
    void getHardLimitAngles(QX::Vector3& angles) override { angles = limitSizes; }
    void getHardLimitRadius(float& radius) override { radius = limitRadius; }
    void setDriveAngularEnum(int mode) override { record("angularEnum", mode); }
    void setDriveLinearEnum(int mode) override { record("linearEnum", mode); }
    void setDriveLinearStiffness(float value) override { record("linearStiffness", value); }
    void setDriveLinearDamping(float value) override { record("linearDamping", value); }
    void setDriveLinearForceLimit(float value) override { record("linearForceLimit", value); }
    void setDriveSwingStiffness(float value) override { record("swingStiffness", value); }
    void setDriveSwingDamping(float value) override { record("swingDamping", value); }
    void setDriveSwingForceLimit(float value) override { record("swingForceLimit", value); }
    void setDriveTwistStiffness(float value) override { record("twistStiffness", value); }
    void setDriveTwistDamping(float value) override { record("twistDamping", value); }
    void setDriveTwistForceLimit(float value) override { record("twistForceLimit", value); }
    void setDriveTwistAndSwing(const QX::Vector3& target, bool raw) override
    {
        // The suffix keeps the form visible in the log: a target of (0.1, 0, 0) with raw false
        // reads "twistAndSwing 0.1 0 0 user".
        record("twistAndSwing", target, raw ? " raw" : " user");
    }
    // Linear targets have no raw or user form, so their entries end after the third number.
    void setDriveLinearPosition(const QX::Vector3& target) override { record("linearPosition", target, ""); }
    void setDriveLinearVel(const QX::Vector3& velocity) override { record("linearVelocity", velocity, ""); }
    void setDriveTwistAndSwingVel(const QX::Vector3& velocity, bool raw) override
    {
        record("twistAndSwingVelocity", velocity, raw ? " raw" : " user");
    }

    float actual[6] = {0, 0, 0, 0, 0, 0};
    bool reportsForces = false;
    QX::Vector3 force{1.0f, 2.0f, 3.0f};
    QX::Vector3 torque{4.0f, 5.0f, 6.0f};
    // "applyDrive", "velocity 3" (the call and its degree) and the like.
    std::vector<std::string> calls;
    // The raw numbers of each drive call, in order.
    std::vector<double> values;

    QX::Vector3 rawAngles;
    QX::Vector3 userAngles;
    QX::Vector3 normalizedAngles;
    QX::Vector3 linearPosition;
    QX::Vector3 linearVelocity;
    QX::Vector3 offsets;
    QX::Vector3 limitSizes;
    float limitRadius = 0.0f;
    // Holds the skeletal drive calls only; enable, disable, applyDrive and releaseDrive go to
    // calls instead.
    std::vector<std::string> drive;

private:
    template <typename T>
    void record(const char* what, T value)
    {
        // Default stream formatting gives six significant digits, so 0.1f is logged as "0.1" and
        // expected texts can be written plainly.
        std::ostringstream text;
        text << what << ' ' << value;
        drive.push_back(text.str());
    }
    void record(const char* what, const QX::Vector3& v, const char* form)
    {
        std::ostringstream text;
        text << what << ' ' << v[0] << ' ' << v[1] << ' ' << v[2] << form;
        drive.push_back(text.str());
    }

    // Splits a call in two: setDofDesiredVelocity(3, 0.5) adds "velocity 3" to calls and 0.5 to
    // values. Entries such as "applyDrive" add no value, so an index into calls need not match the
    // same index in values.
    void log(const char* what, unsigned degree, double value)
    {
        std::ostringstream text;
        text << what << ' ' << degree;
        calls.push_back(text.str());
        values.push_back(value);
    }

    bool m_clamps;
    float m_lower;
    float m_upper;
    std::string m_name = "Knee";
};

} // namespace controltest
