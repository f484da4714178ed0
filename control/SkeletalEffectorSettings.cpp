/*
 * Translates drive modes to names and back through one table, where an out-of-range number or
 * unknown name falls back to entry 0.
 */
#include "control/SkeletalEffectorSettings.h"

const char* SkeletalEffectorSettings::getDriveModeName(int mode)
{
    return mode >= 0 && mode < driveModeCount ? driveModeNames[mode] : driveModeNames[0];
}

int SkeletalEffectorSettings::getDriveMode(const std::string& name)
{
    for (int mode = 0; mode < driveModeCount; ++mode) {
        if (name == driveModeNames[mode])
            return mode;
    }
    return 0;
}
