#include "platform/physics/OdeBackend.h"

#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/KitMessages.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RproJoint.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::physics {

double odeDampingScale(double coefficient, double timeStep)
{
    if (!(coefficient > 0) || !(timeStep > 0))
        return 0;
    return 1.0 - std::exp(-coefficient * timeStep);
}

StopSoftness stopSoftness(double stiffness, double damping, double timeStep)
{
    double hk = timeStep * std::fabs(stiffness);
    double denominator = hk + std::fabs(damping);
    // Neither spring nor damper given: a rigid stop rather than 0/0.
    if (!(denominator > 0) || !std::isfinite(denominator))
        return {1.0, 0.0};
    return {hk / denominator, 1.0 / denominator};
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
    bool adhesionReported = false;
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

void nearCallback(void* data, dGeomID g1, dGeomID g2)
{
    auto& pass = *static_cast<CollidePass*>(data);
    auto& a = *static_cast<Collider*>(dGeomGetData(g1));
    auto& b = *static_cast<Collider*>(dGeomGetData(g2));
    if (!pass.table->space().mayCollide(a, b))
        return;
    dContact contacts[ContactTable::kMaxContactsPerPair];
    int n = dCollide(g1, g2, ContactTable::kMaxContactsPerPair, &contacts[0].geom, sizeof(dContact));
    if (n <= 0)
        return;
    pass.table->recordPair(a, b, n);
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
}

// ODE planes are not placeable: each pass puts them where their model is.
void placePlanes(const CollisionSpace& space)
{
    for (auto& model : space.colliders()) {
        if (model->shape().type != ShapeType::Plane)
            continue;
        Matrix4 t = model->transform();
        Vec3 n = normalised(t.row(2));
        dGeomPlaneSetParams(odeGeom(*model), n.x, n.y, n.z, dot(n, t.position()));
    }
}

// The ODE joints behind one constraint.
struct OdeJoint {
    dJointID main = nullptr; // hinge or ball
    dJointID linear = nullptr; // linear motor rows
    dJointID angular = nullptr; // angular motor rows
    dJointFeedback feedback{};
    dJointFeedback angularFeedback{};
    // Kit angle minus ODE's hinge angle: ODE measures from the pose in
    // which its axis was last set.
    double angleOffset = 0;
};

OdeJoint& odeJoint(const Constraint& c) { return *static_cast<OdeJoint*>(c.kitHandle()); }

dBodyID bodyOrWorld(const RigidBody* b) { return b ? odeBody(*b) : nullptr; }

double odeForce(double f) { return std::fabs(f) >= kLargestFloat ? dInfinity : std::fabs(f); }

bool attached(const Constraint& c) { return c.body(0) || c.body(1); }

double hingeAngle(const HingeJoint& hinge)
{
    const OdeJoint& j = odeJoint(hinge);
    return attached(hinge) ? dJointGetHingeAngle(j.main) + j.angleOffset : j.angleOffset;
}

// Puts ODE's anchor and axis on the first body's frame, with the present
// pose at `angle`, so that the angle stays continuous.
void applyHingeStops(const HingeJoint& hinge)
{
    const OdeJoint& oj = odeJoint(hinge);
    dJointID j = oj.main;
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
        ConstraintFrame f = hinge.frame(0);
        dJointSetHingeAnchor(oj.main, f.origin.x, f.origin.y, f.origin.z);
        dJointSetHingeAxis(oj.main, f.primary.x, f.primary.y, f.primary.z);
        oj.angleOffset = angle - dJointGetHingeAngle(oj.main);
    }
    applyHingeStops(hinge);
}

void applyHingeSoftness(const HingeJoint& hinge, double timeStep)
{
    StopSoftness s = stopSoftness(hinge.stiffness(), hinge.damping(), timeStep);
    dJointSetHingeParam(odeJoint(hinge).main, dParamStopERP, s.erp);
    dJointSetHingeParam(odeJoint(hinge).main, dParamStopCFM, s.cfm);
}

void applyHingeMotor(const HingeJoint& hinge)
{
    dJointID j = odeJoint(hinge).main;
    dJointSetHingeParam(j, dParamVel, hinge.motorVelocity());
    dJointSetHingeParam(j, dParamFMax, odeForce(hinge.motorMaxForce()));
}

void forEachJoint(OdeJoint& j, void (*f)(dJointID))
{
    for (dJointID id : {j.main, j.linear, j.angular})
        if (id)
            f(id);
}

// Share of the remaining error that motor rows correct in one step.
constexpr double kCorrectionGain = 0.2;

void setMotorRow(dJointID motor, bool angular, int row, Vec3 axis, double velocity, double maxForce)
{
    int group = row * dParamGroup;
    if (angular) {
        dJointSetAMotorAxis(motor, row, 0, axis.x, axis.y, axis.z);
        dJointSetAMotorParam(motor, dParamVel + group, velocity);
        dJointSetAMotorParam(motor, dParamFMax + group, maxForce);
    } else {
        dJointSetLMotorAxis(motor, row, 0, axis.x, axis.y, axis.z);
        dJointSetLMotorParam(motor, dParamVel + group, velocity);
        dJointSetLMotorParam(motor, dParamFMax + group, maxForce);
    }
}

// Motor velocities that carry the first attachment onto its target within a
// few steps, along the axes of the target frame.
void driveRpro(const RproJoint& rpro, double h)
{
    const OdeJoint& j = odeJoint(rpro);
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

void applyDamping(RigidBody& body, double timeStep)
{
    dBodyID b = odeBody(body);
    dBodySetLinearDamping(b, odeDampingScale(body.linearDamping(), timeStep));
    dBodySetAngularDamping(b, odeDampingScale(body.angularDamping(), timeStep));
}

class OdeBackend final : public Backend {
public:
    void call(Op op, KitObject& target, std::initializer_list<double> list) override
    {
        ensureOdeOnThisThread();
        const double* a = list.begin();
        switch (op) {
        case Op::WorldCreate: {
            auto* w = new OdeWorld;
            w->id = dWorldCreate();
            target.setKitHandle(w);
            break;
        }
        case Op::WorldOption:
        case Op::WorldClearAccumulators: // the façade keeps the accumulators
            break;
        case Op::WorldGravity:
            dWorldSetGravity(odeWorld(world(target)).id, a[0], a[1], a[2]);
            break;
        case Op::WorldStep:
            step(world(target), a[0]);
            break;
        case Op::WorldDestroy: {
            auto* w = static_cast<OdeWorld*>(target.kitHandle());
            dWorldDestroy(w->id);
            delete w;
            target.setKitHandle(nullptr);
            break;
        }
        case Op::BodyCreate: {
            RigidBody& body = rigidBody(target);
            dBodyID b = dBodyCreate(odeWorld(body.world()).id);
            body.setKitHandle(b);
            dBodySetData(b, &body);
            dBodySetLinearDampingThreshold(b, 0);
            dBodySetAngularDampingThreshold(b, 0);
            applyMass(body);
            break;
        }
        case Op::BodyDestroy:
            dBodyDestroy(odeBody(rigidBody(target)));
            target.setKitHandle(nullptr);
            break;
        case Op::BodyEnable:
            dBodyEnable(odeBody(rigidBody(target)));
            break;
        case Op::BodyDisable:
            dBodyDisable(odeBody(rigidBody(target)));
            break;
        case Op::BodySortKey:
            break;
        case Op::BodyTransform: {
            RigidBody& body = rigidBody(target);
            dMatrix3 R;
            toOdeRotation(body.transform().m, R);
            dBodySetRotation(odeBody(body), R);
            Vec3 p = body.position();
            dBodySetPosition(odeBody(body), p.x, p.y, p.z);
            refreshPose(body);
            break;
        }
        case Op::BodyPosition:
            dBodySetPosition(odeBody(rigidBody(target)), a[0], a[1], a[2]);
            break;
        case Op::BodyRotation: {
            RigidBody& body = rigidBody(target);
            dMatrix3 R;
            toOdeRotation(body.transform().m, R);
            dBodySetRotation(odeBody(body), R);
            refreshPose(body);
            break;
        }
        case Op::BodyLinearVelocity:
            dBodySetLinearVel(odeBody(rigidBody(target)), a[0], a[1], a[2]);
            break;
        case Op::BodyAngularVelocity:
            dBodySetAngularVel(odeBody(rigidBody(target)), a[0], a[1], a[2]);
            break;
        case Op::BodyLinearDamping:
        case Op::BodyAngularDamping: {
            RigidBody& body = rigidBody(target);
            applyDamping(body, odeWorld(body.world()).appliedStep);
            break;
        }
        case Op::BodyMass:
        case Op::BodyInertia:
        case Op::BodyInertiaOptions:
        case Op::BodyImmovable:
            applyMass(rigidBody(target));
            break;
        case Op::BodyAddForce:
        case Op::BodyAddTorque:
        case Op::BodyAddImpulse:
        case Op::BodyAddForceAtPoint:
        case Op::BodyAddImpulseAtPoint:
        case Op::BodyClearAccumulators:
            // Kept by the façade and handed over just before each step.
            break;
        case Op::SpaceCreate: {
            dSpaceID space = dHashSpaceCreate(nullptr);
            // The façade destroys its models itself.
            dSpaceSetCleanup(space, 0);
            target.setKitHandle(space);
            break;
        }
        case Op::SpaceDestroy:
            dSpaceDestroy(odeSpace(static_cast<CollisionSpace&>(target)));
            target.setKitHandle(nullptr);
            break;
        case Op::SpaceRegisterShapeTypes:
        case Op::SpaceContactCallback:
        case Op::SpaceRelease:
        case Op::SpaceUpdate:
            // ODE knows its shapes, reports through the near callback and
            // updates bounds in each pass.
            break;
        case Op::ColliderCreate: {
            auto& model = collider(target);
            dGeomID geom = createGeom(model.shape());
            dGeomSetData(geom, &model);
            model.setKitHandle(geom);
            break;
        }
        case Op::ColliderDestroy:
            dGeomDestroy(odeGeom(collider(target)));
            target.setKitHandle(nullptr);
            break;
        case Op::ColliderAttach: {
            auto& model = collider(target);
            if (model.shape().type == ShapeType::Plane)
                break;
            dGeomID geom = odeGeom(model);
            dGeomSetBody(geom, odeBody(*model.body()));
            dMatrix3 R;
            toOdeRotation(model.relativeTransform().m, R);
            dGeomSetOffsetRotation(geom, R);
            Vec3 p = model.relativeTransform().position();
            dGeomSetOffsetPosition(geom, p.x, p.y, p.z);
            break;
        }
        case Op::ColliderPlace: {
            auto& model = collider(target);
            if (model.shape().type == ShapeType::Plane)
                break;
            dGeomID geom = odeGeom(model);
            if (dGeomGetBody(geom))
                dGeomSetBody(geom, nullptr);
            Matrix4 t = model.transform();
            dMatrix3 R;
            toOdeRotation(t.m, R);
            dGeomSetRotation(geom, R);
            dGeomSetPosition(geom, t.at(3, 0), t.at(3, 1), t.at(3, 2));
            break;
        }
        case Op::ColliderInsert: {
            auto& model = collider(target);
            dSpaceAdd(odeSpace(model.space()), odeGeom(model));
            break;
        }
        case Op::ColliderRemove: {
            auto& model = collider(target);
            if (dGeomGetSpace(odeGeom(model)))
                dSpaceRemove(odeSpace(model.space()), odeGeom(model));
            break;
        }
        case Op::ColliderUserData:
        case Op::ColliderSortKey:
        case Op::ColliderMaterial:
        case Op::ColliderUpdateBounds:
        case Op::ColliderDisablePair:
            // Kept and used by the façade; bounds are updated in each pass.
            break;
        case Op::ContactCreate: {
            auto* contacts = new OdeContacts;
            contacts->group = dJointGroupCreate(0);
            target.setKitHandle(contacts);
            break;
        }
        case Op::ContactDestroy: {
            auto* contacts = &odeContacts(static_cast<ContactTable&>(target));
            dJointGroupDestroy(contacts->group);
            delete contacts;
            target.setKitHandle(nullptr);
            break;
        }
        case Op::ContactMaxAdhesiveForce: {
            auto& contacts = odeContacts(static_cast<ContactTable&>(target));
            if (a[2] != 0 && !contacts.adhesionReported) {
                reportMessage(MessageLevel::Warning, "maximum adhesive force is not supported; contacts do not stick");
                contacts.adhesionReported = true;
            }
            break;
        }
        case Op::ContactNewMaterial:
        case Op::ContactResetPair:
        case Op::ContactRestitution:
        case Op::ContactFriction:
        case Op::ContactSlip1:
        case Op::ContactSlip2:
        case Op::ContactSoftness:
        case Op::ContactType:
            // Read from the façade's pair records as each contact is made.
            break;
        case Op::ContactCollide:
            collide(static_cast<ContactTable&>(target));
            break;
        case Op::ConstraintCreate:
            createJoint(constraint(target));
            break;
        case Op::ConstraintDestroy: {
            auto* j = &odeJoint(constraint(target));
            forEachJoint(*j, dJointDestroy);
            delete j;
            target.setKitHandle(nullptr);
            break;
        }
        case Op::ConstraintBodies:
            attach(constraint(target));
            break;
        case Op::ConstraintEnable:
            forEachJoint(odeJoint(constraint(target)), dJointEnable);
            break;
        case Op::ConstraintDisable:
            forEachJoint(odeJoint(constraint(target)), dJointDisable);
            break;
        case Op::ConstraintSortKey:
            break;
        case Op::ConstraintFrame:
            if (a[0] == 0 && constraint(target).kind() == Constraint::Kind::Hinge)
                placeHinge(hinge(target), hingeAngle(hinge(target)));
            break;
        case Op::HingeStops:
        case Op::HingeBounds:
        case Op::HingeLimitActive:
        case Op::HingeRestitution:
            applyHingeStops(hinge(target));
            break;
        case Op::HingeStiffness:
        case Op::HingeDamping:
            applyHingeSoftness(hinge(target), odeWorld(hinge(target).world()).appliedStep);
            break;
        case Op::HingeLimitPosition:
            placeHinge(hinge(target), a[0]);
            break;
        case Op::HingeResetMeasured:
            placeHinge(hinge(target), 0);
            break;
        case Op::HingeMotor:
            applyHingeMotor(hinge(target));
            break;
        case Op::RproAttachmentPosition:
        case Op::RproAttachmentOrientation:
        case Op::RproRelativeOrientation:
        case Op::RproLinearStrength:
        case Op::RproAngularStrength:
            // Read from the façade before every step.
            break;
        case Op::Count:
            break;
        }
    }

    double measure(Measure what, const KitObject& target, double kept) override
    {
        switch (what) {
        case Measure::HingeAngle:
        case Measure::HingeAngleRate: {
            auto& h = static_cast<const HingeJoint&>(target);
            if (!attached(h))
                return kept;
            return what == Measure::HingeAngle ? hingeAngle(h) : dJointGetHingeAngleRate(odeJoint(h).main);
        }
        }
        return kept;
    }

private:
    static DynamicsWorld& world(KitObject& o) { return static_cast<DynamicsWorld&>(o); }
    static RigidBody& rigidBody(KitObject& o) { return static_cast<RigidBody&>(o); }
    static Collider& collider(KitObject& o) { return static_cast<Collider&>(o); }
    static Constraint& constraint(KitObject& o) { return static_cast<Constraint&>(o); }
    static HingeJoint& hinge(KitObject& o) { return static_cast<HingeJoint&>(o); }

    void createJoint(Constraint& c)
    {
        auto* j = new OdeJoint;
        c.setKitHandle(j);
        dWorldID world = odeWorld(c.world()).id;
        switch (c.kind()) {
        case Constraint::Kind::Hinge: {
            j->main = dJointCreateHinge(world, nullptr);
            auto& h = static_cast<HingeJoint&>(c);
            applyHingeStops(h);
            applyHingeSoftness(h, odeWorld(c.world()).appliedStep);
            applyHingeMotor(h);
            break;
        }
        case Constraint::Kind::Rpro:
            j->linear = dJointCreateLMotor(world, nullptr);
            dJointSetLMotorNumAxes(j->linear, 3);
            j->angular = dJointCreateAMotor(world, nullptr);
            dJointSetAMotorMode(j->angular, dAMotorUser);
            dJointSetAMotorNumAxes(j->angular, 3);
            break;
        default:
            break;
        }
        if (j->main)
            dJointSetFeedback(j->main, &j->feedback);
        if (j->linear)
            dJointSetFeedback(j->linear, &j->feedback);
        if (j->angular)
            dJointSetFeedback(j->angular, &j->angularFeedback);
        forEachJoint(*j, dJointDisable);
    }

    void attach(Constraint& c)
    {
        OdeJoint& j = odeJoint(c);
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
            forEachJoint(j, dJointDisable);
    }

    void collide(ContactTable& table)
    {
        OdeContacts& contacts = odeContacts(table);
        // The previous pass's contacts acted in the step that came before.
        dJointGroupEmpty(contacts.group);
        placePlanes(table.space());
        CollidePass pass{&table, &contacts, odeWorld(table.space().world()).id};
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
            dBodyID b = odeBody(*body);
            if (body->isImmovable() || !dBodyIsEnabled(b))
                continue;
            Vec3 f = body->accumulatedForce(), t = body->accumulatedTorque();
            Vec3 j = body->accumulatedImpulse(), aj = body->accumulatedAngularImpulse();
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
        for (auto& c : world.constraints())
            if (c->kind() == Constraint::Kind::Rpro && c->isEnabled())
                driveRpro(static_cast<RproJoint&>(*c), h);
        dWorldStep(w.id, h);
        for (auto& body : world.bodies()) {
            dBodyID b = odeBody(*body);
            refreshPose(*body);
            body->refreshVelocities(vec(dBodyGetLinearVel(b)), vec(dBodyGetAngularVel(b)));
            body->refreshEnabled(dBodyIsEnabled(b) != 0);
        }
        for (auto& c : world.constraints()) {
            OdeJoint& j = odeJoint(*c);
            if (c->isEnabled())
                c->refreshFeedback(vec(j.feedback.f1) + vec(j.angularFeedback.f1),
                                   vec(j.feedback.t1) + vec(j.angularFeedback.t1));
            else
                c->refreshFeedback({}, {});
        }
    }
};

} // namespace

std::shared_ptr<Backend> makeOdeBackend() { return std::make_shared<OdeBackend>(); }

} // namespace platform::physics
