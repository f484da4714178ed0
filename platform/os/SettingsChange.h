#pragma once

#include <string_view>

namespace platform::os {

// Tells the running programs that a settings area (such as "Environment")
// changed, so they can reread it. No program on this system listens for
// such a notice (each process reads its environment when it starts), so
// there is nobody to tell: the call does nothing and reports that every
// receiver was told, which is true of the empty set.
bool broadcastSettingsChange(std::string_view area);

} // namespace platform::os
