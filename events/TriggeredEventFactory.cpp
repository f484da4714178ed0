/*
 * Turns a kind code into a timeline event through a table of maker functions indexed by that code.
 * Kinds enter their makers with registerKindCreator before createTriggeredEvent can serve them,
 * and install hands the scene a function that leads to the same table. The code is looked up in
 * EventKind before it is used as an index.
 */
#include "events/TriggeredEventFactory.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "events/EventKind.h"
#include "scene/model/services/TriggeredEventCreator.h"

#include <array>

namespace QXData {

namespace {

std::array<TriggeredEventFactory::KindCreator, TriggeredEventInterface::KIND_COUNT>& kindCreators()
{
    // Built on the first call, so a registration during static initialization finds it ready; the
    // braces make unfilled entries null.
    static std::array<TriggeredEventFactory::KindCreator, TriggeredEventInterface::KIND_COUNT> creators{};
    return creators;
}

// Function pointer types must match exactly, so this wrapper converts the result to the
// interface's pointer.
std::unique_ptr<TriggeredEventInterface> createForScene(const std::string& name, int kind, int startFrame,
                                                        int endFrame, int priority)
{
    return TriggeredEventFactory::createTriggeredEvent(name, kind, startFrame, endFrame, priority);
}

} // namespace

std::unique_ptr<TriggeredEventData> TriggeredEventFactory::createTriggeredEvent(const std::string& name, int kind,
                                                                                int startFrame, int endFrame,
                                                                                int priority)
{
    const EventKind* row = EventKind::find(kind);
    if (!row)
        return nullptr;
    KindCreator creator = kindCreators()[static_cast<size_t>(kind)];
    if (!creator)
        return nullptr;
    // A start of 12 gives the range 12 to 13, whatever end was passed.
    if (row->frames == EventKind::Frames::One)
        endFrame = startFrame + 1;
    if (kind == TriggeredEventInterface::INCARNATION)
        priority = 0;
    return creator(name, startFrame, endFrame, priority);
}

void TriggeredEventFactory::registerKindCreator(int kind, KindCreator creator)
{
    if (!EventKind::find(kind))
        throw QXException("No timeline event class has the kind code " + std::to_string(kind) + ".");
    KindCreator& entry = kindCreators()[static_cast<size_t>(kind)];
    if (entry)
        throw DuplicateNameException("TriggeredEventFactory", EventKind::kindKey(kind));
    entry = creator;
}

void TriggeredEventFactory::install()
{
    setTriggeredEventCreator(&createForScene);
}

} // namespace QXData
