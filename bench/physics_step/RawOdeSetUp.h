#pragma once

#include "platform/physics/KitMath.h"

#include <vector>

// What a raw-ODE run builds, in the world frame: bodies as the physics
// layer hands them to ODE, their box models, ground planes and joints. The
// bench's own character and the fixture scene's (as the runtime built it)
// both come this way, so the raw runs beside them step the same thing.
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
    std::vector<Body> bodies;
    std::vector<Box> boxes;
    std::vector<Plane> planes;
    std::vector<Joint> joints;
};

// Defined with the fixture scene's benchmark: the fixture's character as the
// runtime builds it for a simulation, and the ticks one batch job of the
// benchmark runs.
RawOdeSetUp fixtureSceneSetUp();
int fixtureJobTicks();
