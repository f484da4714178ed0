#pragma once

// One degree of freedom of a runtime joint as its drive sees it: what
// effectors last asked of it. Rotational degrees are in radians (per
// second), translational ones in length units (per second).
struct DofRecord {
    // Largest force (torque for a rotation) the drive may use.
    double maxForce = 0.0;
    double desiredPosition = 0.0;
    double desiredVelocity = 0.0;

    bool operator==(const DofRecord&) const = default;
};
