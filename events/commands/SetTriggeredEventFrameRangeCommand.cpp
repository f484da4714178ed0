/*
 * Writes a new frame range and priority to one event, after recording the ranges and priorities of
 * the scene's events. Undo works from those two records and then from the values read at
 * construction. Unlike the start-frame and enabled commands, it neither suspends drawing nor
 * notifies the application mode.
 */
#include "events/commands/SetTriggeredEventFrameRangeCommand.h"

#include "events/TriggeredEventData.h"
#include "physics/joints/EngineEvents.h"
#include "scene/model/document/SceneData.h"

namespace Commands {

SetTriggeredEventFrameRangeCommand::SetTriggeredEventFrameRangeCommand(QXData::TriggeredEventData* event,
                                                                       int startFrame, int endFrame, int priority,
                                                                       QXData::SceneData* scene)
    : Command(Command::kUndoable), m_event(event), m_newStart(startFrame), m_oldStart(event->getStartFrameNumber()),
      m_newEnd(endFrame), m_oldEnd(event->getEndFrameNumber()), m_oldPriority(event->getPriority()),
      m_newPriority(priority), m_scene(scene)
{
    setRefreshTarget(EngineEvents::dispatcherOf(EngineEvents::kSceneContentsEvent));
}

void SetTriggeredEventFrameRangeCommand::execute()
{
    // Emptied even without a scene, so undo then falls back to the event's own old values alone.
    m_rangeSnapshot.clear();
    m_prioritySnapshot.clear();
    if (m_scene) {
        QXData::captureFrameRanges(*m_scene, m_rangeSnapshot);
        QXData::capturePriorities(*m_scene, m_prioritySnapshot);
    }
    m_event->setFrameRange(m_newStart, m_newEnd);
    m_event->setPriority(m_newPriority);
}

void SetTriggeredEventFrameRangeCommand::undo()
{
    for (const auto& [event, range] : m_rangeSnapshot.getEntries())
        if (QXData::TriggeredEventData* data = QXData::TriggeredEventData::of(event))
            data->setFrameRange(range.lo, range.hi);
    for (const auto& [event, priority] : m_prioritySnapshot.getEntries())
        if (QXData::TriggeredEventData* data = QXData::TriggeredEventData::of(event))
            data->setPriority(priority);
    // Written last, the construction-time values win over the snapshot for this event. If its
    // range was 10 to 20 at construction and 12 to 22 at execute, undo ends at 10 to 20.
    m_event->setFrameRange(m_oldStart, m_oldEnd);
    m_event->setPriority(m_oldPriority);
}

std::string SetTriggeredEventFrameRangeCommand::getDescription() const
{
    return "Set Event Frame Range To ( " + std::to_string(m_newStart) + ", " + std::to_string(m_newEnd) + ")";
}

} // namespace Commands
