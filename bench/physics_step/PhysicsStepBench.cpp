// One physics tick (a step, then a contact pass) of a 15-body character
// lying on its back on a ground plane: through the physics layer, through
// MainPhysicsAdapter::step (with the contact bookkeeping), and with
// raw ODE stepping the same bodies, joints and contacts. The character is
// laid down at rest so that both runs settle into the same contacts. A
// second pair drives the four elbow and knee hinges with motors every step:
// the hinges as runtime joints made from stored hinges, beside raw ODE
// hinges with the same motors. A third pair drives them as a character's
// effectors do: the run-time character's updateEffectors before each step,
// beside raw ODE reading each hinge angle and setting the same motor. A
// fourth pair drives every joint as a skeletal effector does: runtime
// skeletal joints given their modes, gains, target orientation and rate
// every step, beside raw ODE ball joints each with an angular motor; the
// skeletal run also counts the heap allocations of the drive updates, and
// a second skeletal run hands the same settings through skeletal effectors
// and the run-time character's updateEffectors. Last, raw ODE steps the
// fixture scene's character as the runtime built it, beside the whole
// runtime's batch job of FixtureSceneBench.cpp.
//
// Every pair does the same work on both sides: the same bodies, masses and
// inertia as the layer hands them over, box models and the ground plane,
// the joints with their limits, the contact surface the layer's table
// gives the models' material pair (the adapter's default interaction:
// friction and bounce), the same pairs kept apart, ODE's exact stepper at
// the same step, and the same warm-up and timed steps. Each case counts
// the contact points of its steps ("contacts per step"), so a pair whose
// sides touch differently shows it.
#include "bench/HeapAllocationCounter.h"
#include "bench/physics_step/RawOdeSetUp.h"
#include "control/Effector.h"
#include "control/EffectorSkeletal.h"
#include "control/EffectorSkeletalData.h"
#include "control/RuntimeCharacter.h"
#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "physics/sim/PhysicsBody.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/RelationshipHinge.h"
#include "physics/sim/SkeletalJoint.h"
#include "physics/sim/Space.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TwistSwingJoint.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/MaterialInteraction.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"

#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace pp = platform::physics;

constexpr float kStep = 1.0f / 120;
constexpr int kWarmUpSteps = 480;
// Every case of a pair times the same steps after the same warm-up, so the
// two sides' contact counts are means over the same stretch of motion.
constexpr int kTimedSteps = 3000;

struct Part {
    pp::Vec3 centre;
    pp::Vec3 size;
    int parent; // -1 for the root
    bool hinge; // else twist-and-swing
};

// The character's up is z; it lies on its back, gravity along -y, on the
// ground plane y = -0.1.
const Part kParts[] = {
    {{0, 0, 1.00f}, {0.30f, 0.20f, 0.15f}, -1, false}, // 0 pelvis
    {{0, 0, 1.30f}, {0.34f, 0.20f, 0.40f}, 0, false},  // 1 torso
    {{0, 0, 1.62f}, {0.18f, 0.18f, 0.20f}, 1, false},  // 2 head
    {{-0.33f, 0, 1.42f}, {0.28f, 0.09f, 0.09f}, 1, false}, // 3 left upper arm
    {{-0.60f, 0, 1.42f}, {0.26f, 0.08f, 0.08f}, 3, true},  // 4 left forearm
    {{-0.80f, 0, 1.42f}, {0.12f, 0.06f, 0.04f}, 4, false}, // 5 left hand
    {{0.33f, 0, 1.42f}, {0.28f, 0.09f, 0.09f}, 1, false},  // 6 right upper arm
    {{0.60f, 0, 1.42f}, {0.26f, 0.08f, 0.08f}, 6, true},   // 7 right forearm
    {{0.80f, 0, 1.42f}, {0.12f, 0.06f, 0.04f}, 7, false},  // 8 right hand
    {{-0.10f, 0, 0.72f}, {0.12f, 0.12f, 0.40f}, 0, false}, // 9 left thigh
    {{-0.10f, 0, 0.32f}, {0.10f, 0.10f, 0.40f}, 9, true},  // 10 left shin
    {{-0.10f, 0.05f, 0.10f}, {0.10f, 0.22f, 0.05f}, 10, false}, // 11 left foot
    {{0.10f, 0, 0.72f}, {0.12f, 0.12f, 0.40f}, 0, false},  // 12 right thigh
    {{0.10f, 0, 0.32f}, {0.10f, 0.10f, 0.40f}, 12, true},  // 13 right shin
    {{0.10f, 0.05f, 0.10f}, {0.10f, 0.22f, 0.05f}, 13, false}, // 14 right foot
};
constexpr int kPartCount = sizeof kParts / sizeof kParts[0];
static_assert(kPartCount == 15);

constexpr float kGround = -0.1f;
constexpr float kDensity = 1000;
constexpr float kSwingLimit = 0.8f, kTwistLimit = 0.5f;

float massOf(const Part& p) { return p.size.x * p.size.y * p.size.z * kDensity; }

pp::Vec3 jointPoint(const Part& child)
{
    const Part& parent = kParts[child.parent];
    return (child.centre + parent.centre) * 0.5f;
}

// --- through the physics layer -------------------------------------------------

// The ground and the models and joints of the character's bodies in a
// world and its space; models go into the space with the given pair bit
// matrix. Without `withHinges` the hinges are left to the caller, without
// `withTwistSwings` the twist-and-swing joints.
void attachCharacter(pp::DynamicsWorld& world, pp::CollisionSpace& space, const std::uint32_t* pairMatrix,
                     const std::vector<pp::RigidBody*>& bodies, std::vector<pp::Collider*>& colliders,
                     bool withHinges, bool withTwistSwings = true)
{
    pp::Collider* ground = space.createCollider(pp::Shape::plane());
    pp::Matrix4 groundPlacement; // its normal, local z, along +y
    groundPlacement.setRow(1, {0, 0, -1});
    groundPlacement.setRow(2, {0, 1, 0});
    groundPlacement.setRow(3, {0, kGround, 0});
    ground->place(groundPlacement);
    space.insert(*ground, pairMatrix, 0);
    colliders.push_back(ground);
    for (int i = 0; i < kPartCount; ++i) {
        const Part& p = kParts[i];
        pp::Collider* c = space.createCollider(pp::Shape::box(p.size.x, p.size.y, p.size.z));
        c->attachTo(*bodies[std::size_t(i)], pp::Matrix4{});
        space.insert(*c, pairMatrix, 0);
        colliders.push_back(c);
    }
    for (int i = 0; i < kPartCount; ++i) {
        const Part& p = kParts[i];
        if (p.parent < 0)
            continue;
        // Joined parts overlap at the joint: never test them together
        // (colliders[0] is the ground).
        colliders[std::size_t(i) + 1]->disableCollisionWith(*colliders[std::size_t(p.parent) + 1]);
        if (p.hinge ? !withHinges : !withTwistSwings)
            continue;
        pp::ConstraintFrame frame{jointPoint(p), {1, 0, 0}, {0, 1, 0}};
        pp::Constraint* c;
        if (p.hinge) {
            auto* h = world.createHinge();
            frame.primary = {0, 1, 0};
            frame.orthogonal = {1, 0, 0};
            h->setBodies(bodies[i], bodies[p.parent]);
            h->setStops(-2.0f, 0.0f);
            h->setBoundsOn(true);
            h->setLimitActive(true);
            c = h;
        } else {
            auto* ts = world.createTwistSwing();
            ts->setBodies(bodies[i], bodies[p.parent]);
            ts->setHardLimitMask(pp::TwistSwingJoint::kTwist | pp::TwistSwingJoint::kSwings);
            ts->setLimitAngle(pp::TwistSwingJoint::LimitAngle::HardTwist, kTwistLimit);
            ts->setLimitAngle(pp::TwistSwingJoint::LimitAngle::HardSwing1, kSwingLimit);
            ts->setLimitAngle(pp::TwistSwingJoint::LimitAngle::HardSwing2, kSwingLimit);
            c = ts;
        }
        c->setFrame(0, frame);
        c->setFrame(1, frame);
        c->enable();
    }
}

// The ground and the character's bodies, models and joints.
void buildCharacter(pp::DynamicsWorld& world, pp::CollisionSpace& space, const std::uint32_t* pairMatrix,
                    std::vector<pp::RigidBody*>& bodies, std::vector<pp::Collider*>& colliders)
{
    for (const Part& p : kParts) {
        pp::RigidBody* b = world.createBody();
        b->setMass(massOf(p));
        b->setBoxInertia(massOf(p), p.size.x, p.size.y, p.size.z);
        b->setPosition(p.centre);
        bodies.push_back(b);
    }
    attachCharacter(world, space, pairMatrix, bodies, colliders, true);
}

// The motor every hinge is driven with at a step: a slow swing to and fro.
constexpr double kMotorForce = 40.0;
double motorVelocity(int step)
{
    return std::sin(step * kStep * 3.0);
}

// The contact points of the table's last contact pass.
long contactPointsOf(const pp::ContactTable& table)
{
    long points = 0;
    for (const pp::ContactRecord& record : table.records())
        points += record.contactCount;
    return points;
}

// Ticks the character into its resting contacts, then times its ticks and
// reports the contact points each made on average.
template <class Character>
void timeTicksAfterWarmUp(benchmark::State& state, Character& c)
{
    for (int i = 0; i < kWarmUpSteps; ++i)
        c.tick();
    long points = 0;
    for (auto _ : state) {
        c.tick();
        points += c.contactPoints();
    }
    state.counters["contacts per step"] = double(points) / double(state.iterations());
}

// The surface the adapter's table gives the character's models (the
// default material interaction), which the layer's own table and the raw
// runs take too.
pp::ContactParameters characterContact();

struct LayerCharacter {
    LayerCharacter()
    {
        world = std::make_unique<pp::DynamicsWorld>(pp::WorldSettings{32, 32, 1, 1, nullptr});
        world->setGravity({0, -9.8f, 0});
        space = std::make_unique<pp::CollisionSpace>(*world, pp::SpaceSettings{32, 256, 1, nullptr});
        contacts = std::make_unique<pp::ContactTable>(*space, 1);
        const pp::ContactParameters surface = characterContact();
        contacts->setRestitution(0, 0, surface.restitution);
        contacts->setFriction(0, 0, surface.friction);
        contacts->setSlip1(0, 0, surface.slip1);
        contacts->setSlip2(0, 0, surface.slip2);
        contacts->setSoftness(0, 0, surface.softness);
        contacts->setContactType(0, 0, surface.type);
        buildCharacter(*world, *space, nullptr, bodies, colliders);
    }

    ~LayerCharacter()
    {
        contacts.reset();
        space.reset();
        world.reset();
    }

    void tick()
    {
        world->step(kStep);
        contacts->collide();
    }

    long contactPoints() const { return contactPointsOf(*contacts); }

    std::unique_ptr<pp::DynamicsWorld> world;
    std::unique_ptr<pp::CollisionSpace> space;
    std::unique_ptr<pp::ContactTable> contacts;
    std::vector<pp::RigidBody*> bodies;
    std::vector<pp::Collider*> colliders;
};

void BM_LayerStep(benchmark::State& state)
{
    LayerCharacter c;
    timeTicksAfterWarmUp(state, c);
}
BENCHMARK(BM_LayerStep)->Iterations(kTimedSteps);

// --- through MainPhysicsAdapter::step -------------------------------------------

// The adapter's world with the default material interaction, stepping
// at the bench's step.
void createAdapterWorld(QXData::EngineData& settings, MainPhysicsAdapter& adapter)
{
    settings.m_interactions.add(
        std::make_unique<QXData::MaterialInteraction>(QXData::MaterialInteraction::makeDefault()));
    adapter.setTimeStep(kStep);
    adapter.create(settings);
}

// A runtime collision model on each of the colliders, so a tick also does
// the contact bookkeeping.
void attachCollisionModels(const std::vector<pp::Collider*>& colliders, std::vector<PhysicsCollisionModel>& models)
{
    models = std::vector<PhysicsCollisionModel>(colliders.size());
    for (std::size_t i = 0; i < colliders.size(); ++i)
        colliders[i]->setUserData(&models[i]);
}

// The contact points of the adapter's last tick.
long adapterContactPoints(const MainPhysicsAdapter& adapter)
{
    return contactPointsOf(*adapter.getWorld().getBridge().getKitBridge());
}

// The same character in the adapter's world, each model carrying a runtime
// collision model.
struct AdapterCharacter {
    AdapterCharacter()
    {
        createAdapterWorld(settings, adapter);
        PhysicsWorld& physics = adapter.getWorld();
        buildCharacter(*physics.getDynamics().getKitWorld(), *physics.getSpace().getKitSpace(),
                       physics.getSpace().getPairMatrix(), bodies, colliders);
        attachCollisionModels(colliders, models);
    }

    void tick() { adapter.step(); }
    long contactPoints() const { return adapterContactPoints(adapter); }

    QXData::EngineData settings;
    MainPhysicsAdapter adapter;
    std::vector<pp::RigidBody*> bodies;
    std::vector<pp::Collider*> colliders;
    std::vector<PhysicsCollisionModel> models;
};

pp::ContactParameters characterContact()
{
    AdapterCharacter c;
    return contactOfModels(*c.adapter.getWorld().getBridge().getKitBridge(), c.colliders);
}

void BM_AdapterStep(benchmark::State& state)
{
    AdapterCharacter c;
    timeTicksAfterWarmUp(state, c);
}
BENCHMARK(BM_AdapterStep)->Iterations(kTimedSteps);

// --- runtime hinges, driven every step ----------------------------------------


// Body parts of the character's bodies, incarnated as runtime bodies of the
// current physics world, and their kit bodies.
void incarnateParts(std::vector<std::unique_ptr<QXData::MetaBodyData>>& parts, std::vector<pp::RigidBody*>& bodies)
{
    for (const Part& p : kParts) {
        auto part = std::make_unique<QXData::MetaBodyData>();
        auto inertial = std::make_unique<QXData::InertialBodyData>();
        inertial->getGeometry() = Geometry(Geometry::Cuboid, QX::Vector3(p.size.x, p.size.y, p.size.z));
        inertial->setDensity(kDensity / 1000);
        part->setInertialBody(std::move(inertial));
        QX::Matrix4 place;
        place(3, 0) = p.centre.x;
        place(3, 1) = p.centre.y;
        place(3, 2) = p.centre.z;
        part->getInertialBody()->incarnate(place);
        bodies.push_back(static_cast<PhysicsBody*>(part->getInertialBody()->getRuntimeBody())->getKitBody());
        parts.push_back(std::move(part));
    }
}

// The character in the adapter's world with runtime bodies made from body
// parts, each model carrying a runtime collision model; the layer joins
// the parts with its twist-and-swing joints where `withTwistSwings` asks,
// the rest of the joints are the derived character's. A derived character
// disincarnates the parts once its runtime joints are gone.
struct IncarnatedCharacter {
    explicit IncarnatedCharacter(bool withTwistSwings)
    {
        registerBenchClassesOnce();
        createAdapterWorld(settings, adapter);
        std::vector<pp::RigidBody*> bodies;
        incarnateParts(parts, bodies);
        PhysicsWorld& physics = adapter.getWorld();
        attachCharacter(*physics.getDynamics().getKitWorld(), *physics.getSpace().getKitSpace(),
                        physics.getSpace().getPairMatrix(), bodies, colliders, false, withTwistSwings);
        attachCollisionModels(colliders, models);
    }

    void disincarnateParts()
    {
        for (auto& part : parts)
            part->getInertialBody()->disincarnate();
    }

    long contactPoints() const { return adapterContactPoints(adapter); }

    QXData::EngineData settings;
    MainPhysicsAdapter adapter;
    std::vector<std::unique_ptr<QXData::MetaBodyData>> parts;
    std::vector<pp::Collider*> colliders;
    std::vector<PhysicsCollisionModel> models;
    int steps = 0;
};

// The incarnated character with its elbows and knees as runtime hinges made
// from stored hinges (stops as the raw hinges have them); each step hands
// every hinge its motor before the tick.
struct RuntimeHingeCharacter : IncarnatedCharacter {
    RuntimeHingeCharacter() : IncarnatedCharacter(true)
    {
        for (int i = 0; i < kPartCount; ++i) {
            const Part& p = kParts[i];
            if (!p.hinge)
                continue;
            auto stored = std::make_unique<QXData::HingeData>();
            stored->setMetaBody0(parts[std::size_t(p.parent)].get());
            stored->setMetaBody1(parts[std::size_t(i)].get());
            // Axis y, orthogonal axis x.
            QX::Matrix4 frame(QX::Vector4(0, 1, 0, 0), QX::Vector4(1, 0, 0, 0), QX::Vector4(0, 0, -1, 0),
                              QX::Vector4(jointPoint(p).x, jointPoint(p).y, jointPoint(p).z, 1));
            stored->getLocalTMRef() = frame;
            // The kit stops (-2, 0) are the negated stored bounds, rigid.
            QXData::HingeLimit& limit = stored->getHingeFrame()->getLimit();
            limit.setUpperLimit(2.0f);
            limit.setLowerLimit(0.0f);
            for (auto set : {&QXData::HingeLimit::setLowerStiffness, &QXData::HingeLimit::setUpperStiffness,
                             &QXData::HingeLimit::setLowerDamping, &QXData::HingeLimit::setUpperDamping})
                (limit.*set)(0.0f);
            limit.markSet();
            auto hinge = std::make_unique<RelationshipHinge>();
            hinge->createConstraint(stored.get(), nullptr);
            hinge->enable();
            storedHinges.push_back(std::move(stored));
            hinges.push_back(std::move(hinge));
        }
    }

    ~RuntimeHingeCharacter()
    {
        hinges.clear();
        disincarnateParts();
    }

    void tick()
    {
        for (auto& hinge : hinges) {
            hinge->setDofDesiredVelocity(0, motorVelocity(steps));
            hinge->setDofMaxForce(0, kMotorForce);
            hinge->applyDrive();
        }
        adapter.step();
        ++steps;
    }

    std::vector<std::unique_ptr<QXData::HingeData>> storedHinges;
    std::vector<std::unique_ptr<RelationshipHinge>> hinges;
};

void BM_RuntimeHingesStep(benchmark::State& state)
{
    RuntimeHingeCharacter c;
    timeTicksAfterWarmUp(state, c);
}
BENCHMARK(BM_RuntimeHingesStep)->Iterations(kTimedSteps);

// --- the same hinges, driven by the run-time character's effectors ------------

// Gains with which an effector passes the motor's velocity on unchanged.
constexpr float kEffectorGradient = 1.0f;
constexpr float kEffectorGradientCap = 10.0f;

// The hinges' limit window as the effectors see it: the stored bounds (0, 2)
// drawn in by the effector's margin.
constexpr float kEffectorLow = 0.0f + Effector::kLimitMargin;
constexpr float kEffectorHigh = 2.0f - Effector::kLimitMargin;

// The runtime hinge character, each hinge driven by an effector of a
// run-time character: every step each effector takes the motor's velocity
// as its desired velocity, and the character's updateEffectors hands every
// hinge its velocity, target and force before the tick.
struct EffectorCharacter {
    EffectorCharacter()
    {
        for (std::size_t i = 0; i < body.hinges.size(); ++i) {
            auto effector = std::make_unique<Effector>();
            effector->setClient(body.hinges[i].get());
            effector->setGradient(kEffectorGradient);
            effector->setGradientCap(kEffectorGradientCap);
            effector->setBaseForceCap(float(kMotorForce));
            character.addEffector("hinge" + std::to_string(i), effector.get());
            effectors.push_back(std::move(effector));
        }
    }

    void tick()
    {
        const float velocity = float(motorVelocity(body.steps));
        for (auto& effector : effectors)
            effector->setDesiredVelocity(velocity);
        character.updateEffectors();
        body.adapter.step();
        ++body.steps;
    }

    long contactPoints() const { return body.contactPoints(); }

    RuntimeHingeCharacter body;
    std::vector<std::unique_ptr<Effector>> effectors;
    RuntimeCharacter character;
};

void BM_CharacterEffectorsStep(benchmark::State& state)
{
    EffectorCharacter c;
    timeTicksAfterWarmUp(state, c);
}
BENCHMARK(BM_CharacterEffectorsStep)->Iterations(kTimedSteps);

// --- every joint a skeletal joint, driven every step --------------------------

// What a skeletal effector gives every joint each step: position and
// velocity drive with these gains, towards a to-and-fro target orientation
// (user form) and its rate.
constexpr int kSkeletalDriveMode = pp::TwistSwingJoint::kDrivePosition | pp::TwistSwingJoint::kDriveVelocity;
constexpr float kSkeletalStiffness = 200.0f, kSkeletalDamping = 20.0f, kSkeletalForce = 100.0f;
constexpr float kSkeletalSwing = 0.3f, kSkeletalFrequency = 3.0f;

QX::Vector3 skeletalTarget(int step)
{
    const float a = kSkeletalSwing * std::sin(step * kStep * kSkeletalFrequency);
    return QX::Vector3(0.5f * a, a, -a);
}

QX::Vector3 skeletalRate(int step)
{
    const float r = kSkeletalSwing * kSkeletalFrequency * std::cos(step * kStep * kSkeletalFrequency);
    return QX::Vector3(0.5f * r, r, -r);
}

// The incarnated character with all fourteen joints runtime skeletal
// joints made from stored skeletal joints (frames along the world axes, the
// raw joints' hard limits); each step hands every joint the skeletal
// effector's calls before the tick and counts the allocations they made.
struct SkeletalCharacter : IncarnatedCharacter {
    SkeletalCharacter() : IncarnatedCharacter(false)
    {
        for (int i = 0; i < kPartCount; ++i) {
            const Part& p = kParts[i];
            if (p.parent < 0)
                continue;
            auto stored = std::make_unique<QXData::SkeletalJointData>();
            stored->setMetaBody0(parts[std::size_t(p.parent)].get());
            stored->setMetaBody1(parts[std::size_t(i)].get());
            QX::Matrix4 place;
            place(3, 0) = jointPoint(p).x;
            place(3, 1) = jointPoint(p).y;
            place(3, 2) = jointPoint(p).z;
            // The primary frame is placed on its own, not below the joint.
            stored->getLocalTMRef() = place;
            stored->getPrimaryFrame()->getLocalTMRef() = place;
            auto joint = std::make_unique<SkeletalJoint>();
            joint->createConstraint(stored.get(), nullptr);
            joint->resetFromStored(stored.get(), nullptr);
            pp::TwistSwingJoint& kit = *joint->getKitJoint();
            kit.setHardLimitMask(pp::TwistSwingJoint::kTwist | pp::TwistSwingJoint::kSwings);
            kit.setLimitAngle(pp::TwistSwingJoint::LimitAngle::HardTwist, kTwistLimit);
            kit.setLimitAngle(pp::TwistSwingJoint::LimitAngle::HardSwing1, kSwingLimit);
            kit.setLimitAngle(pp::TwistSwingJoint::LimitAngle::HardSwing2, kSwingLimit);
            joint->enable();
            storedJoints.push_back(std::move(stored));
            joints.push_back(std::move(joint));
        }
    }

    ~SkeletalCharacter()
    {
        joints.clear();
        disincarnateParts();
    }

    // A skeletal effector's calls of one tick, with an angular drive and
    // the linear drive off.
    void drive(SkeletalJoint& joint, const QX::Vector3& target, const QX::Vector3& rate)
    {
        joint.setDriveLinearEnum(0);
        joint.setDriveAngularEnum(kSkeletalDriveMode);
        joint.setDriveTwistStiffness(kSkeletalStiffness);
        joint.setDriveTwistDamping(kSkeletalDamping);
        joint.setDriveTwistForceLimit(kSkeletalForce);
        joint.setDriveSwingStiffness(kSkeletalStiffness);
        joint.setDriveSwingDamping(kSkeletalDamping);
        joint.setDriveSwingForceLimit(kSkeletalForce);
        joint.setDriveTwistAndSwing(target, false);
        joint.setDriveTwistAndSwingVel(rate, false);
    }

    void tick()
    {
        const QX::Vector3 target = skeletalTarget(steps), rate = skeletalRate(steps);
        const long before = heapAllocationCount();
        for (auto& joint : joints)
            drive(*joint, target, rate);
        driveAllocations += heapAllocationCount() - before;
        driveUpdates += long(joints.size());
        adapter.step();
        ++steps;
    }

    std::vector<std::unique_ptr<QXData::SkeletalJointData>> storedJoints;
    std::vector<std::unique_ptr<SkeletalJoint>> joints;
    long driveAllocations = 0;
    long driveUpdates = 0;
};

void BM_SkeletalJointsStep(benchmark::State& state)
{
    SkeletalCharacter c;
    timeTicksAfterWarmUp(state, c);
    state.counters["allocations per drive update"] = double(c.driveAllocations) / double(c.driveUpdates);
}
BENCHMARK(BM_SkeletalJointsStep)->Iterations(kTimedSteps);

// The same character with a skeletal effector on every joint, holding the
// same drive settings; each step sets the effectors' target orientation and
// rate and the run-time character's updateEffectors hands them over.
struct SkeletalEffectorCharacter {
    SkeletalEffectorCharacter()
    {
        QXData::EffectorSkeletalData stored;
        SkeletalDriveSettings& s = stored.m_settings;
        s.angularDriveMode = kSkeletalDriveMode;
        s.twistStiffness = s.swingStiffness = kSkeletalStiffness;
        s.twistDamping = s.swingDamping = kSkeletalDamping;
        s.twistForceLimit = s.swingForceLimit = kSkeletalForce;
        for (std::size_t i = 0; i < body.joints.size(); ++i) {
            auto effector = std::make_unique<EffectorSkeletal>();
            effector->setClient(body.joints[i].get());
            effector->setIndex(int(i));
            effector->initFromData(stored);
            character.addEffector("skeletal" + std::to_string(i), effector.get());
            effectors.push_back(std::move(effector));
        }
    }

    void tick()
    {
        const QX::Vector3 target = skeletalTarget(body.steps), rate = skeletalRate(body.steps);
        for (auto& effector : effectors) {
            effector->setDesiredTwistAndSwingAngle(target);
            effector->setDesiredTwistAndSwingVelocity(rate);
        }
        character.updateEffectors();
        body.adapter.step();
        ++body.steps;
    }

    long contactPoints() const { return body.contactPoints(); }

    SkeletalCharacter body;
    RuntimeCharacter character;
    std::vector<std::unique_ptr<EffectorSkeletal>> effectors;
};

void BM_SkeletalEffectorsStep(benchmark::State& state)
{
    SkeletalEffectorCharacter c;
    timeTicksAfterWarmUp(state, c);
}
BENCHMARK(BM_SkeletalEffectorsStep)->Iterations(kTimedSteps);

// --- raw ODE ------------------------------------------------------------------

// The layer's bounce threshold (the speed below which contacts do not
// bounce).
constexpr double kRawBounceVelocity = 0.01;

struct RawJoint {
    dJointID main;
    dJointID motor = nullptr; // the angular rows of a twist-and-swing joint
    int child, parent;
    float twistLimit = 0, swingLimit = 0;
};

// The bench's character for raw ODE. With `ballsEverywhere` every joint is
// a ball joint with an angular motor, the hinges too.
RawOdeSetUp partsSetUp(bool ballsEverywhere)
{
    RawOdeSetUp setUp;
    setUp.gravity = {0, -9.8f, 0};
    setUp.timeStep = kStep;
    setUp.contact = characterContact();
    setUp.planes.push_back({{0, 1, 0}, kGround});
    for (const Part& p : kParts) {
        RawOdeSetUp::Body body;
        body.mass = massOf(p);
        const float a2 = p.size.x * p.size.x, b2 = p.size.y * p.size.y, c2 = p.size.z * p.size.z;
        body.inertia = pp::Vec3{b2 + c2, a2 + c2, a2 + b2} * (massOf(p) / 12);
        body.placement.setRow(3, p.centre);
        setUp.boxes.push_back({int(setUp.bodies.size()), p.size});
        setUp.bodies.push_back(body);
    }
    for (int i = 0; i < kPartCount; ++i) {
        const Part& p = kParts[i];
        if (p.parent < 0)
            continue;
        RawOdeSetUp::Joint joint;
        joint.hinge = p.hinge && !ballsEverywhere;
        joint.child = i;
        joint.parent = p.parent;
        joint.anchor = jointPoint(p);
        joint.axis = {0, 1, 0};
        joint.lowStop = -2.0f;
        joint.highStop = 0.0f;
        joint.twistLimit = kTwistLimit;
        joint.swingLimit = kSwingLimit;
        setUp.joints.push_back(joint);
    }
    return setUp;
}

struct RawCharacter {
    explicit RawCharacter(bool ballsEverywhere = false) : RawCharacter(partsSetUp(ballsEverywhere)) {}

    explicit RawCharacter(const RawOdeSetUp& setUp)
    {
        dInitODE2(0);
        dAllocateODEDataForThread(dAllocateMaskAll);
        timeStep = setUp.timeStep;
        surface = rawSurface(setUp.contact);
        world = dWorldCreate();
        dWorldSetGravity(world, setUp.gravity.x, setUp.gravity.y, setUp.gravity.z);
        space = dHashSpaceCreate(nullptr);
        group = dJointGroupCreate(0);
        for (const RawOdeSetUp::Plane& plane : setUp.planes)
            dCreatePlane(space, plane.normal.x, plane.normal.y, plane.normal.z, plane.offset);
        for (std::size_t i = 0; i < setUp.bodies.size(); ++i) {
            const RawOdeSetUp::Body& body = setUp.bodies[i];
            dBodyID b = dBodyCreate(world);
            // As the layer hands it over: the mean of the inertia without
            // the gyroscopic term, unless the body asks for more.
            const pp::Vec3 in = body.inertia;
            const double mean = (double(in.x) + in.y + in.z) / 3;
            dMass m;
            if (body.nonSpherical)
                dMassSetParameters(&m, body.mass, 0, 0, 0, in.x, in.y, in.z, 0, 0, 0);
            else
                dMassSetParameters(&m, body.mass, 0, 0, 0, mean, mean, mean, 0, 0, 0);
            dBodySetMass(b, &m);
            dBodySetGyroscopicMode(b, 0);
            dBodySetLinearDampingThreshold(b, 0);
            dBodySetAngularDampingThreshold(b, 0);
            placeBody(b, body.placement);
            for (const RawOdeSetUp::Box& box : setUp.boxes) {
                if (box.body != int(i))
                    continue;
                dGeomID g = dCreateBox(space, box.size.x, box.size.y, box.size.z);
                dGeomSetBody(g, b);
            }
            bodies.push_back(b);
            placements.push_back(body.placement);
        }
        for (const RawOdeSetUp::Joint& described : setUp.joints) {
            const pp::Vec3 at = described.anchor;
            dBodyID child = bodies[std::size_t(described.child)], parent = bodies[std::size_t(described.parent)];
            RawJoint j{nullptr, nullptr, described.child, described.parent, described.twistLimit, described.swingLimit};
            if (described.hinge) {
                j.main = dJointCreateHinge(world, nullptr);
                dJointAttach(j.main, child, parent);
                dJointSetHingeAnchor(j.main, at.x, at.y, at.z);
                dJointSetHingeAxis(j.main, described.axis.x, described.axis.y, described.axis.z);
                dJointSetHingeParam(j.main, dParamHiStop, described.highStop);
                dJointSetHingeParam(j.main, dParamLoStop, described.lowStop);
                dJointSetHingeParam(j.main, dParamStopERP, 1.0);
                dJointSetHingeParam(j.main, dParamStopCFM, 1e-5);
            } else {
                j.main = dJointCreateBall(world, nullptr);
                dJointAttach(j.main, child, parent);
                dJointSetBallAnchor(j.main, at.x, at.y, at.z);
                j.motor = dJointCreateAMotor(world, nullptr);
                dJointAttach(j.motor, child, parent);
                dJointSetAMotorMode(j.motor, dAMotorUser);
                dJointSetAMotorNumAxes(j.motor, 3);
            }
            joints.push_back(j);
        }
    }

    // At the placement, at rest.
    static void placeBody(dBodyID b, const pp::Matrix4& placement)
    {
        dMatrix3 r;
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k)
                r[k * 4 + i] = placement.at(i, k);
            r[i * 4 + 3] = 0;
        }
        dBodySetRotation(b, r);
        const pp::Vec3 p = placement.position();
        dBodySetPosition(b, p.x, p.y, p.z);
        dBodySetLinearVel(b, 0, 0, 0);
        dBodySetAngularVel(b, 0, 0, 0);
    }

    // Every body back where it started, at rest, and no contact left from
    // the last run (the runtime clears its contacts when it rewinds).
    void restart()
    {
        for (std::size_t i = 0; i < bodies.size(); ++i)
            placeBody(bodies[i], placements[i]);
        dJointGroupEmpty(group);
        points = 0;
        steps = 0;
    }

    ~RawCharacter()
    {
        dJointGroupDestroy(group);
        dSpaceDestroy(space);
        dWorldDestroy(world);
    }

    // The same per-step work the layer does for a twist-and-swing joint:
    // measure twist and swing, then set the rows' axes, angles and stops.
    void placeMotorRows(const RawJoint& j)
    {
        const dReal* child = dBodyGetQuaternion(bodies[j.child]);
        const dReal* parent = dBodyGetQuaternion(bodies[j.parent]);
        dQuaternion q;
        dQMultiply1(q, parent, child);
        if (q[0] < 0)
            for (dReal& v : q)
                v = -v;
        double twist = 2 * std::atan2(q[1], q[0]);
        double norm = std::hypot(q[0], q[1]);
        dQuaternion twistPart = {q[0] / norm, q[1] / norm, 0, 0}, swingPart;
        dQMultiply2(swingPart, q, twistPart);
        double s = std::hypot(swingPart[2], swingPart[3]);
        double angle = 2 * std::atan2(s, swingPart[0]);
        double sy = s > 0 ? swingPart[2] / s * angle : 0, sz = s > 0 ? swingPart[3] / s * angle : 0;
        double swing = std::hypot(sy, sz);
        double ny = swing > 0 ? sy / swing : 1, nz = swing > 0 ? sz / swing : 0;
        dVector3 a0, a1, a2;
        dBodyVectorToWorld(bodies[j.child], 1, 0, 0, a0);
        dBodyVectorToWorld(bodies[j.parent], 0, ny, nz, a1);
        dBodyVectorToWorld(bodies[j.parent], 0, -nz, ny, a2);
        dJointSetAMotorAxis(j.motor, 0, 0, a0[0], a0[1], a0[2]);
        dJointSetAMotorAxis(j.motor, 1, 0, a1[0], a1[1], a1[2]);
        dJointSetAMotorAxis(j.motor, 2, 0, a2[0], a2[1], a2[2]);
        dJointSetAMotorAngle(j.motor, 0, twist);
        dJointSetAMotorAngle(j.motor, 1, swing);
        dJointSetAMotorAngle(j.motor, 2, 0);
        dJointSetAMotorParam(j.motor, dParamLoStop, -j.twistLimit);
        dJointSetAMotorParam(j.motor, dParamHiStop, j.twistLimit);
        // The cone's rim along the present swing (a circle here).
        if (swing > 0)
            dJointSetAMotorParam(j.motor, dParamHiStop2, j.swingLimit);
        for (int row = 0; row < 3; ++row) {
            dJointSetAMotorParam(j.motor, dParamStopERP + row * dParamGroup, 1.0);
            dJointSetAMotorParam(j.motor, dParamStopCFM + row * dParamGroup, 1e-5);
        }
    }

    // What an effector works out for its hinge, straight on the kit joint:
    // the target the motor's velocity puts beyond the present angle, kept
    // in the limit window, and the capped velocity towards it.
    void driveLikeEffector(const RawJoint& j) const
    {
        const double actual = -dJointGetHingeAngle(j.main);
        const double target =
            std::clamp(actual + motorVelocity(steps) / kEffectorGradient, double(kEffectorLow), double(kEffectorHigh));
        const double velocity = std::clamp(-kEffectorGradient * (actual - target), -double(kEffectorGradientCap),
                                           double(kEffectorGradientCap));
        dJointSetHingeParam(j.main, dParamVel, -velocity);
        dJointSetHingeParam(j.main, dParamFMax, kMotorForce);
    }

    // The skeletal drive's rate on the motor rows: the twist rate on the
    // twist row, the swing speed on the row along the present swing.
    void driveMotorRows(const RawJoint& j) const
    {
        const QX::Vector3 rate = skeletalRate(steps);
        const double along[3] = {rate[0], std::hypot(rate[1], rate[2]), 0.0};
        for (int row = 0; row < 3; ++row) {
            dJointSetAMotorParam(j.motor, dParamVel + row * dParamGroup, along[row]);
            dJointSetAMotorParam(j.motor, dParamFMax + row * dParamGroup, kSkeletalForce);
        }
    }

    // The surface the layer makes of a pair's parameters.
    static dSurfaceParameters rawSurface(const pp::ContactParameters& p)
    {
        dSurfaceParameters made{};
        made.mode = dContactApprox1;
        made.mu = p.type == 0 ? 0.0 : (p.friction >= pp::kLargestFloat ? dInfinity : double(p.friction));
        if (p.restitution > 0) {
            made.mode |= dContactBounce;
            made.bounce = p.restitution;
            made.bounce_vel = kRawBounceVelocity;
        }
        if (p.slip1 > 0) {
            made.mode |= dContactSlip1;
            made.slip1 = p.slip1;
        }
        if (p.slip2 > 0) {
            made.mode |= dContactSlip2;
            made.slip2 = p.slip2;
        }
        if (p.softness > 0) {
            made.mode |= dContactSoftCFM;
            made.soft_cfm = p.softness;
        }
        return made;
    }

    static void nearCallback(void* data, dGeomID a, dGeomID b)
    {
        auto& self = *static_cast<RawCharacter*>(data);
        dBodyID ba = dGeomGetBody(a), bb = dGeomGetBody(b);
        if (ba && bb && dAreConnected(ba, bb))
            return;
        dContact contacts[pp::ContactTable::kMaxContactsPerPair];
        int n = dCollide(a, b, pp::ContactTable::kMaxContactsPerPair, &contacts[0].geom, sizeof(dContact));
        for (int i = 0; i < n; ++i) {
            contacts[i].surface = self.surface;
            dJointID c = dJointCreateContact(self.world, self.group, &contacts[i]);
            dJointAttach(c, ba, bb);
        }
        if (n > 0)
            self.points += n;
    }

    void tick()
    {
        for (const RawJoint& j : joints) {
            if (j.motor) {
                placeMotorRows(j);
                if (driveMotors)
                    driveMotorRows(j);
            } else if (driveLikeEffectors) {
                driveLikeEffector(j);
            } else if (driveHinges) {
                // The runtime hinge's sign: the kit turns the other way.
                dJointSetHingeParam(j.main, dParamVel, -motorVelocity(steps));
                dJointSetHingeParam(j.main, dParamFMax, kMotorForce);
            }
        }
        ++steps;
        dWorldStep(world, timeStep);
        dJointGroupEmpty(group);
        points = 0;
        dSpaceCollide(space, this, nearCallback);
    }

    // One tick from where a runtime run had every body (none: where the
    // run starts) with the rows its joints had in that tick and its hinges
    // placed as they stood after the tick before, the contacts
    // made there first, as the runtime made them after its previous step:
    // the seconds the tick took, not counting moving the bodies and setting
    // the rows. What is timed is ODE's own work on what the runtime gave it.
    double followedTickSeconds(const RawTickState* before, const RawTickState& during)
    {
        if (before) {
            for (std::size_t i = 0; i < bodies.size() && i < before->bodies.size(); ++i)
                placeBody(bodies[i], before->bodies[i]);
        } else {
            for (std::size_t i = 0; i < bodies.size(); ++i)
                placeBody(bodies[i], placements[i]);
        }
        if (during.joints.size() != joints.size() || (before && before->joints.size() != joints.size()))
            throw std::runtime_error("The runtime's run and the raw run hold different joints.");
        for (std::size_t i = 0; i < joints.size(); ++i)
            placeRows(joints[i], during.joints[i], before ? &before->joints[i] : nullptr);
        const auto start = std::chrono::steady_clock::now();
        dJointGroupEmpty(group);
        points = 0;
        dSpaceCollide(space, this, nearCallback);
        ++steps;
        dWorldStep(world, timeStep);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // A joint's rows as the runtime set them. The stops are opened first:
    // ODE ignores a low stop above the high one and a high one below the low.
    void placeRows(const RawJoint& j, const RawJointState& state, const RawJointState* framed) const
    {
        auto setParams = [&](const RawJointState::Row& row, auto&& set) {
            set(dParamLoStop, -dInfinity);
            set(dParamHiStop, dInfinity);
            for (int p = 0; p < RawJointState::kParams; ++p)
                set(RawJointState::kParamIds[p], row.params[p]);
        };
        if (state.hinge != !j.motor)
            throw std::runtime_error("A joint of the runtime's run is not of the raw run's kind.");
        const dBodyID first = bodies[std::size_t(j.child)];
        if (state.hinge) {
            // The layer places a hinge again between ticks, which moves ODE's
            // zero angle and, with it, the stops it hands over in ODE's
            // measure: as tick k + 1 finds the hinge, so must the twin.
            if (framed) {
                dVector3 anchor, axis;
                dBodyGetRelPointPos(first, framed->anchor1[0], framed->anchor1[1], framed->anchor1[2], anchor);
                dBodyVectorToWorld(first, framed->axis[0], framed->axis[1], framed->axis[2], axis);
                dJointSetHingeAnchor(j.main, anchor[0], anchor[1], anchor[2]);
                dJointSetHingeAxisOffset(j.main, axis[0], axis[1], axis[2], framed->rows[0].angle);
            }
            setParams(state.rows[0], [&](int id, double value) { dJointSetHingeParam(j.main, id, value); });
            return;
        }
        dVector3 world;
        const double* a1 = state.anchor1;
        const double* a2 = state.anchor2;
        dBodyGetRelPointPos(first, a1[0], a1[1], a1[2], world);
        dJointSetBallAnchor(j.main, world[0], world[1], world[2]);
        // ODE takes the second anchor in the second body's frame.
        dJointSetBallAnchor2(j.main, a2[0], a2[1], a2[2]);
        for (int row = 0; row < 3; ++row) {
            const RawJointState::Row& r = state.rows[row];
            dJointSetAMotorAxis(j.motor, row, 0, r.axis[0], r.axis[1], r.axis[2]);
            dJointSetAMotorAngle(j.motor, row, r.angle);
            setParams(r, [&](int id, double value) { dJointSetAMotorParam(j.motor, id + row * dParamGroup, value); });
        }
    }

    // A run of followed ticks along a runtime run's path: the seconds its
    // ticks took. Each tick's bodies end within followedGap of where the
    // runtime's ended, which shows the twin stepped what the runtime did.
    double followedRunSeconds(const std::vector<RawTickState>& path)
    {
        double seconds = 0;
        for (std::size_t tick = 0; tick < path.size(); ++tick) {
            seconds += followedTickSeconds(tick == 0 ? nullptr : &path[tick - 1], path[tick]);
            followedPoints += points;
            const std::vector<RawBodyState>& ended = path[tick].bodies;
            double gap = 0;
            for (std::size_t i = 0; i < bodies.size() && i < ended.size(); ++i) {
                const dReal* at = dBodyGetPosition(bodies[i]);
                for (int axis = 0; axis < 3; ++axis)
                    gap = std::max(gap, double(std::fabs(at[axis] - ended[i].position[axis])));
            }
            followedGap = std::max(followedGap, gap);
            if (followedTicks == 0)
                firstRunGaps.push_back(gap);
        }
        followedTicks += long(path.size());
        return seconds;
    }

    static void placeBody(dBodyID b, const RawBodyState& state)
    {
        const double* p = state.position;
        const double* v = state.linearVelocity;
        const double* w = state.angularVelocity;
        dBodySetPosition(b, p[0], p[1], p[2]);
        dBodySetQuaternion(b, state.quaternion);
        dBodySetLinearVel(b, v[0], v[1], v[2]);
        dBodySetAngularVel(b, w[0], w[1], w[2]);
        if (state.enabled)
            dBodyEnable(b);
        else
            dBodyDisable(b);
    }

    long contactPoints() const { return points; }

    dWorldID world;
    dSpaceID space;
    dJointGroupID group;
    std::vector<dBodyID> bodies;
    std::vector<pp::Matrix4> placements;
    std::vector<RawJoint> joints;
    double timeStep = kStep;
    dSurfaceParameters surface{};
    long points = 0;
    // Contact points and ticks of every followed run.
    long followedPoints = 0;
    long followedTicks = 0;
    double followedGap = 0;
    // Each tick's gap in the first followed run.
    std::vector<double> firstRunGaps;
    bool driveHinges = false;
    bool driveLikeEffectors = false;
    bool driveMotors = false;
    int steps = 0;
};

void BM_RawOdeStep(benchmark::State& state)
{
    RawCharacter c;
    timeTicksAfterWarmUp(state, c);
}
BENCHMARK(BM_RawOdeStep)->Iterations(kTimedSteps);

void BM_RawOdeHingeMotorsStep(benchmark::State& state)
{
    RawCharacter c;
    c.driveHinges = true;
    timeTicksAfterWarmUp(state, c);
}
BENCHMARK(BM_RawOdeHingeMotorsStep)->Iterations(kTimedSteps);

void BM_RawOdeEffectorMotorsStep(benchmark::State& state)
{
    RawCharacter c;
    c.driveLikeEffectors = true;
    timeTicksAfterWarmUp(state, c);
}
BENCHMARK(BM_RawOdeEffectorMotorsStep)->Iterations(kTimedSteps);

void BM_RawOdeBallMotorsStep(benchmark::State& state)
{
    RawCharacter c(true);
    c.driveMotors = true;
    timeTicksAfterWarmUp(state, c);
}
BENCHMARK(BM_RawOdeBallMotorsStep)->Iterations(kTimedSteps);

// The set-up `make` builds; none, with the case skipped and the reason
// given, when it cannot be built.
template <class Make>
std::optional<RawOdeSetUp> setUpOrSkip(benchmark::State& state, Make make)
{
    try {
        return make();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return std::nullopt;
    }
}

// The fixture scene's character (runtime/tests/data/batch/lying.kps) with
// the bodies, joints, limits and collision models the runtime gave it, in
// jobs as long as BM_FixtureSceneBatchStep's, each from the stored
// placement at rest: the raw cost of the steps that case times.
void BM_RawOdeFixtureStep(benchmark::State& state)
{
    const std::optional<RawOdeSetUp> setUp = setUpOrSkip(state, [&] { return fixtureSceneSetUp(); });
    if (!setUp)
        return;
    RawCharacter c(*setUp);
    const int ticks = fixtureJobTicks();
    long steps = 0, points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.restart();
        state.ResumeTiming();
        for (int i = 0; i < ticks; ++i) {
            c.tick();
            points += c.contactPoints();
        }
        steps += ticks;
    }
    state.counters["steps"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["steps per job"] = double(ticks);
    state.counters["contacts per step"] = steps ? double(points) / double(steps) : 0.0;
}
BENCHMARK(BM_RawOdeFixtureStep)->Unit(benchmark::kMillisecond);

// The raw side of BM_ClonedCharactersStep: what the runtime built of the
// scene with the character cloned, stepped from rest as often as a run
// ticks.
void BM_RawOdeClonedCharactersStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::optional<RawOdeSetUp> setUp = setUpOrSkip(state, [&] { return clonedSceneSetUp(count); });
    if (!setUp)
        return;
    RawCharacter c(*setUp);
    const int ticks = clonedRunTicks();
    long steps = 0, points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.restart();
        state.ResumeTiming();
        for (int i = 0; i < ticks; ++i) {
            c.tick();
            points += c.contactPoints();
        }
        steps += ticks;
    }
    state.counters["bodies"] = double(setUp->bodies.size());
    state.counters["joints"] = double(setUp->joints.size());
    state.counters["steps per run"] = double(ticks);
    state.counters["contacts per step"] = steps ? double(points) / double(steps) : 0.0;
    state.counters["character steps"] = benchmark::Counter(double(steps) * count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawOdeClonedCharactersStep)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// The seconds of one raw run of the character from rest.
double rawRunSeconds(RawCharacter& c, int ticks)
{
    c.restart();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i)
        c.tick();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours and the raw twin run after run in one loop, which goes first taking
// turns: the host's swings in speed, which move two cases' medians apart by
// more than the gap being measured, fall on both sides of each pair alike.
// The time shown is ours; "ours per raw" is the median of the pairs' ratios.
void timePairs(benchmark::State& state, const std::function<double()>& raw, const std::function<double()>& ours)
{
    std::vector<double> ratios;
    bool oursFirst = false;
    for (auto _ : state) {
        double oursSeconds = 0, rawSeconds = 0;
        if (oursFirst)
            oursSeconds = ours();
        rawSeconds = raw();
        if (!oursFirst)
            oursSeconds = ours();
        oursFirst = !oursFirst;
        state.SetIterationTime(oursSeconds);
        ratios.push_back(oursSeconds / rawSeconds);
    }
    if (ratios.empty())
        return;
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
    state.counters["ours per raw"] = ratios[ratios.size() / 2];
}

// Left to itself the raw twin soon parts from the runtime's path (its rows
// are worked out in double, the layer's in float), and the solver's work on
// a step depends on the path: at one character the free twin makes 3% more
// contacts than the runtime. A following twin starts each raw tick where the
// runtime had the bodies after the tick before, with the anchors and rows the
// runtime's joints had in that tick, so both solve the same problem; what it
// times is ODE's own work (colliding and stepping), and what is left between
// the two is the runtime's. Its "raw contacts per step" is to be set beside
// the runtime case's "contacts per step"; "raw gap after a tick (m)" is how
// far, at most, a followed tick ended from where the runtime's did, and the
// median beside it the gap of a typical tick (a few ticks with many contacts
// on one box face, where ODE's answer is not unique, set the most).
enum class Twin { Free, Following };

// The runtime's runs against the raw twin's in pairs (timePairs).
void timeAgainstTwin(benchmark::State& state, Twin twin, const RawOdeSetUp& setUp, int ticks,
                     const std::function<std::vector<RawTickState>()>& runtimePath,
                     const std::function<double()>& ours)
{
    RawCharacter raw(setUp);
    if (twin == Twin::Free) {
        timePairs(state, [&] { return rawRunSeconds(raw, ticks); }, ours);
        return;
    }
    const std::vector<RawTickState> path = runtimePath();
    timePairs(state, [&] { return raw.followedRunSeconds(path); }, ours);
    state.counters["raw contacts per step"] =
        raw.followedTicks ? double(raw.followedPoints) / double(raw.followedTicks) : 0.0;
    state.counters["raw gap after a tick (m)"] = raw.followedGap;
    std::vector<double>& gaps = raw.firstRunGaps;
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
        state.counters["raw gap after a tick, median (m)"] = gaps[gaps.size() / 2];
    }
}

// BM_ClonedCharactersStep against BM_RawOdeClonedCharactersStep in pairs:
// the growth from 1 to 64 characters beside raw ODE's is the ratio at 64
// over the ratio at 1.
void clonedPairs(benchmark::State& state, Twin twin)
{
    const int count = int(state.range(0));
    const std::optional<RawOdeSetUp> setUp = setUpOrSkip(state, [&] { return clonedSceneSetUp(count); });
    if (setUp)
        timeAgainstTwin(state, twin, *setUp, clonedRunTicks(), runtimeClonedRunStates, runtimeClonedRunSeconds);
}

// BM_FixtureSceneBatchStep against BM_RawOdeFixtureStep in pairs.
void fixtureBatchPairs(benchmark::State& state, Twin twin)
{
    const std::optional<RawOdeSetUp> setUp = setUpOrSkip(state, [&] { return fixtureSceneSetUp(); });
    if (setUp)
        timeAgainstTwin(state, twin, *setUp, fixtureJobTicks(), runtimeFixtureJobStates, runtimeFixtureJobSeconds);
}

void BM_ClonedCharactersPerRawOde(benchmark::State& state)
{
    clonedPairs(state, Twin::Free);
}
BENCHMARK(BM_ClonedCharactersPerRawOde)->Arg(1)->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FixtureSceneBatchPerRawOde(benchmark::State& state)
{
    fixtureBatchPairs(state, Twin::Free);
}
BENCHMARK(BM_FixtureSceneBatchPerRawOde)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClonedCharactersPerFollowingRawOde(benchmark::State& state)
{
    clonedPairs(state, Twin::Following);
}
BENCHMARK(BM_ClonedCharactersPerFollowingRawOde)->Arg(1)->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FixtureSceneBatchPerFollowingRawOde(benchmark::State& state)
{
    fixtureBatchPairs(state, Twin::Following);
}
BENCHMARK(BM_FixtureSceneBatchPerFollowingRawOde)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
