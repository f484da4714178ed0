#include "platform/physics/OdeBackend.h"

#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMessages.h"
#include "platform/physics/RigidBody.h"

#include <ode/ode.h>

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
        case Op::Count:
            break;
        }
    }

    double measure(Measure, const KitObject&, double kept) override { return kept; }

private:
    static DynamicsWorld& world(KitObject& o) { return static_cast<DynamicsWorld&>(o); }
    static RigidBody& rigidBody(KitObject& o) { return static_cast<RigidBody&>(o); }

    void step(DynamicsWorld& world, double h)
    {
        OdeWorld& w = odeWorld(world);
        if (h != w.appliedStep) {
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
        dWorldStep(w.id, h);
        for (auto& body : world.bodies()) {
            dBodyID b = odeBody(*body);
            refreshPose(*body);
            body->refreshVelocities(vec(dBodyGetLinearVel(b)), vec(dBodyGetAngularVel(b)));
            body->refreshEnabled(dBodyIsEnabled(b) != 0);
        }
    }
};

} // namespace

std::shared_ptr<Backend> makeOdeBackend() { return std::make_shared<OdeBackend>(); }

} // namespace platform::physics
