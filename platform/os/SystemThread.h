#pragma once

#include "platform/os/ThreadPriority.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::os {

// One operating-system thread and its priority. The object is the single
// owner of the thread: it is released by join, or by the destructor, which
// waits for the body to end. Start and join are called by one controlling
// thread at a time; isCurrent and setPriority may be called from anywhere.
class SystemThread {
public:
    SystemThread() = default;
    ~SystemThread();
    SystemThread(const SystemThread&) = delete;
    SystemThread& operator=(const SystemThread&) = delete;

    // Runs the body on a new thread. Throws std::logic_error while a thread
    // is still held, and std::system_error when the system cannot make one.
    void start(std::function<void()> body);

    // True from start until join has released the thread.
    bool joinable() const { return m_thread.joinable(); }

    // Waits for the body to end and releases the thread. Does nothing when
    // no thread is held; a thread cannot wait for itself, so a call from
    // this object's thread throws std::logic_error.
    void join();

    // True when called on this object's thread (also after the body ended,
    // until join).
    bool isCurrent() const;

    // Best effort: false when the system refused or the body has ended.
    // Before the thread has begun the level is applied as it begins.
    bool setPriority(ThreadPriority priority);

private:
    void enter();
    void leave();

    static constexpr int kNotBegun = 0;
    static constexpr int kEnded = -1;

    std::thread m_thread;
    std::atomic<std::thread::id> m_id{};
    std::mutex m_mutex; // guards the two fields below
    int m_kernelId = 0;
    std::optional<ThreadPriority> m_pendingPriority;
};

} // namespace platform::os
