/*
 * Keeps the current application mode in one process-wide atomic pointer and passes word of changed
 * events to that mode's observer, doing nothing if either is absent.
 */
#include "events/ApplicationMode.h"

#include "events/TriggeredEventObserver.h"

#include <atomic>

namespace {

std::atomic<ApplicationMode*> current{nullptr};

} // namespace

ApplicationMode* ApplicationMode::getCurrent()
{
    return current.load();
}

void ApplicationMode::setCurrent(ApplicationMode* mode)
{
    current.store(mode);
}

void ApplicationMode::notifyEventsChanged()
{
    // Loaded once, so the null check and the call use the same mode even if another is installed
    // meanwhile.
    ApplicationMode* mode = getCurrent();
    if (!mode)
        return;
    if (TriggeredEventObserver* observer = mode->getEventObserver())
        observer->eventsChanged();
}
