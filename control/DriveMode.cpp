#include "control/DriveMode.h"

const char* DriveMode::getName(int mode)
{
    return mode >= 0 && mode < count ? names[mode] : names[none];
}

int DriveMode::fromName(const std::string& name)
{
    for (int mode = 0; mode < count; ++mode) {
        if (name == names[mode])
            return mode;
    }
    return none;
}
