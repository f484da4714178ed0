#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

// Runs jobs of other threads on the one thread that owns the renderer's
// OpenGL context: the owner serves, a caller hands a job over and waits
// until it has run there. An exception of the job reaches the caller.
class ContextHandOff {
public:
    ContextHandOff() = default;
    ContextHandOff(const ContextHandOff&) = delete;
    ContextHandOff& operator=(const ContextHandOff&) = delete;

    // Accepts jobs from now on; called by the owner before it serves.
    void open();
    // Refuses further jobs; serve returns once the jobs already handed over
    // have run.
    void close();
    bool isOpen() const;

    // Runs the job on the serving thread and returns once it has run. False,
    // without running it, while the hand-off is closed.
    bool run(const std::function<void()>& job);

    // On the owning thread: runs the jobs as they come until close.
    void serve();

private:
    struct Job {
        const std::function<void()>* work;
        std::exception_ptr error;
        bool done = false;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job*> m_jobs;
    bool m_open = false;
};
