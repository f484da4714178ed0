#include "events/commands/BufferChannelsCommand.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "scene/model/document/World.h"

namespace Commands {

BufferChannelsCommand::BufferChannelsCommand(QXData::AnimationData& sceneChannels, BaseEventDispatcher* listener)
    : Command(Command::kUndoable), m_listener(listener), m_before(sceneChannels), m_sourceChannels(&sceneChannels)
{
}

void BufferChannelsCommand::captureAfter()
{
    m_after.copyChannelsFrom(*m_sourceChannels);
}

void BufferChannelsCommand::apply(const QXData::AnimationData& channels)
{
    if (!m_firstRun) {
        m_sourceChannels->copyChannelsFrom(channels);
        // The nodes' channel slots still read the channels the copy just
        // deleted: they are handed the set's new ones by name.
        if (World* world = World::getInstance()) {
            world->collectChannelNames(m_sourceChannels);
            world->prepareAnimationChannels();
        }
    }
    if (m_listener)
        m_listener->notify();
    m_firstRun = false;
}

} // namespace Commands
