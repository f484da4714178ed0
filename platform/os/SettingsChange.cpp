/*
 * Answers true for whatever area is named, ignoring the argument.
 */
#include "platform/os/SettingsChange.h"

namespace platform::os {

bool broadcastSettingsChange(std::string_view)
{
    return true;
}

} // namespace platform::os
