#include "platform/os/NamedEvent.h"

#include <fcntl.h>
#include <semaphore.h>

namespace platform::os {

bool signalNamedEvent(const std::string& name)
{
    const std::string semaphoreName = "/" + name;
    sem_t* event = ::sem_open(semaphoreName.c_str(), 0);
    if (event == SEM_FAILED)
        return false;
    // A set event stays set: post only while it is clear, so repeated
    // signals do not pile up wake-ups.
    int value = 0;
    bool ok = ::sem_getvalue(event, &value) == 0;
    if (ok && value <= 0)
        ok = ::sem_post(event) == 0;
    ::sem_close(event);
    return ok;
}

} // namespace platform::os
