/*
 * Applies the base class's execute and undo to the second frame of the save range. Unlike the
 * playback commands, it sets no refresh target.
 */
#include "events/commands/SetSaveEndFrameCommand.h"

#include "events/RuntimeEngineRanges.h"

namespace Commands {

SetSaveEndFrameCommand::SetSaveEndFrameCommand(RuntimeEngineRanges& runtimeEngine, int frame)
    : EngineFrameCommand(runtimeEngine, frame, runtimeEngine.getSaveRange().second)
{
}

void SetSaveEndFrameCommand::setFrame(int frame)
{
    m_runtimeEngine->setSaveEndFrame(frame);
}

std::string SetSaveEndFrameCommand::getDescription() const
{
    return "Set Save Range End Frame To " + std::to_string(m_newFrame);
}

} // namespace Commands
