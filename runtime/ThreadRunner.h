#pragma once

#include "base/core/threads/Thread.h"

// A thread whose body is a member function of another object. The owner
// of the target stops it (join) before the target goes; the destructor
// joins as well, so a runner never outlives its body.
template <class T>
class ThreadRunner : public Thread {
public:
    using Method = void (T::*)();

    ThreadRunner() = default;
    ~ThreadRunner() override { join(); }

    // Before start.
    void setTarget(T* target, Method method)
    {
        m_target = target;
        m_method = method;
    }

    // The run flag the body polls; cleared to ask the body to end.
    bool isKeepRunning() const { return keepRunning.load(); }
    void clearRunFlag() { keepRunning = false; }

protected:
    void run() override
    {
        if (m_target && m_method)
            (m_target->*m_method)();
    }

private:
    T* m_target = nullptr;
    Method m_method = nullptr;
};
