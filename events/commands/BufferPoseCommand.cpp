/*
 * Undoes and redoes pose edits by putting a captured set of poses back on the World's characters.
 * The constructor captures the state before the edit, and captureAfter must run after the edit, or
 * execute would apply an empty set.
 */
#include "events/commands/BufferPoseCommand.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "events/TriggeredEventData.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/document/World.h"

namespace Commands {

BufferPoseCommand::BufferPoseCommand(BaseEventDispatcher* listener, QXData::TriggeredEventData* event)
    : Command(Command::kUndoable), m_listener(listener), m_event(event)
{
    if (World* world = World::getInstance())
        world->captureCharacterPoses(m_before);
}

BufferPoseCommand::~BufferPoseCommand() = default;

void BufferPoseCommand::captureAfter()
{
    // Cleared first, so a repeated capture replaces the earlier one.
    m_after.clear();
    if (World* world = World::getInstance())
        world->captureCharacterPoses(m_after);
}

void BufferPoseCommand::apply(const Poses& poses)
{
    if (World* world = World::getInstance()) {
        // The characters must be posed first, since the storing step below takes the poses from
        // them.
        world->applyPoses(poses);
        if (m_event)
            m_event->captureFromCharacter();
        else
            world->storeCharacterPoses();
    }
    if (m_listener)
        m_listener->notify();
}

} // namespace Commands
