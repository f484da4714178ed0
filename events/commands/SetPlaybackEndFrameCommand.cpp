/*
 * Supplies the base class with the playback end: the constructor reads the present end as the undo
 * value, and setFrame writes whichever frame execute or undo passes in. An engine at 100 given 80
 * undoes to 100.
 */
#include "events/commands/SetPlaybackEndFrameCommand.h"

#include "events/RuntimeEngineRanges.h"
#include "physics/joints/EngineEvents.h"

namespace Commands {

SetPlaybackEndFrameCommand::SetPlaybackEndFrameCommand(RuntimeEngineRanges& runtimeEngine, int frame)
    : EngineFrameCommand(runtimeEngine, frame, runtimeEngine.getPlaybackEndFrame())
{
    setRefreshTarget(EngineEvents::dispatcherOf(EngineEvents::kFrameBufferEvent));
}

void SetPlaybackEndFrameCommand::setFrame(int frame)
{
    m_runtimeEngine->setPlaybackEndFrame(frame);
}

std::string SetPlaybackEndFrameCommand::getDescription() const
{
    return "Set Loop Range End Frame To " + std::to_string(m_newFrame);
}

} // namespace Commands
