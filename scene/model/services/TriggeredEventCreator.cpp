/*
 * Forwards every request for an event to one process-wide creator function, so callers here need
 * not know the concrete event classes.
 */
#include "scene/model/services/TriggeredEventCreator.h"

namespace QXData {

namespace {
// Plain pointer without a lock, so it must not be replaced while events are being created.
TriggeredEventCreator installedCreator = nullptr;
}

void setTriggeredEventCreator(TriggeredEventCreator creator)
{
    installedCreator = creator;
}

std::unique_ptr<TriggeredEventInterface> createTriggeredEvent(const std::string& name, int kind, int startFrame,
                                                              int endFrame, int priority)
{
    if (!installedCreator)
        return nullptr;
    return installedCreator(name, kind, startFrame, endFrame, priority);
}

} // namespace QXData
