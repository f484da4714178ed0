#pragma once

#include <string>

// The mode of a skeletal drive: a bit set handed to the joint unchanged.
// The joint drives only when the position or velocity bit is set; the
// stored effector names the nine known values.
struct DriveMode {
    static constexpr int none = 0;
    static constexpr int position = 1;
    static constexpr int velocity = 2;
    static constexpr int forceLimit = 4;
    // Position, velocity and force limit together.
    static constexpr int posAndVelFL = position | velocity | forceLimit;
    static constexpr int iso = 8;

    static constexpr int count = 9;
    static constexpr const char* names[count] = {
        "DriveNone",       "DrivePosition",   "DriveVelocity",    "DrivePosAndVel", "DriveForceLimit",
        "DrivePositionFL", "DriveVelocityFL", "DrivePosAndVelFL", "DriveIso"};

    // The name of a mode; a number outside the table gives "DriveNone".
    static const char* getName(int mode);
    // A name outside the table reads as 0.
    static int fromName(const std::string& name);
};
