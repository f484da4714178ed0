#pragma once

#include "base/math/Vector3.h"
#include "control/DriveMode.h"

// The settings of a skeletal effector's two drives, always copied whole:
// the stored effector holds one, its run-time effector a starting and a
// current one. The desired values are never stored.
struct SkeletalDriveSettings {
    static constexpr float kDefaultLinearStiffness = 10.0f;
    static constexpr float kDefaultLinearDamping = 10.0f;
    static constexpr float kDefaultSwingStiffness = 10.0f;
    static constexpr float kDefaultTwistStiffness = 10.0f;
    static constexpr float kDefaultSwingDamping = 20.0f;
    static constexpr float kDefaultTwistDamping = 20.0f;
    static constexpr float kDefaultSwingForceLimit = 10.0f;
    static constexpr float kDefaultTwistForceLimit = 10.0f;
    static constexpr float kDefaultLinearForceLimit = 20.0f;

    QX::Vector3 desiredTwistAndSwingAngle;
    QX::Vector3 desiredPosition;
    QX::Vector3 desiredLinearVelocity;
    QX::Vector3 desiredTwistAndSwingVelocity;
    int linearDriveMode = DriveMode::kNone;
    int angularDriveMode = DriveMode::kNone;
    bool active = true;
    float linearStiffness = kDefaultLinearStiffness;
    float linearDamping = kDefaultLinearDamping;
    float swingStiffness = kDefaultSwingStiffness;
    float twistStiffness = kDefaultTwistStiffness;
    float swingDamping = kDefaultSwingDamping;
    float twistDamping = kDefaultTwistDamping;
    float swingForceLimit = kDefaultSwingForceLimit;
    float twistForceLimit = kDefaultTwistForceLimit;
    float linearForceLimit = kDefaultLinearForceLimit;
    // Seconds the drive waits after it is (re)started.
    float timeDelay = 0.0f;
};
