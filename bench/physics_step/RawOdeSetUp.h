#pragma once

#include "platform/physics/ContactTable.h"
#include "platform/physics/KitMath.h"

#include <ode/ode.h>

#include <string>
#include <vector>

namespace platform::physics {
class Collider;
}

// What a raw-ODE run builds, in the world frame: bodies as the physics
// layer hands them to ODE, their box models, ground planes and joints, the
// contact surface every touching pair gets and the step. The bench's own
// character and the fixture scene's (as the runtime built it) both come
// this way, so the raw runs beside them step the same thing.
struct RawOdeSetUp {
    struct Body {
        float mass = 0;
        platform::physics::Vec3 inertia;
        // Without it ODE gets the mean of the inertia, without the
        // gyroscopic term.
        bool nonSpherical = false;
        platform::physics::Matrix4 placement;
    };
    struct Box {
        int body = 0;
        platform::physics::Vec3 size;
    };
    // The plane dot(normal, p) = offset.
    struct Plane {
        platform::physics::Vec3 normal;
        float offset = 0;
    };
    // A hinge about the axis with its stops, else a ball joint whose
    // angular motor rows hold the twist and swing limits.
    struct Joint {
        bool hinge = false;
        int child = 0;
        int parent = 0;
        platform::physics::Vec3 anchor;
        platform::physics::Vec3 axis;
        float lowStop = 0;
        float highStop = 0;
        float twistLimit = 0;
        float swingLimit = 0;
    };

    platform::physics::Vec3 gravity;
    float timeStep = 1.0f / 120;
    // What the layer's contact table holds for the pair of materials the
    // models carry (every model carries the same one).
    platform::physics::ContactParameters contact;
    std::vector<Body> bodies;
    std::vector<Box> boxes;
    std::vector<Plane> planes;
    std::vector<Joint> joints;
};

// The parameters the table hands ODE for the models' pairs; throws when the
// models do not all carry one material, which the raw run cannot mirror.
platform::physics::ContactParameters contactOfModels(const platform::physics::ContactTable& table,
                                                     const std::vector<platform::physics::Collider*>& models);

// The suite's registration for every case of the program, run once
// whichever case comes first (the runtime's engine runs it as its first
// engine is made).
void registerBenchClassesOnce();

// Defined with the fixture scene's benchmark: the fixture's character as the
// runtime builds it for a simulation, and the ticks one batch job of the
// benchmark runs.
RawOdeSetUp fixtureSceneSetUp();
int fixtureJobTicks();

// The fixture scene with its character cloned `count` times, side by side
// far enough apart never to touch, written once per count; its path.
std::string clonedFixtureScene(int count);
// What the runtime builds for the scene's simulation (the scene stays
// active in the benchmark's engine).
RawOdeSetUp runtimeSceneSetUp(const std::string& scenePath);
// runtimeSceneSetUp of the cloned scene; throws when a joint joins two
// clones.
RawOdeSetUp clonedSceneSetUp(int count);
// The ticks of one run of the cloned characters.
int clonedRunTicks();

// A body as ODE held it in a run of the runtime, in ODE's own numbers.
struct RawBodyState {
    double position[3] = {};
    double quaternion[4] = {1, 0, 0, 0};
    double linearVelocity[3] = {};
    double angularVelocity[3] = {};
    bool enabled = true;
};
// What a joint of the runtime handed ODE for one step, in ODE's own numbers:
// a hinge's anchor and axis in its first body's frame and its parameters, or
// a ball joint's anchors in its bodies' frames and its angular motor's rows.
struct RawJointState {
    // The parameters of one row, as ODE numbers them within a group.
    static constexpr int kParams = 9;
    static constexpr int kParamIds[kParams] = {dParamLoStop, dParamHiStop,  dParamVel,
                                               dParamFMax,   dParamFudgeFactor, dParamBounce,
                                               dParamCFM,    dParamStopERP, dParamStopCFM};
    struct Row {
        double axis[3] = {1, 0, 0};
        double angle = 0;
        double params[kParams] = {};
    };
    bool hinge = false;
    double anchor1[3] = {};
    double anchor2[3] = {};
    // A hinge's axis; its anchor is anchor1 and ODE's measure of its angle
    // rows[0].angle.
    double axis[3] = {};
    Row rows[3];
};
// Where a tick of the runtime left every body, and the rows its joints had
// in that tick's step.
struct RawTickState {
    std::vector<RawBodyState> bodies;
    std::vector<RawJointState> joints;
};
// Every body and joint of the scene clonedSceneSetUp activated last, in the
// set-up's order, after each tick of one run of the runtime from a cleared
// recording: entry k, taken after tick k (from 0), holds where tick k + 1
// starts, the hinges as tick k + 1 finds them and the rows tick k stepped
// with.
std::vector<RawTickState> runtimeClonedRunStates();

// The same of one batch job of the fixture scene.
std::vector<RawTickState> runtimeFixtureJobStates();

// One run of the runtime over the scene clonedSceneSetUp activated last,
// from a cleared recording: the seconds its ticks took.
double runtimeClonedRunSeconds();
// One batch job of the fixture scene: the seconds it took.
double runtimeFixtureJobSeconds();
