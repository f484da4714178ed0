#include "platform/os/ScopedSuiteFolders.h"

#include <mutex>
#include <utility>

namespace platform::os {

namespace {

// The renderer's and the runtime's threads look up the data folder too.
std::mutex substituteLock;
std::optional<SuiteFolders> substitute;

} // namespace

ScopedSuiteFolders::ScopedSuiteFolders(SuiteFolders folders)
{
    const std::lock_guard<std::mutex> lock(substituteLock);
    m_previous = std::exchange(substitute, std::move(folders));
}

ScopedSuiteFolders::~ScopedSuiteFolders()
{
    const std::lock_guard<std::mutex> lock(substituteLock);
    substitute = std::move(m_previous);
}

std::optional<SuiteFolders> ScopedSuiteFolders::current()
{
    const std::lock_guard<std::mutex> lock(substituteLock);
    return substitute;
}

} // namespace platform::os
