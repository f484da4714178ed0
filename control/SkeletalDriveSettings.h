#pragma once

#include "base/math/Vector3.h"
#include "control/DriveMode.h"

// The settings of a skeletal effector's two drives, always copied whole:
// the stored effector holds one, its run-time effector a starting and a
// current one. The desired values are never stored.
struct SkeletalDriveSettings {
    static constexpr float defaultLinearStiffness = 10.0f;
    static constexpr float defaultLinearDamping = 10.0f;
    static constexpr float defaultSwingStiffness = 10.0f;
    static constexpr float defaultTwistStiffness = 10.0f;
    static constexpr float defaultSwingDamping = 20.0f;
    static constexpr float defaultTwistDamping = 20.0f;
    static constexpr float defaultSwingForceLimit = 10.0f;
    static constexpr float defaultTwistForceLimit = 10.0f;
    static constexpr float defaultLinearForceLimit = 20.0f;

    QX::Vector3 desiredTwistAndSwingAngle;
    QX::Vector3 desiredPosition;
    QX::Vector3 desiredLinearVelocity;
    QX::Vector3 desiredTwistAndSwingVelocity;
    int linearDriveMode = DriveMode::none;
    int angularDriveMode = DriveMode::none;
    bool active = true;
    float linearStiffness = defaultLinearStiffness;
    float linearDamping = defaultLinearDamping;
    float swingStiffness = defaultSwingStiffness;
    float twistStiffness = defaultTwistStiffness;
    float swingDamping = defaultSwingDamping;
    float twistDamping = defaultTwistDamping;
    float swingForceLimit = defaultSwingForceLimit;
    float twistForceLimit = defaultTwistForceLimit;
    float linearForceLimit = defaultLinearForceLimit;
    // Seconds the drive waits after it is (re)started.
    float timeDelay = 0.0f;
};
