/*
 * Moves an event's start and records the frame ranges of the scene's events first, so undo can
 * also return events that the move dragged along. The drawing suspension covers the writes, and
 * the mode is notified once it has ended.
 */
#include "events/commands/SetTriggeredEventStartFrameCommand.h"

#include "events/ApplicationMode.h"
#include "events/TriggeredEventData.h"
#include "events/commands/DrawingSuspension.h"
#include "physics/joints/EngineEvents.h"
#include "scene/model/document/SceneData.h"

namespace Commands {

SetTriggeredEventStartFrameCommand::SetTriggeredEventStartFrameCommand(QXData::TriggeredEventData* event, int frame,
                                                                       QXData::SceneData* scene)
    : Command(Command::kUndoable), m_event(event), m_newFrame(frame), m_oldFrame(event->getStartFrameNumber()),
      m_scene(scene)
{
    setRefreshTarget(EngineEvents::dispatcherOf(EngineEvents::kSceneContentsEvent));
}

void SetTriggeredEventStartFrameCommand::execute()
{
    m_rangeSnapshot.clear();
    if (m_scene)
        QXData::captureFrameRanges(*m_scene, m_rangeSnapshot);
    {
        DrawingSuspension suspended;
        m_event->setStartFrameNumber(m_newFrame);
    }
    ApplicationMode::notifyEventsChanged();
}

void SetTriggeredEventStartFrameCommand::undo()
{
    {
        DrawingSuspension suspended;
        // Goes before the loop because setting a start may shift other events; the snapshot then
        // overwrites whatever this call changed. With no scene the snapshot is empty and this line
        // does the whole undo.
        m_event->setStartFrameNumber(m_oldFrame);
        for (const auto& [event, range] : m_rangeSnapshot.getEntries())
            if (QXData::TriggeredEventData* data = QXData::TriggeredEventData::of(event))
                data->setFrameRange(range.lo, range.hi);
    }
    ApplicationMode::notifyEventsChanged();
}

std::string SetTriggeredEventStartFrameCommand::getDescription() const
{
    return "Move Event To Frame " + std::to_string(m_newFrame);
}

} // namespace Commands
