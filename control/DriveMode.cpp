/*
 * Converts modes through kNames, where a name's index is its bit set: 5 (1 | 4) is
 * "DrivePositionFL".
 */
#include "control/DriveMode.h"

const char* DriveMode::getName(int mode)
{
    return mode >= 0 && mode < kCount ? kNames[mode] : kNames[kNone];
}

int DriveMode::fromName(const std::string& name)
{
    for (int mode = 0; mode < kCount; ++mode) {
        if (name == kNames[mode])
            return mode;
    }
    return kNone;
}
