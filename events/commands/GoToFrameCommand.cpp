/*
 * Sends a frame number to whichever application mode is current when the command runs; with none,
 * nothing moves. The frame-buffer dispatcher becomes its refresh target at construction.
 */
#include "events/commands/GoToFrameCommand.h"

#include "events/ApplicationMode.h"
#include "physics/joints/EngineEvents.h"

namespace Commands {

GoToFrameCommand::GoToFrameCommand(int frame) : Command(Command::kRunOnce), m_frame(frame)
{
    setRefreshTarget(EngineEvents::dispatcherOf(EngineEvents::kFrameBufferEvent));
}

void GoToFrameCommand::execute()
{
    if (ApplicationMode* mode = ApplicationMode::getCurrent())
        mode->goToFrame(m_frame);
}

std::string GoToFrameCommand::getDescription() const
{
    return "Go To Frame " + std::to_string(m_frame);
}

} // namespace Commands
