#pragma once

#include "platform/os/SuiteFolders.h"

#include <optional>

namespace platform::os {

// While it lives, SuiteFolders::find() answers `folders` instead of the
// folders beside the running executable: a test runs a program over a copy
// of its data, so that what the program writes there (the preferences it
// saves at its end, a damaged file it rewrites) reaches no other program
// that reads the build's data folder at the same time. Set before the
// program starts and ended after it has gone; nests.
class ScopedSuiteFolders {
public:
    explicit ScopedSuiteFolders(SuiteFolders folders);
    ~ScopedSuiteFolders();
    ScopedSuiteFolders(const ScopedSuiteFolders&) = delete;
    ScopedSuiteFolders& operator=(const ScopedSuiteFolders&) = delete;

    // The folders the innermost living scope names, if any.
    static std::optional<SuiteFolders> current();

private:
    std::optional<SuiteFolders> m_previous;
};

} // namespace platform::os
