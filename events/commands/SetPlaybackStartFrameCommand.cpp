/*
 * Applies the base class's execute and undo to the playback start. The undo value is read from the
 * engine at construction, so a change made between then and execute is not what undo returns to.
 */
#include "events/commands/SetPlaybackStartFrameCommand.h"

#include "events/RuntimeEngineRanges.h"
#include "physics/joints/EngineEvents.h"

namespace Commands {

SetPlaybackStartFrameCommand::SetPlaybackStartFrameCommand(RuntimeEngineRanges& runtimeEngine, int frame)
    : EngineFrameCommand(runtimeEngine, frame, runtimeEngine.getPlaybackStartFrame())
{
    setRefreshTarget(EngineEvents::dispatcherOf(EngineEvents::kFrameBufferEvent));
}

void SetPlaybackStartFrameCommand::setFrame(int frame)
{
    m_runtimeEngine->setPlaybackStartFrame(frame);
}

std::string SetPlaybackStartFrameCommand::getDescription() const
{
    return "Set Loop Range Start Frame To " + std::to_string(m_newFrame);
}

} // namespace Commands
