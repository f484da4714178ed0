#pragma once

#include "base/core/commands/Command.h"

#include <cstdint>

class RuntimeEngineRanges;

namespace Commands {

// What the four commands that move one end of the runtime engine's playback
// or save range share: the engine, the new frame and the frame it replaces.
// Run once: the ranges are not part of the undo history.
class EngineFrameCommand : public Command {
public:
    void execute() override { setFrame(m_newFrame); }
    void undo() override { setFrame(m_oldFrame); }

    int getNewFrame() const { return m_newFrame; }
    int getOldFrame() const { return m_oldFrame; }

protected:
    EngineFrameCommand(RuntimeEngineRanges& runtimeEngine, int newFrame, int oldFrame);
    // Sets the command's end of the range to the frame.
    virtual void setFrame(int frame) = 0;

    RuntimeEngineRanges* m_runtimeEngine;
    std::int32_t m_newFrame;
    std::int32_t m_oldFrame;
};

} // namespace Commands
