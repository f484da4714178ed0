// The 15-body character as a scene file (runtime/tests/data/batch),
// simulated through the engine facade by a blocking batch job: the whole
// runtime's cost per simulation step, to set beside BM_RawOdeFixtureStep,
// which steps in raw ODE what the runtime built from the same file.
#include "base/core/persist/FileProject.h"
#include "bench/physics_step/RawOdeSetUp.h"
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

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kJobFrames = 120;

// The fixture project (the facade's and the document fixtures with the
// batch scene over them) in a temporary folder, and one engine over it
// with graphics off.
struct FacadeFixture {
    FacadeFixture()
    {
        RuntimeEngine::setRegistrationRoutine([] {
            registerLibrariesUpToRuntime();
        });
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

void BM_FixtureSceneBatchStep(benchmark::State& state)
{
    FacadeFixture& fixture = facade();
    BatchRun run(*fixture.engine, "BVH");
    int steps = 0;
    for (auto _ : state) {
        run.runBlocking(fixture.job);
        steps += fixture.engine->getRuntimeEngine()->getTickCount();
    }
    // Steps per second, comparable with the raw-ODE case's iterations.
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FixtureSceneBatchStep)->Unit(benchmark::kMillisecond);

namespace pp = platform::physics;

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

RawOdeSetUp fixtureSceneSetUp()
{
    OrvSEngine& engine = *facade().engine;
    engine.activateScene(facade().job.scenePath);
    // The runtime builds the physics world as a simulation starts; after
    // one tick it holds what the scene asked for.
    engine.getCurrentMode()->simulate(1);
    auto* adapter = dynamic_cast<MainPhysicsAdapter*>(engine.getRuntimeEngine()->getWorld()->getPhysics());
    if (!adapter || !adapter->getWorld().getDynamics().getKitWorld())
        throw std::runtime_error("The fixture scene built no physics world.");
    PhysicsWorld& physics = adapter->getWorld();
    const pp::DynamicsWorld& kit = *physics.getDynamics().getKitWorld();

    RawOdeSetUp setUp;
    setUp.gravity = kit.gravity();
    std::map<const pp::RigidBody*, int> index;
    for (const auto& body : kit.bodies()) {
        index[body.get()] = int(setUp.bodies.size());
        setUp.bodies.push_back({body->mass(), body->inertia(), body->nonSphericalInertia(), body->transform()});
    }
    for (const auto& collider : physics.getSpace().getKitSpace()->colliders()) {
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

int fixtureJobTicks()
{
    RuntimeEngine& runtime = *facade().engine->getRuntimeEngine();
    return BatchRun::ticksForFrames(facade().job.frames, runtime.getSimulationFrameRate(),
                                    runtime.getPosBufferFrameRate());
}
