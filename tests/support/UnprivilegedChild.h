#pragma once

#include "tests/support/EndChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/types.h>
#include <unistd.h>

// A read-only folder or file stops only an unprivileged process, so the
// cases that show one run in a child process (a death test, or a fork of
// their own) that gives up root first, as nobody, and report through its
// exit status.
namespace testsupport {

inline constexpr uid_t kNobodyId = 65534;

// In the child: gives up root for nobody when the process runs as root;
// false when that fails.
inline bool dropRootForNobody()
{
    return ::geteuid() != 0 || (::setgid(kNobodyId) == 0 && ::setuid(kNobodyId) == 0);
}

// In the child: gives up root (exit status 2 when it cannot) and makes a
// fresh folder /tmp/<prefix>-XXXXXX (exit status 3 when it cannot), which
// it answers.
inline std::filesystem::path enterUnprivilegedChild(const std::string& folderPrefix)
{
    if (!dropRootForNobody())
        ::testsupport::endChildProcess(2);
    std::string pattern = "/tmp/" + folderPrefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        ::testsupport::endChildProcess(3);
    return pattern;
}

} // namespace testsupport

// A check inside such a child: when it fails, it names the condition on
// standard error and ends the child with a status made from its line (4 and
// up), which the parent's expectation of status 0 then shows.
#define CHILD_CHECK(condition)                                                   \
    do {                                                                         \
        if (!(condition)) {                                                      \
            std::fprintf(stderr, "check failed: %s\n", #condition);              \
            ::testsupport::endChildProcess(__LINE__ % 250 + 4);                  \
        }                                                                        \
    } while (false)
