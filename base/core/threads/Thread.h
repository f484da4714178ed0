#pragma once

#include "base/core/threads/CriticalSection.h"

#include <atomic>
#include <memory>

// Base of the program's worker threads. A derived class supplies the body
// (run); its loop polls keepRunning and ends when it is cleared.
//
// The class that supplies the body owns the running thread: it must stop it
// (join) in its own destructor, before its members go away. The destructor
// here never waits for a body that may still use a half-destroyed object; a
// Thread destroyed while its body still runs ends the process with a
// message instead.
class Thread {
public:
    // The thread's lock is a leaf of the lock order.
    Thread();
    // A class that shares the lock for more (the renderer) gives its rank.
    Thread(LockRank rank, const char* lockName);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on a new thread unless one is running already.
    void start();

    // True from start until the body has ended (or close released it).
    bool isRunning();

    // Waits, without a time limit, until the body has ended. From the body
    // itself it returns at once: a thread cannot wait for itself.
    void waitForEnd();

    // Clears keepRunning, waits for the body to end, then closes. From the
    // body itself it only clears keepRunning.
    void join();

    // Runs after the body has ended, on the thread itself, and from join.
    virtual void close();

    // True when called on this object's thread.
    bool isCurrentThread() const;

    // Setting 2 lowers the running thread to the lowest priority; every
    // other setting leaves it as it is.
    void setPriority(int setting);

    // A new unnamed event, initially unset, with manual or automatic reset;
    // answers its index (0, 1, 2 ... in order of creation), or -1 when it
    // cannot be made. Events live as long as the Thread.
    int addEvent(bool manualReset);

    // On the event with that index; an index that addEvent did not return
    // (-1 among them) does nothing. The wait has no time limit.
    void waitForEvent(int index);
    void setEvent(int index);
    void resetEvent(int index);

    static void sleep(unsigned milliseconds);

protected:
    // The thread body.
    virtual void run() = 0;

    // Set by start; cleared by join and close.
    std::atomic<bool> keepRunning{false};

    // Guards the thread's handle and events; derived classes may share it
    // (the renderer's lock is this lock).
    CriticalSection lock{LockRank::kLeaf, "thread lock"};

private:
    struct State;

    void enter();
    void reap();

    std::unique_ptr<State> m_state;
};
