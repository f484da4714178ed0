#pragma once

#include <string>

namespace platform::os {

// Sets the named event that another process of this user created and waits
// on (a POSIX named semaphore "/<name>" that stays posted once set, like a
// manual-reset event). When nobody has created it nobody is waiting, so
// nothing is done. Returns true when an event was set.
bool signalNamedEvent(const std::string& name);

} // namespace platform::os
