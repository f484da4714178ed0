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
    float getActual(unsigned degree) override { return actual[degree]; }
    void getTorque(QX::Vector3& out) override
    {
        if (reportsForces)
            out = torque;
    }
    void getForce(QX::Vector3& out) override
    {
        if (reportsForces)
            out = force;
    }
    void clamp(float& value, float lower, float upper) override
    {
        if (!m_clamps)
            return;
        value = value < lower ? lower : value > upper ? upper : value;
    }
    float getUpperLimit(unsigned) override { return m_upper; }
    float getLowerLimit(unsigned) override { return m_lower; }
    void setLinearMaxForces(const QX::Vector3&) override {}
    void setAngularMaxForces(const QX::Vector3&) override {}

    const std::string& getName() override { return m_name; }

    float actual[6] = {0, 0, 0, 0, 0, 0};
    bool reportsForces = false;
    QX::Vector3 force{1.0f, 2.0f, 3.0f};
    QX::Vector3 torque{4.0f, 5.0f, 6.0f};
    // "applyDrive", "velocity 3" (the call and its degree) and the like.
    std::vector<std::string> calls;
    // The raw numbers of each drive call, in order.
    std::vector<double> values;

private:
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
