/*
 * Lets a test watch what scene code does to a runtime body. While a RecordingBodyCreator exists it
 * is the installed RuntimeBodyCreator, so bodies made through it write to its `log`, after the
 * entry for their own creation and in call order. A test reaches the newest body through `last`,
 * fills `reply` to steer what reads return, and compares the log lines afterwards. What a setter
 * receives does not come back from the matching getter. Bodies keep a plain pointer to the log, so
 * they must be gone before the creator is.
 */
#pragma once

#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/tree/RuntimeBody.h"
#include "scene/nodes/bodies/RuntimeBodyCreator.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace nodetest {

// Uses default stream formatting, six significant digits without trailing zeros, so (1, 0, 0.5)
// becomes "1 0 0.5". Scalars in the log go through std::to_string instead and show six decimals,
// as in "setMass 2.000000"; expected strings must follow the form that applies.
inline std::string text(const QX::Vector3& v)
{
    std::ostringstream out;
    out << v[0] << ' ' << v[1] << ' ' << v[2];
    return out.str();
}

// A runtime body that writes every call it receives, with its arguments, to
// a log, and answers reads with the values a test puts in `reply`. Mass
// properties set by a shape are kept in `mass` and `inertia` (-1 until set).
class RecordingRuntimeBody : public RuntimeBody {
public:
    // Without a shared log the body writes to its own `ownLog`. With one, `ownLog` stays empty and
    // the entries of several bodies interleave in call order.
    explicit RecordingRuntimeBody(float density, std::vector<std::string>* sharedLog = nullptr)
        : density(density), m_log(sharedLog ? sharedLog : &ownLog)
    {
    }
    // The destructor body runs while the members still exist, so writing to `ownLog` is valid
    // here, but the entry then goes away with the body. Only a shared log, which must outlive the
    // body, lets a test read "destroyed".
    ~RecordingRuntimeBody() override { record("destroyed"); }

    float getDensity() const override { return density; }
    void setMass(float value) override
    {
        mass = value;
        record("setMass " + std::to_string(value));
    }
    void setDiagonalInertia(const QX::Vector3& diagonal) override
    {
        inertia = diagonal;
        record("setDiagonalInertia " + text(diagonal));
    }
    // Answers from `reply`, not from `mass`: after setMass(5), getMass still returns 0 unless the
    // test sets reply.mass.
    float getMass() const override { return reply.mass; }
    void makeImmovable() override { record("makeImmovable"); }
    void reinitialise(const QXData::InertialBodyData& source, const QX::Matrix4& transform) override
    {
        // Later getDensity calls answer with the new source's density.
        density = source.getDensity();
        // The position is read from row 3, columns 0 to 2, of the matrix. The parameter hides the
        // member `transform`, which keeps its value, so getTransform does not show the new
        // placement.
        record("reinitialise " + std::to_string(source.getDensity()) + " at "
               + text(QX::Vector3(transform(3, 0), transform(3, 1), transform(3, 2))));
    }

    QX::Vector3 getPosition() const override { return reply.position; }
    void setPosition(const QX::Vector3& position) override { record("setPosition " + text(position)); }
    QX::Matrix3 getRotation() const override { return QX::Matrix3(); }
    // The log tells that a rotation was set but not which one.
    void setRotation(const QX::Matrix3&) override { record("setRotation"); }
    // Hands out the member itself, so a caller can change it, and neither the access nor the
    // change is logged.
    QX::Matrix4& getTransform() override { return transform; }

    QX::Vector3 getLinearVelocity() const override { return reply.linearVelocity; }
    void setLinearVelocity(const QX::Vector3& v) override { record("setLinearVelocity " + text(v)); }
    QX::Vector3 getAngularVelocity() const override { return reply.angularVelocity; }
    void setAngularVelocity(const QX::Vector3& v) override { record("setAngularVelocity " + text(v)); }
    QX::Vector3 getLinearAcceleration() const override { return reply.linearAcceleration; }
    QX::Vector3 getAngularAcceleration() const override { return reply.angularAcceleration; }
    QX::Vector3 getForce() const override { return reply.force; }
    QX::Vector3 getTorque() const override { return reply.torque; }
    QX::Vector3 getVelocityAtPoint(const QX::Vector3& point) const override
    {
        // Adds the point to the linear velocity so that the result shows which point was asked
        // for: velocity (1, 0, 0) at point (0, 2, 0) gives (1, 2, 0). The angular velocity plays
        // no part.
        return QX::Vector3(reply.linearVelocity[0] + point[0], reply.linearVelocity[1] + point[1],
                           reply.linearVelocity[2] + point[2]);
    }
    void setVelocityFromTransforms(const QX::Matrix4&, const QX::Matrix4&, float period, float weight) override
    {
        // Only the period and the weight are logged, in that order; the two matrices are left out.
        record("setVelocityFromTransforms " + std::to_string(period) + " " + std::to_string(weight));
    }
    void applyImpulseViaVelocity(const QX::Vector3& v) override { record("applyImpulseViaVelocity " + text(v)); }
    void stop() override { record("stop"); }

    float getLinearVelocityDamping() const override { return reply.linearDamping; }
    void setLinearVelocityDamping(float d) override { record("setLinearVelocityDamping " + std::to_string(d)); }
    float getAngularVelocityDamping() const override { return reply.angularDamping; }
    void setAngularVelocityDamping(float d) override { record("setAngularVelocityDamping " + std::to_string(d)); }

    void addForce(const QX::Vector3& f) override { record("addForce " + text(f)); }
    void addForceAtPosition(const QX::Vector3& f, const QX::Vector3& p) override
    {
        record("addForceAtPosition " + text(f) + " at " + text(p));
    }
    void addImpulse(const QX::Vector3& i) override { record("addImpulse " + text(i)); }
    void addImpulseAtPosition(const QX::Vector3& i, const QX::Vector3& p) override
    {
        record("addImpulseAtPosition " + text(i) + " at " + text(p));
    }
    void addTorque(const QX::Vector3& t) override { record("addTorque " + text(t)); }
    void resetForcesAndImpulses() override { record("resetForcesAndImpulses"); }
    void enable() override { record("enable"); }
    void disable() override { record("disable"); }

    struct Reply {
        float mass = 0.0f;
        QX::Vector3 position;
        QX::Vector3 linearVelocity;
        QX::Vector3 angularVelocity;
        QX::Vector3 linearAcceleration;
        QX::Vector3 angularAcceleration;
        QX::Vector3 force;
        QX::Vector3 torque;
        float linearDamping = 0.0f;
        float angularDamping = 0.0f;
    };

    float density;
    float mass = -1.0f;
    QX::Vector3 inertia{-1.0f, -1.0f, -1.0f};
    QX::Matrix4 transform;
    Reply reply;
    std::vector<std::string> ownLog;

private:
    void record(const std::string& line) { m_log->push_back(line); }

    // Not owned; points at `ownLog` or at the caller's log for the body's whole life.
    std::vector<std::string>* m_log;
};

// Makes recording bodies that write to `log`; installed for its lifetime.
class RecordingBodyCreator : public RuntimeBodyCreator {
public:
    // The earlier creator is read in the initialiser list, before this one takes its place in the
    // body. Nested creators must end in reverse order of construction for the right one to come
    // back.
    RecordingBodyCreator() : m_previous(RuntimeBodyCreator::getInstance()) { RuntimeBodyCreator::setInstance(this); }
    // The creator installed before comes back: a physics layer that the
    // process installed once must outlive a test's own.
    ~RecordingBodyCreator() override { RuntimeBodyCreator::setInstance(m_previous); }
    // A copy would put the earlier creator back when it ended, while the original was still meant
    // to be installed.
    RecordingBodyCreator(const RecordingBodyCreator&) = delete;
    RecordingBodyCreator& operator=(const RecordingBodyCreator&) = delete;

    std::unique_ptr<RuntimeBody> create(const QXData::InertialBodyData& source,
                                        const QX::Matrix4& transform) override
    {
        // Logged before the body is constructed, so this entry precedes whatever the body writes.
        // The matrix is used only for this line and is not stored in the body.
        log.push_back("create " + std::to_string(source.getDensity()) + " at "
                      + text(QX::Vector3(transform(3, 0), transform(3, 1), transform(3, 2))));
        auto body = std::make_unique<RecordingRuntimeBody>(source.getDensity(), &log);
        // Not cleared when that body is destroyed, so use it only while its owner keeps the body.
        last = body.get();
        return body;
    }

    std::vector<std::string> log;
    // The body made last; owned by the inertial body.
    RecordingRuntimeBody* last = nullptr;
private:
    RuntimeBodyCreator* m_previous;
};

} // namespace nodetest
