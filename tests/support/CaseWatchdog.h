#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>

// Ends the process when a test case that runs in a process of its own has
// not ended within a limit: it writes the case's name and the call stack of
// the thread that made the watchdog (where that thread waits), and exits
// with kHungExitCode. A hang thus fails its own case, by name, instead of
// holding the test runner until its limit for the whole program. One
// watchdog at a time in a process.
class CaseWatchdog {
public:
    static constexpr int kHungExitCode = 124;

    CaseWatchdog(std::string caseName, std::chrono::seconds limit);
    ~CaseWatchdog();
    CaseWatchdog(const CaseWatchdog&) = delete;
    CaseWatchdog& operator=(const CaseWatchdog&) = delete;

private:
    void watch();
    [[noreturn]] void reportHangAndExit();

    std::string m_caseName;
    std::chrono::seconds m_limit;
    pthread_t m_watched;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};
