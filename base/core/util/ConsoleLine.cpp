#include "base/core/util/ConsoleLine.h"

#include "base/core/threads/RankedMutex.h"

#include <iostream>
#include <mutex>

namespace {

RankedMutex& consoleLock()
{
    static RankedMutex lock(LockRank::kLeaf, "console lock");
    return lock;
}

} // namespace

void printConsoleLine(const std::string& line)
{
    std::lock_guard<RankedMutex> guard(consoleLock());
    // Through std::cout, so a window that takes the stream over (the output
    // pane) shows the system's lines too.
    std::cout << line << '\n' << std::flush;
}

void printConsoleText(const std::string& text)
{
    std::lock_guard<RankedMutex> guard(consoleLock());
    std::cout << text << std::flush;
}
