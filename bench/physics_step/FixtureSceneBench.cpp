// The 15-body character as a scene file (runtime/tests/data/batch),
// simulated through the engine facade by a blocking batch job: the whole
// runtime's cost per simulation step, to set beside BM_RawOdeFixtureStep,
// which steps in raw ODE what the runtime built from the same file. Both
// sides: the same bodies, joints, limits and box and plane models, the
// contact surface the scene's material pair gives (friction, bounce), the
// runtime's step size, ODE's exact stepper, and the job's tick count from
// the same rest pose; each reports its steps and its contact points per
// step.
#include "base/core/commands/RuntimeEngineEventListener.h"
#include "base/core/persist/FileProject.h"
#include "bench/physics_step/RawOdeSetUp.h"
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/Constraint.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TwistSwingJoint.h"
#include "runtime/BatchJob.h"
#include "runtime/BatchRun.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/World.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kJobFrames = 120;
// Metres between cloned characters along x: a character spans about 1.7.
constexpr float kCloneSpacing = 3.0f;
// The start of a placement's x in the scene file.
constexpr const char* kClonePlacement = "<Vp x=\"";
// A joint right below the skeleton, as the fixture indents it.
constexpr const char* kCloneTopJoint = "\n\t\t\t\t\t<SkeletalJoint ";
// Ticks of one run of the cloned characters.
constexpr int kClonedTicks = 120;

namespace pp = platform::physics;

// The fixture project (the facade's and the document fixtures with the
// batch scene over them) in a temporary folder, and one engine over it
// with graphics off.
struct FacadeFixture {
    FacadeFixture()
    {
        RuntimeEngine::setRegistrationRoutine(registerBenchClassesOnce);
        GraphicsSwitch::setGraphicsDisabled(true);
        for (const char* folder : {"facade", "documents", "batch"})
            for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BATCH_FIXTURES) / folder))
                std::filesystem::copy(entry.path(), dir / entry.path().filename().string(),
                                      std::filesystem::copy_options::overwrite_existing);
        project.load((dir / "project.qxp").string());
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        job.frames = kJobFrames;
        job.scenePath = (dir / "lying.kps").string();
    }

    TempDir dir;
    FileProject project;
    std::unique_ptr<OrvSEngine> engine;
    BatchJob job;
};

FacadeFixture& facade()
{
    static FacadeFixture fixture;
    return fixture;
}

// Registered for the runtime's physics ticks for as long as it lives.
class ScopedTickListener : public RuntimeEngineEventListener {
public:
    explicit ScopedTickListener(RuntimeEngine& runtime) : m_runtime(runtime) { m_runtime.addRuntimeTickListener(*this); }
    ~ScopedTickListener() override { m_runtime.removeRuntimeTickListener(*this); }
    ScopedTickListener(const ScopedTickListener&) = delete;
    ScopedTickListener& operator=(const ScopedTickListener&) = delete;

protected:
    // The runtime's physics adapter, while it has a kit world.
    MainPhysicsAdapter* adapter() const
    {
        auto* adapter = dynamic_cast<MainPhysicsAdapter*>(m_runtime.getWorld()->getPhysics());
        return adapter && adapter->getWorld().getDynamics().getKitWorld() ? adapter : nullptr;
    }

private:
    RuntimeEngine& m_runtime;
};

// Adds up, after every physics tick of the runtime, the contact points of
// the tick's contact pass.
class FixtureContactTally : public ScopedTickListener {
public:
    using ScopedTickListener::ScopedTickListener;

    void onRuntimeTick() override
    {
        MainPhysicsAdapter* physics = adapter();
        if (!physics || !physics->getWorld().getBridge().getKitBridge())
            return;
        for (const pp::ContactRecord& record : physics->getWorld().getBridge().getKitBridge()->records())
            points += record.contactCount;
        ++ticks;
    }

    long points = 0;
    long ticks = 0;
};

// The ODE joint of the given type joining the two bodies in that order.
dJointID odeJointBetween(dBodyID first, dBodyID second, dJointType type)
{
    dJointID found = nullptr;
    for (int i = 0; i < dBodyGetNumJoints(first); ++i) {
        dJointID joint = dBodyGetJoint(first, i);
        if (dJointGetType(joint) != type || dJointGetBody(joint, 0) != first || dJointGetBody(joint, 1) != second)
            continue;
        if (found)
            throw std::runtime_error("The raw run cannot tell apart two joints of one kind between two bodies.");
        found = joint;
    }
    return found;
}

// A point ODE gave in world coordinates, in the body's frame.
void pointInBody(dBodyID body, const dVector3 world, double* local)
{
    dVector3 inBody;
    dBodyGetPosRelPoint(body, world[0], world[1], world[2], inBody);
    std::copy_n(inBody, 3, local);
}

// What a constraint of the layer handed ODE for the step just taken. The
// layer's kit handle of a body is ODE's body; its joints are found through
// their bodies.
RawJointState captureJoint(const pp::Constraint& constraint)
{
    const auto first = static_cast<dBodyID>(constraint.body(0)->kitHandle());
    const auto second = static_cast<dBodyID>(constraint.body(1)->kitHandle());
    RawJointState state;
    if (dJointID hinge = odeJointBetween(first, second, dJointTypeHinge)) {
        state.hinge = true;
        // The layer places a hinge's anchor and axis again as the joint's
        // frame moves, which also sets where ODE measures its angle from (and
        // so the stops, which it hands over in ODE's measure). Anchor and
        // axis stay put in the first body's frame through a step.
        dVector3 world, local;
        dJointGetHingeAnchor(hinge, world);
        pointInBody(first, world, state.anchor1);
        dJointGetHingeAxis(hinge, world);
        dBodyVectorFromWorld(first, world[0], world[1], world[2], local);
        std::copy_n(local, 3, state.axis);
        state.rows[0].angle = dJointGetHingeAngle(hinge);
        for (int p = 0; p < RawJointState::kParams; ++p)
            state.rows[0].params[p] = dJointGetHingeParam(hinge, RawJointState::kParamIds[p]);
        return state;
    }
    dJointID ball = odeJointBetween(first, second, dJointTypeBall);
    dJointID motor = odeJointBetween(first, second, dJointTypeAMotor);
    dJointID linear = odeJointBetween(first, second, dJointTypeLMotor);
    if (!ball || !motor || !dJointIsEnabled(ball) || (linear && dJointIsEnabled(linear)))
        throw std::runtime_error("The raw run mirrors hinges and ball joints with angular rows only.");
    dVector3 world;
    dJointGetBallAnchor(ball, world);
    pointInBody(first, world, state.anchor1);
    dJointGetBallAnchor2(ball, world);
    pointInBody(second, world, state.anchor2);
    for (int row = 0; row < 3; ++row) {
        RawJointState::Row& r = state.rows[row];
        dVector3 axis;
        dJointGetAMotorAxis(motor, row, axis);
        std::copy_n(axis, 3, r.axis);
        r.angle = dJointGetAMotorAngle(motor, row);
        for (int p = 0; p < RawJointState::kParams; ++p)
            r.params[p] = dJointGetAMotorParam(motor, RawJointState::kParamIds[p] + row * dParamGroup);
    }
    return state;
}

// Takes, after every physics tick of the runtime, the state ODE holds for
// each of the kit world's bodies and joints.
class RunStateCapture : public ScopedTickListener {
public:
    using ScopedTickListener::ScopedTickListener;

    void onRuntimeTick() override
    {
        MainPhysicsAdapter* physics = adapter();
        if (!physics)
            return;
        const pp::DynamicsWorld& kit = *physics->getWorld().getDynamics().getKitWorld();
        RawTickState& tick = ticks.emplace_back();
        for (const auto& body : kit.bodies()) {
            const auto id = static_cast<dBodyID>(body->kitHandle());
            RawBodyState& state = tick.bodies.emplace_back();
            std::copy_n(dBodyGetPosition(id), 3, state.position);
            std::copy_n(dBodyGetQuaternion(id), 4, state.quaternion);
            std::copy_n(dBodyGetLinearVel(id), 3, state.linearVelocity);
            std::copy_n(dBodyGetAngularVel(id), 3, state.angularVelocity);
            state.enabled = dBodyIsEnabled(id) != 0;
        }
        for (const auto& constraint : kit.constraints())
            tick.joints.push_back(captureJoint(*constraint));
    }

    std::vector<RawTickState> ticks;
};

void BM_FixtureSceneBatchStep(benchmark::State& state)
{
    FacadeFixture& fixture = facade();
    BatchRun run(*fixture.engine, "BVH");
    FixtureContactTally tally(*fixture.engine->getRuntimeEngine());
    int steps = 0;
    for (auto _ : state) {
        run.runBlocking(fixture.job);
        steps += fixture.engine->getRuntimeEngine()->getTickCount();
    }
    // Steps per second, comparable with the raw-ODE case's iterations.
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
    state.counters["steps per job"] = double(steps) / double(state.iterations());
    state.counters["contacts per step"] = tally.ticks ? double(tally.points) / double(tally.ticks) : 0.0;
}
BENCHMARK(BM_FixtureSceneBatchStep)->Unit(benchmark::kMillisecond);

// The fixture character cloned 1, 4, 16 and 64 times, ticked by the runtime
// engine back to back from the scene's start (recording its frames, firing
// its per-tick listeners), beside BM_RawOdeClonedCharactersStep stepping
// in raw ODE what the runtime built of the same scene for the same ticks:
// the same bodies, joints, models, contact surface and step; both report
// their contact points per step. The time per character-step should stay
// flat as the count grows.
void BM_ClonedCharactersStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    try {
        clonedSceneSetUp(count);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    RuntimeEngine& runtime = *facade().engine->getRuntimeEngine();
    runtime.setTimerRate(float(RuntimeEngine::kMaxTimerRate));
    FixtureContactTally tally(runtime);
    long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runtime.clearRecording();
        state.ResumeTiming();
        runtime.runTicks(kClonedTicks);
        steps += runtime.getTickCount();
    }
    state.counters["steps per run"] = double(steps) / double(state.iterations());
    state.counters["contacts per step"] = tally.ticks ? double(tally.points) / double(tally.ticks) : 0.0;
    state.counters["character steps"] = benchmark::Counter(double(steps) * count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClonedCharactersStep)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// The joint's limits as the layer applies them while they hold: soft ones
// where the joint has them, else the hard ones.
void readLimits(const pp::TwistSwingJoint& joint, RawOdeSetUp::Joint& raw)
{
    using A = pp::TwistSwingJoint::LimitAngle;
    const std::uint32_t soft = joint.softLimitMask();
    raw.twistLimit = joint.limitAngle(soft & pp::TwistSwingJoint::kTwist ? A::SoftTwist : A::HardTwist);
    raw.swingLimit = joint.limitAngle(soft & pp::TwistSwingJoint::kSwings ? A::SoftSwing1 : A::HardSwing1);
}

} // namespace

void registerBenchClassesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { registerLibrariesUpToRuntime(); });
}

pp::ContactParameters contactOfModels(const pp::ContactTable& table, const std::vector<pp::Collider*>& models)
{
    if (models.empty())
        return table.pair(0, 0);
    const std::uint32_t material = models.front()->material();
    for (const pp::Collider* model : models)
        if (model->material() != material)
            throw std::runtime_error("The raw run gives every pair one contact surface; the models carry several materials.");
    return table.pair(material, material);
}

RawOdeSetUp fixtureSceneSetUp()
{
    return runtimeSceneSetUp(facade().job.scenePath);
}

RawOdeSetUp runtimeSceneSetUp(const std::string& scenePath)
{
    OrvSEngine& engine = *facade().engine;
    engine.activateScene(scenePath);
    // The runtime builds the physics world as a simulation starts; after
    // one tick it holds what the scene asked for. Rewound, its bodies stand
    // where a run starts, at rest, which is where the raw run starts too (not
    // one tick further on).
    engine.getCurrentMode()->simulate(1);
    engine.getRuntimeEngine()->clearRecording();
    auto* adapter = dynamic_cast<MainPhysicsAdapter*>(engine.getRuntimeEngine()->getWorld()->getPhysics());
    if (!adapter || !adapter->getWorld().getDynamics().getKitWorld())
        throw std::runtime_error("The fixture scene built no physics world.");
    PhysicsWorld& physics = adapter->getWorld();
    const pp::DynamicsWorld& kit = *physics.getDynamics().getKitWorld();

    RawOdeSetUp setUp;
    setUp.gravity = kit.gravity();
    setUp.timeStep = adapter->getTimeStep();
    std::map<const pp::RigidBody*, int> index;
    for (const auto& body : kit.bodies()) {
        index[body.get()] = int(setUp.bodies.size());
        setUp.bodies.push_back({body->mass(), body->inertia(), body->nonSphericalInertia(), body->transform()});
    }
    std::vector<pp::Collider*> models;
    for (const auto& collider : physics.getSpace().getKitSpace()->colliders()) {
        models.push_back(collider.get());
        const pp::Shape& shape = collider->shape();
        if (shape.type == pp::ShapeType::Box && collider->body() && collider->relativeTransform() == pp::Matrix4{}) {
            setUp.boxes.push_back({index.at(collider->body()), {shape.a, shape.b, shape.c}});
        } else if (shape.type == pp::ShapeType::Plane && !collider->body()) {
            const pp::Matrix4 placement = collider->transform();
            setUp.planes.push_back({placement.row(2), pp::dot(placement.row(2), placement.position())});
        } else {
            throw std::runtime_error("The raw run builds centred boxes on bodies and fixed planes only.");
        }
    }
    setUp.contact = contactOfModels(*physics.getBridge().getKitBridge(), models);
    for (const auto& constraint : kit.constraints()) {
        if (!constraint->body(0) || !constraint->body(1))
            throw std::runtime_error("The raw run builds joints between two bodies only.");
        const pp::ConstraintFrame frame = constraint->frame(0);
        RawOdeSetUp::Joint joint;
        joint.child = index.at(constraint->body(0));
        joint.parent = index.at(constraint->body(1));
        joint.anchor = frame.origin;
        joint.axis = frame.primary;
        if (auto* hinge = dynamic_cast<const pp::HingeJoint*>(constraint.get())) {
            joint.hinge = true;
            joint.lowStop = hinge->lowerStop();
            joint.highStop = hinge->upperStop();
        } else if (auto* twistSwing = dynamic_cast<const pp::TwistSwingJoint*>(constraint.get())) {
            readLimits(*twistSwing, joint);
        } else {
            throw std::runtime_error("The raw run builds hinges and twist-and-swing joints only.");
        }
        setUp.joints.push_back(joint);
    }
    return setUp;
}

std::string clonedFixtureScene(int count)
{
    const std::filesystem::path path = facade().dir / ("cloned" + std::to_string(count) + ".kps");
    if (std::filesystem::exists(path))
        return path.string();
    const std::string text = TempDir::readFile(facade().job.scenePath);
    const std::string open = "<Character name=\"Lying\"", close = "</Character>";
    const std::size_t begin = text.find(open), end = text.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        throw std::runtime_error("The fixture scene no longer holds the character it clones.");
    const std::string character = text.substr(begin, end + close.size() - begin);
    std::string clones;
    for (int i = 0; i < count; ++i) {
        std::string clone = character;
        clone.replace(0, open.size(), "<Character name=\"Lying" + std::to_string(i) + "\"");
        // The root body part and the skeleton's top joints (one level in,
        // as the file indents them) carry the character's place; every other
        // placement is relative to a parent.
        const std::size_t skeleton = clone.find("<Skeleton");
        const std::size_t root = clone.find(kClonePlacement);
        if (skeleton == std::string::npos || root == std::string::npos || root > skeleton)
            throw std::runtime_error("The fixture character is no longer laid out as the clones expect.");
        std::vector<std::size_t> placed{root};
        for (std::size_t at = clone.find(kCloneTopJoint, skeleton); at != std::string::npos;
             at = clone.find(kCloneTopJoint, at + 1))
            placed.push_back(clone.find(kClonePlacement, at));
        // The later ones first, so the earlier offsets still hold.
        for (auto at = placed.rbegin(); at != placed.rend(); ++at) {
            if (*at == std::string::npos)
                throw std::runtime_error("A top joint of the fixture character has no placement.");
            const std::size_t value = *at + std::strlen(kClonePlacement);
            const std::size_t valueEnd = clone.find('"', value);
            const float x = std::stof(clone.substr(value, valueEnd - value)) + kCloneSpacing * float(i);
            clone.replace(value, valueEnd - value, std::to_string(x));
        }
        clones += clone;
        clones += "\n";
    }
    TempDir::writeFile(path, text.substr(0, begin) + clones + text.substr(end + close.size()));
    return path.string();
}

RawOdeSetUp clonedSceneSetUp(int count)
{
    RawOdeSetUp setUp = runtimeSceneSetUp(clonedFixtureScene(count));
    // Clones that a joint joins would be one island for ODE, not `count`.
    for (const RawOdeSetUp::Joint& joint : setUp.joints) {
        const float apart = setUp.bodies[std::size_t(joint.child)].placement.position().x -
                            setUp.bodies[std::size_t(joint.parent)].placement.position().x;
        if (std::abs(apart) > kCloneSpacing / 2)
            throw std::runtime_error("A joint of the cloned scene joins two clones.");
    }
    return setUp;
}

int clonedRunTicks()
{
    return kClonedTicks;
}

double runtimeClonedRunSeconds()
{
    RuntimeEngine& runtime = *facade().engine->getRuntimeEngine();
    runtime.setTimerRate(float(RuntimeEngine::kMaxTimerRate));
    runtime.clearRecording();
    const auto start = std::chrono::steady_clock::now();
    runtime.runTicks(kClonedTicks);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<RawTickState> runtimeClonedRunStates()
{
    RuntimeEngine& runtime = *facade().engine->getRuntimeEngine();
    runtime.setTimerRate(float(RuntimeEngine::kMaxTimerRate));
    runtime.clearRecording();
    RunStateCapture capture(runtime);
    runtime.runTicks(kClonedTicks);
    return std::move(capture.ticks);
}

std::vector<RawTickState> runtimeFixtureJobStates()
{
    FacadeFixture& fixture = facade();
    BatchRun run(*fixture.engine, "BVH");
    RunStateCapture capture(*fixture.engine->getRuntimeEngine());
    run.runBlocking(fixture.job);
    return std::move(capture.ticks);
}

double runtimeFixtureJobSeconds()
{
    FacadeFixture& fixture = facade();
    static BatchRun run(*fixture.engine, "BVH");
    const auto start = std::chrono::steady_clock::now();
    run.runBlocking(fixture.job);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int fixtureJobTicks()
{
    RuntimeEngine& runtime = *facade().engine->getRuntimeEngine();
    return BatchRun::ticksForFrames(facade().job.frames, runtime.getSimulationFrameRate(),
                                    runtime.getPosBufferFrameRate());
}
