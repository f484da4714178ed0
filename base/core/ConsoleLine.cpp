/*
 * Writes a line to standard output under one lock, so lines printed here by several threads do not
 * mix.
 */
#include "base/core/ConsoleLine.h"

#include <cstdio>
#include <mutex>

void printConsoleLine(const std::string& line)
{
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
