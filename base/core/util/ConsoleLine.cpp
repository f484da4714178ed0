#include "base/core/util/ConsoleLine.h"

#include <iostream>
#include <mutex>

namespace {

std::mutex& consoleLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

void printConsoleLine(const std::string& line)
{
    std::lock_guard<std::mutex> guard(consoleLock());
    // Through std::cout, so a window that takes the stream over (the output
    // pane) shows the system's lines too.
    std::cout << line << '\n' << std::flush;
}

void printConsoleText(const std::string& text)
{
    std::lock_guard<std::mutex> guard(consoleLock());
    std::cout << text << std::flush;
}
