#include "base/core/util/ConsoleLine.h"

#include <cstdio>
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
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printConsoleText(const std::string& text)
{
    std::lock_guard<std::mutex> guard(consoleLock());
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}
