#pragma once

#include "events/commands/EngineFrameCommand.h"

#include <string>

namespace Commands {

// Moves the end of the engine's playback range.
class SetPlaybackEndFrameCommand : public EngineFrameCommand {
public:
    // The old frame is the engine's current one.
    SetPlaybackEndFrameCommand(RuntimeEngineRanges& runtimeEngine, int frame);

    std::string getDescription() const override;

protected:
    void setFrame(int frame) override;
};

} // namespace Commands
