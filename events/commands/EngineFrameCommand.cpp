/*
 * Binds a range command to its engine by address, so the engine must outlive it.
 */
#include "events/commands/EngineFrameCommand.h"

namespace Commands {

EngineFrameCommand::EngineFrameCommand(RuntimeEngineRanges& runtimeEngine, int newFrame, int oldFrame)
    : Command(Command::kRunOnce), m_runtimeEngine(&runtimeEngine), m_newFrame(newFrame), m_oldFrame(oldFrame)
{
}

} // namespace Commands
