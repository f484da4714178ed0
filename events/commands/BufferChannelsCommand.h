#pragma once

#include "base/core/commands/Command.h"
#include "scene/nodes/tree/AnimationData.h"

#include <string>

class BaseEventDispatcher;

namespace Commands {

// A change of the scene's animation channels: copies of the channels
// before and after it. The history runs the first execute when the command
// is submitted, after the edit already changed the channels, so that one
// leaves them alone.
class BufferChannelsCommand : public Command {
public:
    // Copies the channels as the state before; the set (not owned) is the
    // scene's, the one the command restores. The listener (not owned, may
    // be null) is told after every execute and undo.
    BufferChannelsCommand(QXData::AnimationData& sceneChannels, BaseEventDispatcher* listener);

    // Copies the set's current channels as the state after the edit.
    void captureAfter();

    void execute() override { apply(m_after); }
    void undo() override { apply(m_before); }
    std::string getDescription() const override { return "Edit Channels"; }

private:
    void apply(const QXData::AnimationData& channels);

    BaseEventDispatcher* m_listener;
    QXData::AnimationData m_before;
    QXData::AnimationData m_after;
    QXData::AnimationData* m_sourceChannels;
    bool m_firstRun = true;
};

} // namespace Commands
