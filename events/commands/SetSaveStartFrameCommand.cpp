/*
 * Applies the base class's execute and undo to the first frame of the save range, whose value at
 * construction becomes the undo value. No refresh target is set.
 */
#include "events/commands/SetSaveStartFrameCommand.h"

#include "events/RuntimeEngineRanges.h"

namespace Commands {

SetSaveStartFrameCommand::SetSaveStartFrameCommand(RuntimeEngineRanges& runtimeEngine, int frame)
    : EngineFrameCommand(runtimeEngine, frame, runtimeEngine.getSaveRange().first)
{
}

void SetSaveStartFrameCommand::setFrame(int frame)
{
    m_runtimeEngine->setSaveStartFrame(frame);
}

std::string SetSaveStartFrameCommand::getDescription() const
{
    return "Set Save Range Start Frame To " + std::to_string(m_newFrame);
}

} // namespace Commands
