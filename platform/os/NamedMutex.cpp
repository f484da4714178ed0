#include "platform/os/NamedMutex.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>

namespace platform::os {

namespace {
constexpr mode_t kNamedMutexPermissions = S_IRUSR | S_IWUSR;
// Unowned: the one slot is free.
constexpr unsigned kNamedMutexFreeSlots = 1;
} // namespace

NamedMutex::NamedMutex(const std::string& name)
{
    const std::string semaphoreName = "/" + name;
    sem_t* handle = ::sem_open(semaphoreName.c_str(), O_CREAT, kNamedMutexPermissions, kNamedMutexFreeSlots);
    if (handle != SEM_FAILED)
        m_handle = handle;
}

NamedMutex::~NamedMutex()
{
    // The name stays, as a mutex another process holds open would.
    if (m_handle)
        ::sem_close(static_cast<sem_t*>(m_handle));
}

} // namespace platform::os
