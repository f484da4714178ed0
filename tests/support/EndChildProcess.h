#pragma once

#include <unistd.h>

namespace testsupport {

// Ends a test's child process at once, with no static destructors or exit
// handlers (threads of the code under test may still be running), and the
// given status. Through _exit rather than std::_Exit: ThreadSanitizer
// intercepts only the former, and there replaces the status of a process it
// reported a race in with its own failing one, so the race fails the case
// that ran the child instead of passing unseen in the child's output.
[[noreturn]] inline void endChildProcess(int status)
{
    ::_exit(status);
}

} // namespace testsupport
