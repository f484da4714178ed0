/*
 * Removes an event from a scene and holds it until undo puts the same object back. Because the raw
 * pointer stays set across each handover, execute and undo can alternate, as undo and redo do.
 */
#include "events/commands/DestroyTriggeredEventCommand.h"

#include "events/TriggeredEventData.h"
#include "scene/model/document/SceneData.h"

namespace Commands {

DestroyTriggeredEventCommand::DestroyTriggeredEventCommand(QXData::SceneData* scene, QXData::TriggeredEventData* event)
    : Command(Command::kUndoable), m_event(event), m_scene(scene)
{
}

DestroyTriggeredEventCommand::~DestroyTriggeredEventCommand() = default;

void DestroyTriggeredEventCommand::execute()
{
    if (!m_scene || !m_event)
        return;
    m_event->stopSimulation();
    // An event that is not in the scene stays with whoever holds it.
    if (std::unique_ptr<QXData::TriggeredEventInterface> removed = m_scene->removeEvent(m_event))
        m_ownedEvent = std::move(removed);
}

void DestroyTriggeredEventCommand::undo()
{
    if (!m_scene || !m_ownedEvent)
        return;
    // The move leaves m_ownedEvent empty, so a second undo in a row does nothing.
    m_scene->addEvent(std::move(m_ownedEvent));
}

std::string DestroyTriggeredEventCommand::getDescription() const
{
    return "Delete Event At Frame " + std::to_string(m_event ? m_event->getStartFrameNumber() : 0);
}

} // namespace Commands
