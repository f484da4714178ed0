#pragma once

#include <string>

// The mode of a skeletal drive: a bit set handed to the joint unchanged.
// The joint drives only when the position or velocity bit is set; the
// stored effector names the nine known values.
struct DriveMode {
    static constexpr int kNone = 0;
    static constexpr int kPosition = 1;
    static constexpr int kVelocity = 2;
    static constexpr int kForceLimit = 4;
    // Position, velocity and force limit together.
    static constexpr int kPosAndVelFl = kPosition | kVelocity | kForceLimit;
    static constexpr int kIso = 8;

    static constexpr int kCount = 9;
    static constexpr const char* kNames[kCount] = {
        "DriveNone",       "DrivePosition",   "DriveVelocity",    "DrivePosAndVel", "DriveForceLimit",
        "DrivePositionFL", "DriveVelocityFL", "DrivePosAndVelFL", "DriveIso"};

    // The name of a mode; a number outside the table gives "DriveNone".
    static const char* getName(int mode);
    // A name outside the table reads as 0.
    static int fromName(const std::string& name);
};
