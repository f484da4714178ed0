#include "platform/physics/detail/OdeBackend.h"

#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/KitMessages.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RproJoint.h"
#include "platform/physics/TwistSwingJoint.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace platform::physics {

double odeDampingScale(double coefficient, double timeStep)
{
    if (!(coefficient > 0) || !(timeStep > 0))
        return 0;
    return 1.0 - std::exp(-coefficient * timeStep);
}

double odeForceLimit(double force) { return std::fabs(force) >= kLargestFloat ? dInfinity : std::fabs(force); }

StopSoftness stopSoftness(double stiffness, double damping, double timeStep)
{
    double hk = timeStep * std::fabs(stiffness);
    double denominator = hk + std::fabs(damping);
    // Neither spring nor damper given: a rigid stop rather than 0/0.
    // ODE's solver needs some give in every row: stiffer than its own
    // default mixing, a stop is taken as rigid.
    constexpr double kRigidCfm = 1e-5;
    if (!(denominator > 0) || !std::isfinite(denominator))
        return {1.0, kRigidCfm};
    return {hk / denominator, std::max(1.0 / denominator, kRigidCfm)};
}

void toOdeRotation(const float* t, double* R)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            R[j * 4 + i] = t[i * 4 + j];
        R[i * 4 + 3] = 0;
    }
}

void fromOde(const double* R, const double* p, float* t)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            t[i * 4 + j] = static_cast<float>(R[j * 4 + i]);
        t[i * 4 + 3] = 0;
        t[12 + i] = static_cast<float>(p[i]);
    }
    t[15] = 1;
}

namespace {

std::string formatMessage(int number, const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    return "ODE " + std::to_string(number) + ": " + text;
}

void odeMessage(int number, const char* format, va_list args)
{
    reportMessage(MessageLevel::Warning, formatMessage(number, format, args));
}

// ODE's error and debug handlers must not return; the façade checks what it
// hands to ODE so that its own calls never get here.
[[noreturn]] void odeFatal(int number, const char* format, va_list args)
{
    reportMessage(MessageLevel::Fatal, formatMessage(number, format, args));
    std::abort();
}

void odeError(int number, const char* format, va_list args) { odeFatal(number, format, args); }

// dInitODE2 once per process; ODE's per-thread data on each thread before
// it first steps or collides.
void ensureOdeOnThisThread()
{
    static std::once_flag once;
    std::call_once(once, [] {
        dInitODE2(0);
        dSetMessageHandler(odeMessage);
        dSetErrorHandler(odeError);
        dSetDebugHandler(odeError);
    });
    thread_local bool allocated = false;
    if (!allocated) {
        dAllocateODEDataForThread(dAllocateMaskAll);
        allocated = true;
    }
}

struct OdeWorld {
    dWorldID id = nullptr;
    double appliedStep = 0;
    // The constraints whose motors each step sets, in the world's order, so
    // that the step reads no other constraint.
    std::vector<Constraint*> driven;
};

OdeWorld& odeWorld(const DynamicsWorld& w) { return *static_cast<OdeWorld*>(w.kitHandle()); }
dBodyID odeBody(const RigidBody& b) { return static_cast<dBodyID>(b.kitHandle()); }

Vec3 vec(const dReal* v) { return {float(v[0]), float(v[1]), float(v[2])}; }

void refreshPose(RigidBody& body)
{
    dBodyID b = odeBody(body);
    Matrix4 t;
    fromOde(dBodyGetRotation(b), dBodyGetPosition(b), t.m);
    body.refreshPose(t);
}

void applyMass(RigidBody& body)
{
    dBodyID b = odeBody(body);
    if (body.isImmovable()) {
        // The largest float never reaches ODE: a kinematic body has none.
        dBodySetKinematic(b);
        return;
    }
    if (dBodyIsKinematic(b))
        dBodySetDynamic(b);
    Vec3 i = body.inertia();
    dMass m;
    if (body.nonSphericalInertia()) {
        dMassSetParameters(&m, body.mass(), 0, 0, 0, i.x, i.y, i.z, 0, 0, 0);
    } else {
        double mean = (double(i.x) + i.y + i.z) / 3;
        dMassSetParameters(&m, body.mass(), 0, 0, 0, mean, mean, mean, 0, 0, 0);
    }
    dBodySetMass(b, &m);
    dBodySetGyroscopicMode(b, body.nonSphericalInertia() && body.gyroscopic());
}

dSpaceID odeSpace(const CollisionSpace& s) { return static_cast<dSpaceID>(s.kitHandle()); }
dGeomID odeGeom(const Collider& c) { return static_cast<dGeomID>(c.kitHandle()); }

struct OdeContacts {
    dJointGroupID group = nullptr;
};

OdeContacts& odeContacts(const ContactTable& t) { return *static_cast<OdeContacts*>(t.kitHandle()); }

dGeomID createGeom(const Shape& shape)
{
    switch (shape.type) {
    case ShapeType::Sphere:
        return dCreateSphere(nullptr, shape.a);
    case ShapeType::Box:
        return dCreateBox(nullptr, shape.a, shape.b, shape.c);
    case ShapeType::Cylinder:
        return dCreateCylinder(nullptr, shape.a, shape.b);
    case ShapeType::Capsule:
        return dCreateCapsule(nullptr, shape.a, shape.b);
    case ShapeType::Plane:
        return dCreatePlane(nullptr, 0, 0, 1, 0);
    }
    return nullptr;
}

// A body that contacts may push: enabled and not immovable.
bool movesWithContacts(const RigidBody* body) { return body && body->isEnabled() && !body->isImmovable(); }

// Contacts join enabled bodies only, so that they do not wake disabled ones.
dBodyID contactBody(const RigidBody* body) { return body && body->isEnabled() ? odeBody(*body) : nullptr; }

struct CollidePass {
    ContactTable* table;
    OdeContacts* contacts;
    dWorldID world;
};

// ODE's contacts only push. Adhesion is a linear motor along the pair's
// mean contact normal that holds the bodies' separating speed at 0 with at
// most the pair's adhesive force; it lives for one step, as the contacts do.
void holdTogether(const CollidePass& pass, const dContact* contacts, int n, dBodyID ba, dBodyID bb, float maxForce)
{
    double normal[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            normal[k] += contacts[i].geom.normal[k];
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (length <= 0)
        return;
    dJointID motor = dJointCreateLMotor(pass.world, pass.contacts->group);
    dJointAttach(motor, ba, bb);
    dJointSetLMotorNumAxes(motor, 1);
    dJointSetLMotorAxis(motor, 0, 0, normal[0] / length, normal[1] / length, normal[2] / length);
    dJointSetLMotorParam(motor, dParamVel, 0);
    dJointSetLMotorParam(motor, dParamFMax, maxForce);
}

void nearCallback(void* data, dGeomID g1, dGeomID g2)
{
    auto& pass = *static_cast<CollidePass*>(data);
    auto& a = *static_cast<Collider*>(dGeomGetData(g1));
    auto& b = *static_cast<Collider*>(dGeomGetData(g2));
    // ODE passes only models in its space, which are the façade's.
    if (!pass.table->space().testsPairInSpace(a, b))
        return;
    dContact contacts[ContactTable::kMaxContactsPerPair];
    int n = dCollide(g1, g2, ContactTable::kMaxContactsPerPair, &contacts[0].geom, sizeof(dContact));
    if (n <= 0)
        return;
    pass.table->recordPair(a, b, n);
    for (int i = 0; i < n; ++i) {
        const dContactGeom& point = contacts[i].geom;
        pass.table->recordPoint({float(point.pos[0]), float(point.pos[1]), float(point.pos[2])},
                                {float(point.normal[0]), float(point.normal[1]), float(point.normal[2])});
    }
    if (!movesWithContacts(a.body()) && !movesWithContacts(b.body()))
        return;
    const ContactParameters& p = pass.table->pair(a.material(), b.material());
    dSurfaceParameters surface{};
    surface.mode = dContactApprox1;
    surface.mu = p.type == 0 ? 0.0 : (p.friction >= kLargestFloat ? dInfinity : double(p.friction));
    if (p.restitution > 0) {
        surface.mode |= dContactBounce;
        surface.bounce = p.restitution;
        surface.bounce_vel = 0.01;
    }
    if (p.slip1 > 0) {
        surface.mode |= dContactSlip1;
        surface.slip1 = p.slip1;
    }
    if (p.slip2 > 0) {
        surface.mode |= dContactSlip2;
        surface.slip2 = p.slip2;
    }
    if (p.softness > 0) {
        surface.mode |= dContactSoftCFM;
        surface.soft_cfm = p.softness;
    }
    dBodyID ba = contactBody(a.body()), bb = contactBody(b.body());
    for (int i = 0; i < n; ++i) {
        contacts[i].surface = surface;
        dJointID joint = dJointCreateContact(pass.world, pass.contacts->group, &contacts[i]);
        dJointAttach(joint, ba, bb);
    }
    if (p.maxAdhesiveForce > 0)
        holdTogether(pass, contacts, n, ba, bb, p.maxAdhesiveForce);
}

// ODE planes are not placeable: each pass puts them where their model is.
void placePlanes(const CollisionSpace& space)
{
    for (const Collider* model : space.planes()) {
        Matrix4 t = model->transform();
        Vec3 n = normalised(t.row(2));
        dGeomPlaneSetParams(odeGeom(*model), n.x, n.y, n.z, dot(n, t.position()));
    }
}

// ODE's hash space files each model under its bounds divided by a cell of
// 2^level (the level from the model's size) as whole numbers, and ends the
// process at an assertion when one lies outside an int: a model more than
// about 2^31 cells from the origin (a body placed 1e9 away, or flung there by
// a huge force), or one whose place is nan. What the space would hash of a
// model, as its collide reckons it; a model without finite bounds is one of
// its big boxes, which it does not hash.
bool hashSpaceCanFile(dGeomID geom, dSpaceID space)
{
    dReal bounds[6];
    dGeomGetAABB(geom, bounds);
    if (std::any_of(std::begin(bounds), std::end(bounds), [](dReal b) { return std::isnan(b); }))
        return false;
    if (std::any_of(std::begin(bounds), std::end(bounds), [](dReal b) { return std::isinf(b); }))
        return true;
    const dReal size = std::max({bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4]});
    int level = 0;
    std::frexp(size, &level);
    int minLevel = 0;
    int maxLevel = 0;
    dHashSpaceGetLevels(space, &minLevel, &maxLevel);
    level = std::max(level, minLevel);
    if (level > maxLevel)
        return true;
    const dReal perCell = std::ldexp(dReal(1), -level);
    return std::all_of(std::begin(bounds), std::end(bounds), [perCell](dReal b) {
        const dReal cell = std::floor(b * perCell);
        return cell > dReal(std::numeric_limits<int>::min()) && cell < dReal(std::numeric_limits<int>::max());
    });
}

// Models the hash space cannot file sit out the pass, disabled, which the
// space skips: nothing lies near enough to touch them. They are enabled
// again as the pass ends.
class UnfileableModelsOut {
public:
    explicit UnfileableModelsOut(dSpaceID space)
    {
        const int count = dSpaceGetNumGeoms(space);
        for (int i = 0; i < count; ++i) {
            dGeomID geom = dSpaceGetGeom(space, i);
            if (dGeomIsEnabled(geom) && !hashSpaceCanFile(geom, space)) {
                dGeomDisable(geom);
                m_out.push_back(geom);
            }
        }
    }
    ~UnfileableModelsOut()
    {
        for (dGeomID geom : m_out)
            dGeomEnable(geom);
    }
    UnfileableModelsOut(const UnfileableModelsOut&) = delete;
    UnfileableModelsOut& operator=(const UnfileableModelsOut&) = delete;

private:
    std::vector<dGeomID> m_out;
};

// The ODE joints behind one constraint, kept in its kit parts beside what
// each step reads of it.
struct OdeParts {
    dJointID main = nullptr; // hinge or ball
    dJointID linear = nullptr; // linear motor rows
    dJointID angular = nullptr; // angular motor rows
};

OdeParts odeParts(const Constraint& c)
{
    return {static_cast<dJointID>(c.kitPart(0)), static_cast<dJointID>(c.kitPart(1)),
            static_cast<dJointID>(c.kitPart(2))};
}

// What else ODE keeps of a constraint, read only when asked. The step
// writes each feedback whole, on two cache lines of its own.
struct alignas(64) OdeJoint {
    dJointFeedback feedback{};
    dJointFeedback angularFeedback{};
    // Kit angle minus ODE's hinge angle: ODE measures from the pose in
    // which its axis was last set.
    double angleOffset = 0;
};

OdeJoint& odeJoint(const Constraint& c) { return *static_cast<OdeJoint*>(c.kitHandle()); }

dBodyID bodyOrWorld(const RigidBody* b) { return b ? odeBody(*b) : nullptr; }

double odeForce(double f) { return odeForceLimit(f); }

bool attached(const Constraint& c) { return c.body(0) || c.body(1); }

double hingeAngle(const HingeJoint& hinge)
{
    const OdeJoint& j = odeJoint(hinge);
    return attached(hinge) ? dJointGetHingeAngle(odeParts(hinge).main) + j.angleOffset : j.angleOffset;
}

// Puts ODE's anchor and axis on the first body's frame, with the present
// pose at `angle`, so that the angle stays continuous.
void applyHingeStops(const HingeJoint& hinge)
{
    const OdeJoint& oj = odeJoint(hinge);
    dJointID j = odeParts(hinge).main;
    bool on = hinge.boundsOn() && hinge.limitActive();
    // ODE takes a stop only while lo <= hi: open both first.
    dJointSetHingeParam(j, dParamLoStop, -dInfinity);
    dJointSetHingeParam(j, dParamHiStop, dInfinity);
    if (on) {
        // In ODE's measure of the angle.
        dJointSetHingeParam(j, dParamHiStop, hinge.upperStop() - oj.angleOffset);
        dJointSetHingeParam(j, dParamLoStop, hinge.lowerStop() - oj.angleOffset);
    }
    dJointSetHingeParam(j, dParamBounce, std::clamp(double(hinge.restitution()), 0.0, 1.0));
}

void placeHinge(const HingeJoint& hinge, double angle)
{
    OdeJoint& oj = odeJoint(hinge);
    oj.angleOffset = angle;
    if (attached(hinge)) {
        const dJointID main = odeParts(hinge).main;
        ConstraintFrame f = hinge.frame(0);
        dJointSetHingeAnchor(main, f.origin.x, f.origin.y, f.origin.z);
        dJointSetHingeAxis(main, f.primary.x, f.primary.y, f.primary.z);
        oj.angleOffset = angle - dJointGetHingeAngle(main);
    }
    applyHingeStops(hinge);
}

void applyHingeSoftness(const HingeJoint& hinge, double timeStep)
{
    StopSoftness s = stopSoftness(hinge.stiffness(), hinge.damping(), timeStep);
    dJointSetHingeParam(odeParts(hinge).main, dParamStopERP, s.erp);
    dJointSetHingeParam(odeParts(hinge).main, dParamStopCFM, s.cfm);
}

void applyHingeMotor(const HingeJoint& hinge)
{
    dJointID j = odeParts(hinge).main;
    dJointSetHingeParam(j, dParamVel, hinge.motorVelocity());
    dJointSetHingeParam(j, dParamFMax, odeForce(hinge.motorMaxForce()));
}

void forEachJoint(const Constraint& c, void (*f)(dJointID))
{
    const OdeParts j = odeParts(c);
    for (dJointID id : {j.main, j.linear, j.angular})
        if (id)
            f(id);
}

// Share of the remaining error that motor rows correct in one step.
constexpr double kCorrectionGain = 0.2;

// The axes handed to a motor row are unit vectors, or zero (or not a number)
// where the pose gives no direction, as for a swing too small to measure.
constexpr float kShortestMotorAxis = 1e-6f;

bool isUsableMotorAxis(Vec3 axis) { return isFinite(axis) && length(axis) > kShortestMotorAxis; }

// False when the axis has no direction: ODE cannot normalise it (its debug
// handler would end the process, a not-a-number axis would spoil the step),
// so the row keeps its old axis and applies no force this step.
bool setMotorRow(dJointID motor, bool angular, int row, Vec3 axis, double velocity, double maxForce)
{
    const bool usable = isUsableMotorAxis(axis);
    if (!usable || !std::isfinite(velocity) || std::isnan(maxForce)) {
        velocity = 0;
        maxForce = 0;
    }
    int group = row * dParamGroup;
    if (angular) {
        if (usable)
            dJointSetAMotorAxis(motor, row, 0, axis.x, axis.y, axis.z);
        dJointSetAMotorParam(motor, dParamVel + group, velocity);
        dJointSetAMotorParam(motor, dParamFMax + group, maxForce);
    } else {
        if (usable)
            dJointSetLMotorAxis(motor, row, 0, axis.x, axis.y, axis.z);
        dJointSetLMotorParam(motor, dParamVel + group, velocity);
        dJointSetLMotorParam(motor, dParamFMax + group, maxForce);
    }
    return usable;
}

// Motor velocities that carry the first attachment onto its target within a
// few steps, along the axes of the target frame.
void driveRpro(const RproJoint& rpro, double h)
{
    const OdeParts j = odeParts(rpro);
    Quat target = normalised(rpro.attachmentWorldOrientation(1) * rpro.relativeOrientation());
    Quat current = rpro.attachmentWorldOrientation(0);
    Vec3 turn = rotationVector(target * conjugate(current));
    Vec3 shift = rpro.attachmentWorldPosition(1) - rpro.attachmentWorldPosition(0);
    const Vec3 axes[3] = {rotate(target, {1, 0, 0}), rotate(target, {0, 1, 0}), rotate(target, {0, 0, 1})};
    for (int i = 0; i < 3; ++i) {
        setMotorRow(j.linear, false, i, axes[i], dot(shift, axes[i]) * kCorrectionGain / h,
                    odeForce(rpro.linearStrength()[i]));
        setMotorRow(j.angular, true, i, axes[i], dot(turn, axes[i]) * kCorrectionGain / h,
                    odeForce(rpro.angularStrength()[i]));
    }
}

// What one motor row does in the coming step.
struct MotorRow {
    Vec3 axis;
    double angle = 0; // angular rows: the measured value the stops compare with
    double velocity = 0;
    double maxForce = 0;
    double cfm = 1e-5;
    double lowStop = -dInfinity, highStop = dInfinity;
    StopSoftness stop{1.0, 0.0};

    void correct(double error, double h)
    {
        velocity = error * kCorrectionGain / h;
        maxForce = dInfinity;
    }

    // Implicit spring-damper towards `error` away and `targetVelocity`.
    void drive(double stiffness, double damping, double error, double targetVelocity, double forceLimit, double h)
    {
        double denominator = h * stiffness + damping;
        if (!(denominator > 0) || !std::isfinite(denominator))
            return;
        velocity = (stiffness * error + damping * targetVelocity) / denominator;
        cfm = 1 / denominator;
        maxForce = odeForce(forceLimit);
    }

    void stops(double low, double high, StopSoftness softness)
    {
        lowStop = low;
        highStop = high;
        stop = softness;
    }
};

void applyRow(dJointID motor, bool angular, int row, MotorRow r)
{
    // A target that is not a number (from a desired value or a gain that
    // is not one) leaves the row idle rather than spoiling the step.
    if (!std::isfinite(r.velocity) || std::isnan(r.maxForce) || !std::isfinite(r.cfm)) {
        r.velocity = 0;
        r.maxForce = 0;
        r.cfm = 1e-5;
    }
    if (!std::isfinite(r.angle))
        r.angle = 0;
    // A row without a direction stays idle: no drive and no stops.
    if (!setMotorRow(motor, angular, row, r.axis, r.velocity, r.maxForce))
        r = MotorRow{};
    int group = row * dParamGroup;
    auto set = [&](int param, double value) {
        if (angular)
            dJointSetAMotorParam(motor, param + group, value);
        else
            dJointSetLMotorParam(motor, param + group, value);
    };
    set(dParamCFM, r.cfm);
    if (!angular)
        return;
    dJointSetAMotorAngle(motor, row, r.angle);
    set(dParamLoStop, -dInfinity);
    set(dParamHiStop, dInfinity);
    set(dParamHiStop, r.highStop);
    set(dParamLoStop, r.lowStop);
    set(dParamStopERP, r.stop.erp);
    set(dParamStopCFM, r.stop.cfm);
}

Quat frameOrientation(const ConstraintFrame& f)
{
    Matrix4 m;
    m.setRow(0, f.primary);
    m.setRow(1, f.orthogonal);
    m.setRow(2, normalised(cross(f.primary, f.orthogonal)));
    return quatFromRows(m);
}

Quat usable(Quat q)
{
    float n = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    return n > 1e-12f && std::isfinite(n) ? normalised(q) : Quat{};
}

using TS = TwistSwingJoint;

void driveTwistSwingLinear(const TS& ts, const OdeParts& j, const ConstraintFrame& f0, const ConstraintFrame& f1, double h)
{
    if ((ts.fixedMask() & TS::kLinear) == TS::kLinear) {
        dJointEnable(j.main);
        dJointDisable(j.linear);
        dJointSetBallAnchor(j.main, f0.origin.x, f0.origin.y, f0.origin.z);
        // ODE takes the second anchor in the second body's frame (in the
        // world's without one), so that the two origins are pulled together.
        if (ts.body(0)) {
            Vec3 a2 = ts.body(1) ? ts.localFrame(1).origin : f1.origin;
            dJointSetBallAnchor2(j.main, a2.x, a2.y, a2.z);
        }
        return;
    }
    dJointDisable(j.main);
    dJointEnable(j.linear);
    const Vec3 axes[3] = {f1.primary, f1.orthogonal, normalised(cross(f1.primary, f1.orthogonal))};
    Vec3 offset = f1.origin - f0.origin;
    float distance = length(offset);
    auto beyond = [&](float radius) { return distance > radius ? offset * (1 - radius / distance) : Vec3{}; };
    const int mode = ts.linearDriveMode();
    using Axis = TS::DriveAxis;
    for (int i = 0; i < 3; ++i) {
        MotorRow row;
        row.axis = axes[i];
        double x = dot(offset, axes[i]);
        if (ts.fixedMask() & (0x100u << i)) {
            row.correct(x, h);
        } else {
            if (mode) {
                double k = mode & TS::kDrivePosition ? ts.driveStiffness(Axis::Linear) : 0.0;
                double v = mode & TS::kDriveVelocity ? -dot(ts.desiredVelocity(), axes[i]) : 0.0;
                row.drive(k, ts.driveDamping(Axis::Linear), x - dot(ts.desiredPosition(), axes[i]), v,
                          ts.driveForceLimit(Axis::Linear), h);
            }
            if ((ts.softLimitMask() & TS::kLinear) && distance > ts.softRadius()) {
                using L = TS::LimitAxis;
                row.drive(ts.softStiffness(L::Radial), ts.softDamping(L::Radial),
                          dot(beyond(ts.softRadius()), axes[i]), 0, kLargestFloat, h);
            }
            if ((ts.hardLimitMask() & TS::kLinear) && distance > ts.hardRadius())
                row.correct(dot(beyond(ts.hardRadius()), axes[i]), h);
        }
        applyRow(j.linear, false, i, row);
    }
}

void driveTwistSwingAngular(const TS& ts, const OdeParts& j, const ConstraintFrame& f0, const ConstraintFrame& f1, double h)
{
    using A = TS::LimitAngle;
    using L = TS::LimitAxis;
    using D = TS::DriveAxis;
    Quat q0 = frameOrientation(f0), q1 = frameOrientation(f1);
    // The first frame in the second, split into a twist about x and a swing.
    Quat q = normalised(conjugate(q1) * q0);
    if (q.w < 0)
        q = {-q.w, -q.x, -q.y, -q.z};
    double twist = 2 * std::atan2(q.x, q.w);
    Quat twistPart = usable({q.w, q.x, 0, 0});
    Vec3 swing = rotationVector(q * conjugate(twistPart));
    const std::uint32_t fixed = ts.fixedMask(), hard = ts.hardLimitMask(), soft = ts.softLimitMask();

    // Swing rows: the second frame's y and z while a swing is fixed or
    // there is no swing; else the outward normal of the limiting cone and
    // the direction along its rim.
    Vec3 n{0, 1, 0};
    bool coneRows = !(fixed & TS::kSwings) && (swing.y != 0 || swing.z != 0);
    float l1 = ts.limitAngle((soft & TS::kSwings) ? A::SoftSwing1 : A::HardSwing1);
    float l2 = ts.limitAngle((soft & TS::kSwings) ? A::SoftSwing2 : A::HardSwing2);
    if (coneRows) {
        n = ((hard | soft) & TS::kSwings) ? normalised(Vec3{0, swing.y / (l1 * l1), swing.z / (l2 * l2)})
                                          : normalised(Vec3{0, swing.y, swing.z});
    }
    MotorRow rows[3];
    rows[0].axis = f0.primary;
    rows[0].angle = twist;
    rows[1].axis = rotate(q1, n);
    rows[1].angle = swing.y * n.y + swing.z * n.z;
    rows[2].axis = rotate(q1, {0, -n.z, n.y});
    rows[2].angle = -swing.y * n.z + swing.z * n.y;

    // Drives first; limits and fixed degrees override them.
    if (int mode = ts.angularDriveMode()) {
        Quat error = usable(ts.desiredOrientation()) * conjugate(q);
        Vec3 turn = rotate(q1, rotationVector(error));
        Vec3 spin = rotate(q1, ts.desiredAngularVelocity());
        for (int i = 0; i < 3; ++i) {
            D axis = i == 0 ? D::Twist : D::Swing;
            double k = mode & TS::kDrivePosition ? ts.driveStiffness(axis) : 0.0;
            double v = mode & TS::kDriveVelocity ? dot(spin, rows[i].axis) : 0.0;
            rows[i].drive(k, ts.driveDamping(axis), dot(turn, rows[i].axis), v, ts.driveForceLimit(axis), h);
        }
    }
    StopSoftness rigid = stopSoftness(kLargestFloat, 0, h);
    // Twist limits: soft inside the hard ones, hard once past them.
    double hardTwist = ts.limitAngle(A::HardTwist), softTwist = ts.limitAngle(A::SoftTwist);
    bool pastHardTwist = (hard & TS::kTwist) && std::fabs(twist) >= hardTwist;
    if ((soft & TS::kTwist) && !pastHardTwist)
        rows[0].stops(-softTwist, softTwist, stopSoftness(ts.softStiffness(L::Twist), ts.softDamping(L::Twist), h));
    else if (hard & TS::kTwist)
        rows[0].stops(-hardTwist, hardTwist, rigid);
    // The swing cone: a one-sided stop on the outward row where the ray
    // through the present swing leaves the ellipse.
    if (coneRows) {
        auto rim = [&](float a1, float a2) {
            double f = std::sqrt(double(swing.y / a1) * (swing.y / a1) + double(swing.z / a2) * (swing.z / a2));
            return f > 0 ? rows[1].angle / f : double(dInfinity);
        };
        double hardRim = rim(ts.limitAngle(A::HardSwing1), ts.limitAngle(A::HardSwing2));
        bool pastHardRim = (hard & TS::kSwings) && rows[1].angle >= hardRim;
        if ((soft & TS::kSwings) && !pastHardRim)
            rows[1].stops(-dInfinity, rim(l1, l2),
                          stopSoftness(ts.softStiffness(L::Swing), ts.softDamping(L::Swing), h));
        else if (hard & TS::kSwings)
            rows[1].stops(-dInfinity, hardRim, rigid);
    }
    if (fixed & TS::kTwist)
        rows[0].correct(-twist, h);
    if (fixed & 0x2)
        rows[1].correct(-swing.y, h);
    if (fixed & 0x4)
        rows[2].correct(-swing.z, h);
    for (int i = 0; i < 3; ++i)
        applyRow(j.angular, true, i, rows[i]);
}

void driveTwistSwing(const TS& ts, double h)
{
    const OdeParts j = odeParts(ts);
    ConstraintFrame f0 = ts.frame(0), f1 = ts.frame(1);
    driveTwistSwingLinear(ts, j, f0, f1, h);
    driveTwistSwingAngular(ts, j, f0, f1, h);
}

void applyDamping(RigidBody& body, double timeStep)
{
    dBodyID b = odeBody(body);
    dBodySetLinearDamping(b, odeDampingScale(body.linearDamping(), timeStep));
    dBodySetAngularDamping(b, odeDampingScale(body.angularDamping(), timeStep));
}

// One visitor out of several callables, for std::visit.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Operations whose values the façade keeps and ODE reads when it needs
// them (before each step or as each contact is made), so that nothing
// happens when they are made.
template <class T>
struct KeptOnly {
    void operator()(const T&) const {}
};
template <class... T>
struct KeptByFacade : KeptOnly<T>... {
    using KeptOnly<T>::operator()...;
};

class OdeBackend final : public Backend {
public:
    void applyWorld(DynamicsWorld& world, const WorldOp& op) override
    {
        ensureOdeOnThisThread();
        std::visit(Overloaded{
                       [&](const worldop::Create&) {
                           auto* w = new OdeWorld;
                           w->id = dWorldCreate();
                           world.setKitHandle(w);
                       },
                       [&](const worldop::Gravity& o) {
                           dWorldSetGravity(odeWorld(world).id, o.gravity.x, o.gravity.y, o.gravity.z);
                       },
                       [&](const worldop::Step& o) { step(world, o.timeStep); },
                       [&](const worldop::Destroy&) {
                           auto* w = &odeWorld(world);
                           dWorldDestroy(w->id);
                           delete w;
                           world.setKitHandle(nullptr);
                       },
                       // The façade keeps the accumulators.
                       KeptByFacade<worldop::Option, worldop::ClearAccumulators>{},
                   },
                   op);
    }

    void applyBody(RigidBody& body, const BodyOp& op) override
    {
        ensureOdeOnThisThread();
        std::visit(Overloaded{
                       [&](const bodyop::Create&) {
                           dBodyID b = dBodyCreate(odeWorld(body.world()).id);
                           body.setKitHandle(b);
                           dBodySetData(b, &body);
                           dBodySetLinearDampingThreshold(b, 0);
                           dBodySetAngularDampingThreshold(b, 0);
                           applyMass(body);
                       },
                       [&](const bodyop::Destroy&) {
                           dBodyDestroy(odeBody(body));
                           body.setKitHandle(nullptr);
                       },
                       [&](const bodyop::Enable&) { dBodyEnable(odeBody(body)); },
                       [&](const bodyop::Disable&) { dBodyDisable(odeBody(body)); },
                       [&](const bodyop::Transform& o) {
                           setOdeRotation(body);
                           Vec3 p = o.transform.position();
                           dBodySetPosition(odeBody(body), p.x, p.y, p.z);
                           refreshPose(body);
                       },
                       [&](const bodyop::Position& o) {
                           dBodySetPosition(odeBody(body), o.position.x, o.position.y, o.position.z);
                       },
                       [&](const bodyop::Rotation&) {
                           setOdeRotation(body);
                           refreshPose(body);
                       },
                       [&](const bodyop::LinearVelocity& o) {
                           dBodySetLinearVel(odeBody(body), o.velocity.x, o.velocity.y, o.velocity.z);
                       },
                       [&](const bodyop::AngularVelocity& o) {
                           dBodySetAngularVel(odeBody(body), o.velocity.x, o.velocity.y, o.velocity.z);
                       },
                       [&](const bodyop::LinearDamping&) { applyDamping(body, odeWorld(body.world()).appliedStep); },
                       [&](const bodyop::AngularDamping&) { applyDamping(body, odeWorld(body.world()).appliedStep); },
                       [&](const bodyop::Mass&) { applyMass(body); },
                       [&](const bodyop::Inertia&) { applyMass(body); },
                       [&](const bodyop::InertiaOptions&) { applyMass(body); },
                       [&](const bodyop::Immovable&) { applyMass(body); },
                       // Sort keys mean nothing to ODE; loads are handed over just before each step.
                       KeptByFacade<bodyop::SortKey, bodyop::AddForce, bodyop::AddTorque, bodyop::AddImpulse,
                                    bodyop::AddForceAtPoint, bodyop::AddImpulseAtPoint, bodyop::ClearAccumulators>{},
                   },
                   op);
    }

    void applySpace(CollisionSpace& space, const SpaceOp& op) override
    {
        ensureOdeOnThisThread();
        std::visit(Overloaded{
                       [&](const spaceop::Create&) {
                           dSpaceID s = dHashSpaceCreate(nullptr);
                           // The façade destroys its models itself.
                           dSpaceSetCleanup(s, 0);
                           space.setKitHandle(s);
                       },
                       [&](const spaceop::Destroy&) {
                           dSpaceDestroy(odeSpace(space));
                           space.setKitHandle(nullptr);
                       },
                       // ODE knows its shapes, reports through the near
                       // callback and updates bounds in each pass.
                       KeptByFacade<spaceop::RegisterShapeTypes, spaceop::ContactCallback, spaceop::Release,
                                    spaceop::Update>{},
                   },
                   op);
    }

    void applyCollider(Collider& model, const ColliderOp& op) override
    {
        ensureOdeOnThisThread();
        std::visit(Overloaded{
                       [&](const colliderop::Create&) {
                           dGeomID geom = createGeom(model.shape());
                           dGeomSetData(geom, &model);
                           model.setKitHandle(geom);
                       },
                       [&](const colliderop::Destroy&) {
                           dGeomDestroy(odeGeom(model));
                           model.setKitHandle(nullptr);
                       },
                       [&](const colliderop::Attach& o) {
                           if (model.shape().type == ShapeType::Plane)
                               return;
                           dGeomID geom = odeGeom(model);
                           dGeomSetBody(geom, odeBody(o.body));
                           // A model centred on its body takes the body's
                           // placement as it is: an identity offset would
                           // have ODE compose the two every pass.
                           if (o.relative == Matrix4{}) {
                               dGeomClearOffset(geom);
                               return;
                           }
                           dMatrix3 R;
                           toOdeRotation(o.relative.m, R);
                           dGeomSetOffsetRotation(geom, R);
                           Vec3 p = o.relative.position();
                           dGeomSetOffsetPosition(geom, p.x, p.y, p.z);
                       },
                       [&](const colliderop::Place& o) {
                           if (model.shape().type == ShapeType::Plane)
                               return;
                           dGeomID geom = odeGeom(model);
                           if (dGeomGetBody(geom))
                               dGeomSetBody(geom, nullptr);
                           dMatrix3 R;
                           toOdeRotation(o.world.m, R);
                           dGeomSetRotation(geom, R);
                           Vec3 p = o.world.position();
                           dGeomSetPosition(geom, p.x, p.y, p.z);
                       },
                       [&](const colliderop::Insert&) { dSpaceAdd(odeSpace(model.space()), odeGeom(model)); },
                       [&](const colliderop::Remove&) {
                           if (dGeomGetSpace(odeGeom(model)))
                               dSpaceRemove(odeSpace(model.space()), odeGeom(model));
                       },
                       // Kept and used by the façade; bounds are updated in each pass.
                       KeptByFacade<colliderop::UserData, colliderop::SortKey, colliderop::Material,
                                    colliderop::UpdateBounds, colliderop::DisablePair>{},
                   },
                   op);
    }

    void applyContacts(ContactTable& table, const ContactOp& op) override
    {
        ensureOdeOnThisThread();
        std::visit(
            Overloaded{
                [&](const contactop::Create&) {
                    auto* contacts = new OdeContacts;
                    contacts->group = dJointGroupCreate(0);
                    table.setKitHandle(contacts);
                },
                [&](const contactop::Destroy&) {
                    auto* contacts = &odeContacts(table);
                    dJointGroupDestroy(contacts->group);
                    delete contacts;
                    table.setKitHandle(nullptr);
                },
                [&](const contactop::Collide&) { collide(table); },
                // Read from the façade's pair records as each contact is made.
                KeptByFacade<contactop::NewMaterial, contactop::ResetPair, contactop::Restitution, contactop::Friction,
                             contactop::Slip1, contactop::Slip2, contactop::MaxAdhesiveForce, contactop::Softness,
                             contactop::Type>{},
            },
            op);
    }

    void applyConstraint(Constraint& c, const ConstraintOp& op) override
    {
        ensureOdeOnThisThread();
        std::visit(Overloaded{
                       [&](const constraintop::Create&) { createJoint(c); },
                       [&](const constraintop::Destroy&) {
                           if (c.kind() != Constraint::Kind::Hinge)
                               std::erase(odeWorld(c.world()).driven, &c);
                           forEachJoint(c, dJointDestroy);
                           for (int i = 0; i < Constraint::kKitParts; ++i)
                               c.setKitPart(i, nullptr);
                           delete &odeJoint(c);
                           c.setKitHandle(nullptr);
                       },
                       [&](const constraintop::Bodies&) { attach(c); },
                       [&](const constraintop::Enable&) { forEachJoint(c, dJointEnable); },
                       [&](const constraintop::Disable&) { forEachJoint(c, dJointDisable); },
                       [&](const constraintop::Frame& o) {
                           if (o.end == 0 && c.kind() == Constraint::Kind::Hinge) {
                               auto& h = static_cast<HingeJoint&>(c);
                               placeHinge(h, hingeAngle(h));
                           }
                       },
                       // Sort keys mean nothing to ODE.
                       KeptByFacade<constraintop::SortKey>{},
                   },
                   op);
    }

    void applyHinge(HingeJoint& hinge, const HingeOp& op) override
    {
        ensureOdeOnThisThread();
        std::visit(
            Overloaded{
                [&](const hingeop::Stops&) { applyHingeStops(hinge); },
                [&](const hingeop::Bounds&) { applyHingeStops(hinge); },
                [&](const hingeop::LimitActive&) { applyHingeStops(hinge); },
                [&](const hingeop::Restitution&) { applyHingeStops(hinge); },
                [&](const hingeop::Stiffness&) { applyHingeSoftness(hinge, odeWorld(hinge.world()).appliedStep); },
                [&](const hingeop::Damping&) { applyHingeSoftness(hinge, odeWorld(hinge.world()).appliedStep); },
                [&](const hingeop::LimitPosition& o) { placeHinge(hinge, o.angle); },
                [&](const hingeop::ResetMeasured&) { placeHinge(hinge, 0); },
                [&](const hingeop::Motor&) { applyHingeMotor(hinge); },
            },
            op);
    }

    void applyRpro(RproJoint&, const RproOp&) override
    {
        // Every value is read from the façade before each step.
    }

    void applyTwistSwing(TwistSwingJoint&, const TwistSwingOp&) override
    {
        // Every value is read from the façade before each step.
    }

    // ODE writes a joint's feedback only in the steps that solve it, so
    // between steps it still holds the last step's.
    std::optional<ConstraintFeedback> measureFeedback(const Constraint& c) override
    {
        const OdeJoint& j = odeJoint(c);
        return ConstraintFeedback{vec(j.feedback.f1) + vec(j.angularFeedback.f1),
                                  vec(j.feedback.t1) + vec(j.angularFeedback.t1)};
    }

    std::optional<HingeMotion> measureHinge(const HingeJoint& hinge) override
    {
        if (!attached(hinge))
            return std::nullopt;
        return HingeMotion{hingeAngle(hinge), dJointGetHingeAngleRate(odeParts(hinge).main)};
    }

private:
    // The rotation rows the façade keeps, handed to ODE.
    static void setOdeRotation(RigidBody& body)
    {
        dMatrix3 R;
        toOdeRotation(body.transform().m, R);
        dBodySetRotation(odeBody(body), R);
    }
    void createJoint(Constraint& c)
    {
        auto* j = new OdeJoint;
        c.setKitHandle(j);
        dWorldID world = odeWorld(c.world()).id;
        OdeParts p;
        switch (c.kind()) {
        case Constraint::Kind::Hinge: {
            p.main = dJointCreateHinge(world, nullptr);
            c.setKitPart(0, p.main);
            auto& h = static_cast<HingeJoint&>(c);
            applyHingeStops(h);
            applyHingeSoftness(h, odeWorld(c.world()).appliedStep);
            applyHingeMotor(h);
            break;
        }
        case Constraint::Kind::TwistSwing:
            // A ball joint with the two motors an RPRO joint is made of.
            p.main = dJointCreateBall(world, nullptr);
            [[fallthrough]];
        case Constraint::Kind::Rpro:
            p.linear = dJointCreateLMotor(world, nullptr);
            dJointSetLMotorNumAxes(p.linear, 3);
            p.angular = dJointCreateAMotor(world, nullptr);
            dJointSetAMotorMode(p.angular, dAMotorUser);
            dJointSetAMotorNumAxes(p.angular, 3);
            break;
        }
        c.setKitPart(0, p.main);
        c.setKitPart(1, p.linear);
        c.setKitPart(2, p.angular);
        if (c.kind() != Constraint::Kind::Hinge)
            odeWorld(c.world()).driven.push_back(&c);
        if (p.main)
            dJointSetFeedback(p.main, &j->feedback);
        if (p.linear)
            dJointSetFeedback(p.linear, &j->feedback);
        if (p.angular)
            dJointSetFeedback(p.angular, &j->angularFeedback);
        forEachJoint(c, dJointDisable);
    }

    void attach(Constraint& c)
    {
        const OdeParts j = odeParts(c);
        dBodyID first = bodyOrWorld(c.body(0)), second = bodyOrWorld(c.body(1));
        if (c.kind() == Constraint::Kind::Hinge) {
            auto& h = static_cast<HingeJoint&>(c);
            double angle = hingeAngle(h);
            dJointAttach(j.main, first, second);
            placeHinge(h, angle);
        } else {
            for (dJointID id : {j.main, j.linear, j.angular})
                if (id)
                    dJointAttach(id, first, second);
        }
        if (!first && !second)
            forEachJoint(c, dJointDisable);
    }

    void collide(ContactTable& table)
    {
        OdeContacts& contacts = odeContacts(table);
        // The previous pass's contacts acted in the step that came before.
        dJointGroupEmpty(contacts.group);
        placePlanes(table.space());
        CollidePass pass{&table, &contacts, odeWorld(table.space().world()).id};
        const UnfileableModelsOut out(odeSpace(table.space()));
        dSpaceCollide(odeSpace(table.space()), &pass, nearCallback);
    }

    void step(DynamicsWorld& world, double h)
    {
        OdeWorld& w = odeWorld(world);
        bool stepChanged = h != w.appliedStep;
        if (stepChanged) {
            w.appliedStep = h;
            for (auto& body : world.bodies())
                applyDamping(*body, h);
        }
        for (auto& body : world.bodies()) {
            body->beginStep(float(h));
            if (!body->loaded())
                continue;
            Vec3 f = body->accumulatedForce(), t = body->accumulatedTorque();
            Vec3 j = body->accumulatedImpulse(), aj = body->accumulatedAngularImpulse();
            // Most bodies have nothing to hand over; adding nothing would
            // only fetch ODE's cold body.
            if (f == Vec3{} && t == Vec3{} && j == Vec3{} && aj == Vec3{})
                continue;
            dBodyID b = odeBody(*body);
            if (body->isImmovable() || !dBodyIsEnabled(b))
                continue;
            dVector3 fromImpulse, fromAngularImpulse;
            dWorldImpulseToForce(w.id, h, j.x, j.y, j.z, fromImpulse);
            dWorldImpulseToForce(w.id, h, aj.x, aj.y, aj.z, fromAngularImpulse);
            dBodyAddForce(b, f.x + fromImpulse[0], f.y + fromImpulse[1], f.z + fromImpulse[2]);
            dBodyAddTorque(b, t.x + fromAngularImpulse[0], t.y + fromAngularImpulse[1],
                           t.z + fromAngularImpulse[2]);
        }
        if (stepChanged) {
            for (auto& c : world.constraints())
                if (c->kind() == Constraint::Kind::Hinge)
                    applyHingeSoftness(static_cast<HingeJoint&>(*c), h);
        }
        for (Constraint* c : w.driven)
            if (c->isEnabled()) {
                if (c->kind() == Constraint::Kind::Rpro)
                    driveRpro(static_cast<RproJoint&>(*c), h);
                else
                    driveTwistSwing(static_cast<TwistSwingJoint&>(*c), h);
            }
        dWorldStep(w.id, h);
        for (auto& body : world.bodies()) {
            dBodyID b = odeBody(*body);
            refreshPose(*body);
            body->refreshEnabled(dBodyIsEnabled(b) != 0);
            body->endStep(float(h), vec(dBodyGetLinearVel(b)), vec(dBodyGetAngularVel(b)));
        }
    }
};

} // namespace

std::shared_ptr<Backend> makeOdeBackend() { return std::make_shared<OdeBackend>(); }

} // namespace platform::physics
