/*
 * Puts an event into a scene and selects it, and takes it out again on undo. Ownership travels
 * with the event: execute hands the unique_ptr to the scene and undo takes it back, while the raw
 * pointer identifies the event in both states, so a redo inserts the same object.
 */
#include "events/commands/CreateTriggeredEventCommand.h"

#include "events/TriggeredEventData.h"
#include "physics/joints/EngineEvents.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/document/SceneData.h"

namespace Commands {

// m_event is declared before m_ownedEvent, so get() reads the address before the move empties the
// argument.
CreateTriggeredEventCommand::CreateTriggeredEventCommand(std::unique_ptr<QXData::TriggeredEventData> event,
                                                         QXData::SceneData* scene)
    // Recorded: the macro that creates and selects an event takes the kind
    // of its first command, which is this one.
    : Command(Command::kUndoable), m_event(event.get()), m_ownedEvent(std::move(event)), m_scene(scene)
{
    setRefreshTarget(EngineEvents::dispatcherOf(EngineEvents::kSceneContentsEvent));
}

CreateTriggeredEventCommand::~CreateTriggeredEventCommand() = default;

void CreateTriggeredEventCommand::execute()
{
    if (!m_scene || !m_ownedEvent)
        return;
    m_rangeSnapshot.clear();
    // Must precede addEvent, so that undo restores the ranges as they stood without the new event.
    QXData::captureFrameRanges(*m_scene, m_rangeSnapshot);
    m_scene->addEvent(std::move(m_ownedEvent));
    if (EditingSelection* selection = EditingSelection::getCurrent()) {
        selection->changeSelectionNotifying({m_event}, EditingSelection::Change::Replace,
                                            EngineEvents::dispatcherOf(EngineEvents::kSceneContentsEvent));
        if (m_event->usesObjectSelection())
            selection->setSecondarySelectionTarget(m_event);
    }
}

void CreateTriggeredEventCommand::undo()
{
    if (!m_scene || !m_event)
        return;
    std::unique_ptr<QXData::TriggeredEventInterface> removed = m_scene->removeEvent(m_event);
    if (removed)
        m_ownedEvent = std::move(removed);
    // Runs after the removal, so these ranges are the last ones written.
    for (const auto& [event, range] : m_rangeSnapshot.getEntries())
        if (QXData::TriggeredEventData* data = QXData::TriggeredEventData::of(event))
            data->setFrameRange(range.lo, range.hi);
}

} // namespace Commands
