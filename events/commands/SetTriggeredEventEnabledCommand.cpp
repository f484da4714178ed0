/*
 * Sets one event's enabled flag and can bring back the flags of the whole scene. Execute snapshots
 * the flags before the change, since setting one event may switch others; undo writes them back.
 * Both tell the application mode after the change.
 */
#include "events/commands/SetTriggeredEventEnabledCommand.h"

#include "events/ApplicationMode.h"
#include "events/TriggeredEventData.h"
#include "events/commands/DrawingSuspension.h"
#include "physics/joints/EngineEvents.h"
#include "scene/model/document/SceneData.h"

namespace Commands {

SetTriggeredEventEnabledCommand::SetTriggeredEventEnabledCommand(QXData::TriggeredEventData* event, bool enabled,
                                                                 QXData::SceneData* scene)
    : Command(Command::kUndoable), m_event(event), m_newEnabled(enabled), m_oldEnabled(event->isEnabled()),
      m_scene(scene)
{
    setRefreshTarget(EngineEvents::dispatcherOf(EngineEvents::kSceneContentsEvent));
}

void SetTriggeredEventEnabledCommand::execute()
{
    m_enabledSnapshot.clear();
    if (m_scene)
        QXData::captureEnabledFlags(*m_scene, m_enabledSnapshot);
    {
        // The inner block ends the suspension before the mode is notified, so the shown flag is
        // set again by then.
        DrawingSuspension suspended;
        m_event->setEnabled(m_newEnabled);
    }
    ApplicationMode::notifyEventsChanged();
}

void SetTriggeredEventEnabledCommand::undo()
{
    {
        DrawingSuspension suspended;
        // The one restoring write when there is no scene, as the snapshot is then empty; otherwise
        // the loop follows and has the last word.
        m_event->setEnabled(m_oldEnabled);
        for (const auto& [event, enabled] : m_enabledSnapshot.getEntries())
            if (QXData::TriggeredEventData* data = QXData::TriggeredEventData::of(event))
                data->setEnabled(enabled);
    }
    ApplicationMode::notifyEventsChanged();
}

std::string SetTriggeredEventEnabledCommand::getDescription() const
{
    return m_newEnabled ? "Enable Event1" : "Disable Event0";
}

} // namespace Commands
