/*
 * Holds the state of a rigid body and passes changes on to the world's physics backend as small op
 * values. The checked setters refuse bad input with a warning and leave the body as it was;
 * otherwise they store the value first and send the op after. Forces, torques and impulses add up
 * between steps. A step is bracketed by beginStep, which turns the sums into the step's force and
 * torque, and endStep, which empties the sums and takes over the new velocities. The pose may live
 * in storage owned by the caller, so writes to it go through m_transform and are followed by
 * poseChanged.
 */
#include "platform/physics/RigidBody.h"

#include "platform/physics/Backend.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMessages.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform::physics {
namespace {

bool positiveFinite(float v) { return std::isfinite(v) && v > 0; }

// The comparison comes before the cast because converting a double beyond float's range is
// undefined. NaN fails the comparison and stays NaN, so setInertia still refuses it.
float clampToLargest(double v) { return v >= kLargestFloat ? kLargestFloat : static_cast<float>(v); }

// Values that are not numbers would reach the dynamics and end in its
// assertions; they are refused here.
bool accept(bool ok, const char* what)
{
    if (!ok)
        reportMessage(MessageLevel::Warning, std::string("refused body ") + what + ": not finite numbers");
    return ok;
}

// Callers update the body's fields first, so the backend receives a body that already holds the
// new values.
void apply(RigidBody& body, const BodyOp& op) { body.world().backend().applyBody(body, op); }

} // namespace

RigidBody::RigidBody(DynamicsWorld& world) : m_world(world) {}

static_assert(alignof(RigidBody) == 64, "a body starts on a cache line");

void RigidBody::enable()
{
    m_enabled = true;
    apply(*this, bodyop::Enable{});
}

void RigidBody::disable()
{
    m_enabled = false;
    apply(*this, bodyop::Disable{});
}

void RigidBody::setSortKey(int key)
{
    m_sortKey = key;
    apply(*this, bodyop::SortKey{key});
}

void RigidBody::setTransform(const Matrix4& t)
{
    if (!accept(isPlacement(t), "transform"))
        return;
    *m_transform = t;
    poseChanged();
    apply(*this, bodyop::Transform{t});
}

// Moves the pose to the caller's storage, or back into the body when pose is null, in which case
// copy is ignored. The values carry over, so no op is sent. The old storage must still be readable
// during this call, and the new pointers must stay valid until the next one.
void RigidBody::keepPoseIn(Matrix4* pose, float* copy)
{
    Matrix4* next = pose ? pose : &m_ownTransform;
    if (next != m_transform)
        *next = *m_transform;
    m_transform = next;
    m_poseCopy = pose ? copy : nullptr;
    poseChanged();
}

// Call this after writing the pose, since the copy is taken from m_transform as it stands.
void RigidBody::poseChanged()
{
    ++m_poseVersion;
    if (m_poseCopy)
        std::memcpy(m_poseCopy, m_transform->m, sizeof(m_transform->m));
}

void RigidBody::setPosition(Vec3 p)
{
    if (!accept(isFinite(p), "position"))
        return;
    m_transform->setRow(3, p);
    poseChanged();
    apply(*this, bodyop::Position{p});
}

// Row by row: element (1, 2) lands in r[1 * 3 + 2], which is r[5].
std::array<float, 9> RigidBody::rotation() const
{
    std::array<float, 9> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = m_transform->at(i, j);
    return r;
}

void RigidBody::setRotation(const std::array<float, 9>& r)
{
    // The candidate is tested in a scratch matrix so that a refused rotation leaves the current
    // pose untouched.
    Matrix4 check;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            check.at(i, j) = r[i * 3 + j];
    if (!accept(isPlacement(check), "rotation"))
        return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_transform->at(i, j) = r[i * 3 + j];
    poseChanged();
    apply(*this, bodyop::Rotation{r});
}

void RigidBody::setLinearVelocity(Vec3 v)
{
    if (!accept(isFinite(v), "setLinearVelocity"))
        return;
    m_linearVelocity = v;
    apply(*this, bodyop::LinearVelocity{v});
}

void RigidBody::setAngularVelocity(Vec3 v)
{
    if (!accept(isFinite(v), "setAngularVelocity"))
        return;
    m_angularVelocity = v;
    apply(*this, bodyop::AngularVelocity{v});
}

// Spin adds the cross product with the offset from the body's position: angular (0, 0, 2) at
// offset (1, 0, 0) adds (0, 2, 0).
Vec3 RigidBody::velocityAtPoint(Vec3 p) const
{
    return m_linearVelocity + cross(m_angularVelocity, p - position());
}

void RigidBody::setLinearDamping(float c)
{
    m_linearDamping = c;
    apply(*this, bodyop::LinearDamping{c});
}

void RigidBody::setAngularDamping(float c)
{
    m_angularDamping = c;
    apply(*this, bodyop::AngularDamping{c});
}

void RigidBody::setMass(float mass)
{
    if (!positiveFinite(mass)) {
        reportMessage(MessageLevel::Warning, "refused body mass " + numberText(mass) + ": not a positive number");
        return;
    }
    if (mass < kSmallestMass) {
        reportMessage(MessageLevel::Warning,
                      "refused body mass " + numberText(mass) + ": less than " + numberText(kSmallestMass));
        return;
    }
    // The largest finite float stands for an immovable body. Infinity never gets here, having been
    // refused above.
    if (mass >= kLargestFloat) {
        makeImmovable();
        return;
    }
    m_mass = mass;
    // An accepted mass makes an immovable body movable again; a refused one does not.
    m_immovable = false;
    apply(*this, bodyop::Mass{mass});
}

void RigidBody::setInertia(Vec3 d)
{
    const auto refuse = [d](const std::string& why) {
        reportMessage(MessageLevel::Warning, "refused body inertia (" + numberText(d.x) + ", " + numberText(d.y) +
                                                 ", " + numberText(d.z) + "): " + why);
    };
    if (!positiveFinite(d.x) || !positiveFinite(d.y) || !positiveFinite(d.z)) {
        refuse("not positive numbers");
        return;
    }
    if (std::min({d.x, d.y, d.z}) < kSmallestInertia) {
        refuse("less than " + numberText(kSmallestInertia));
        return;
    }
    m_inertia = d;
    apply(*this, bodyop::Inertia{d});
}

Vec3 RigidBody::sphereInertia(float mass, float radius)
{
    // Worked in double so that large products don't overflow before the clamp. Mass 10 and radius
    // 2 give 0.4 * 10 * 4 = 16 on each axis.
    float i = clampToLargest(0.4 * double(mass) * double(radius) * double(radius));
    return {i, i, i};
}

// Each axis uses the two sides across it: mass 12 with sides 1, 2, 3 gives (13, 10, 5).
Vec3 RigidBody::boxInertia(float mass, float a, float b, float c)
{
    double m = mass, a2 = double(a) * a, b2 = double(b) * b, c2 = double(c) * c;
    return {clampToLargest(m * (b2 + c2) / 12), clampToLargest(m * (a2 + c2) / 12), clampToLargest(m * (a2 + b2) / 12)};
}

void RigidBody::setSphereInertia(float mass, float radius) { setInertia(sphereInertia(mass, radius)); }

void RigidBody::setBoxInertia(float mass, float a, float b, float c) { setInertia(boxInertia(mass, a, b, c)); }

void RigidBody::setInertiaOptions(bool nonSpherical, bool gyroscopic)
{
    m_nonSpherical = nonSpherical;
    m_gyroscopic = gyroscopic;
    apply(*this, bodyop::InertiaOptions{nonSpherical, gyroscopic});
}

void RigidBody::makeImmovable()
{
    m_immovable = true;
    m_mass = kLargestFloat;
    apply(*this, bodyop::Immovable{});
}

void RigidBody::addForce(Vec3 f)
{
    if (!accept(isFinite(f), "addForce"))
        return;
    m_force = m_force + f;
    addedLoads();
    apply(*this, bodyop::AddForce{f});
}

void RigidBody::addTorque(Vec3 t)
{
    if (!accept(isFinite(t), "addTorque"))
        return;
    m_torque = m_torque + t;
    addedLoads();
    apply(*this, bodyop::AddTorque{t});
}

void RigidBody::addImpulse(Vec3 j)
{
    if (!accept(isFinite(j), "addImpulse"))
        return;
    m_impulse = m_impulse + j;
    addedLoads();
    apply(*this, bodyop::AddImpulse{j});
}

void RigidBody::addForceAtPoint(Vec3 f, Vec3 p)
{
    if (!accept(isFinite(f) && isFinite(p), "addForceAtPoint"))
        return;
    m_force = m_force + f;
    // The torque arm runs from the body's position at the time of the call, so moving the body
    // later does not change what was added.
    m_torque = m_torque + cross(p - position(), f);
    addedLoads();
    apply(*this, bodyop::AddForceAtPoint{f, p});
}

void RigidBody::addImpulseAtPoint(Vec3 j, Vec3 p)
{
    if (!accept(isFinite(j) && isFinite(p), "addImpulseAtPoint"))
        return;
    m_impulse = m_impulse + j;
    m_angularImpulse = m_angularImpulse + cross(p - position(), j);
    addedLoads();
    apply(*this, bodyop::AddImpulseAtPoint{j, p});
}

void RigidBody::clearAccumulators()
{
    m_force = m_torque = m_impulse = m_angularImpulse = Vec3{};
    m_lastForce = m_lastTorque = Vec3{};
    // Both flags may drop because the sums and the last step's values were zeroed just above.
    m_loaded = m_lastMayHoldLoads = false;
    apply(*this, bodyop::ClearAccumulators{});
}

void RigidBody::beginStep(float h)
{
    // Without loads both come to zeros, which they already hold unless the
    // last step had loads or overflowed: most bodies skip their lines.
    const bool overflows = !std::isfinite(1.0f / h);
    if (m_loaded || m_lastMayHoldLoads || overflows) {
        // An impulse counts as the force that delivers it over one step: 2 with h = 0.5 adds 4.
        m_lastForce = m_force + m_impulse * (1.0f / h);
        m_lastTorque = m_torque + m_angularImpulse * (1.0f / h);
        // Staying true after such a step makes the next one write again, which replaces the old
        // values even if no loads were added.
        m_lastMayHoldLoads = m_loaded || overflows;
    }
}

void RigidBody::endStep(float h, Vec3 linear, Vec3 angular)
{
    if (m_loaded) {
        m_force = m_torque = m_impulse = m_angularImpulse = Vec3{};
        m_loaded = false;
    }
    // Nothing changes the velocities during the step: they are still the
    // ones it began with.
    m_linearAcceleration = (linear - m_linearVelocity) * (1.0f / h);
    // Both accelerations must be computed before the velocities are overwritten below. Going from
    // 1 to 3 with h = 0.5 gives 4.
    m_angularAcceleration = (angular - m_angularVelocity) * (1.0f / h);
    m_linearVelocity = linear;
    m_angularVelocity = angular;
}

} // namespace platform::physics
