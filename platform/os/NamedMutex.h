#pragma once

#include <string>

namespace platform::os {

// A mutex that other processes of this user can open by name (a POSIX named
// semaphore "/<name>", made with one free slot when missing). It is created
// unowned and held open while the object lives; nothing waits on it here,
// and a name another process made first is simply opened as well.
class NamedMutex {
public:
    explicit NamedMutex(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // False when the system refused to make or open it.
    bool isOpen() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

} // namespace platform::os
