#pragma once

#include <mutex>

// A recursive lock: the thread that holds it may enter it again, and must
// leave it as often as it entered.
class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter() { m_mutex.lock(); }
    void leave() { m_mutex.unlock(); }

    // Holds a lock for its own lifetime, also when an exception passes.
    class Scope {
    public:
        explicit Scope(CriticalSection& section) : m_section(section) { m_section.enter(); }
        ~Scope() { m_section.leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CriticalSection& m_section;
    };

private:
    std::recursive_mutex m_mutex;
};
