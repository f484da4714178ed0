#pragma once

#include "events/commands/EngineFrameCommand.h"

#include <string>

namespace Commands {

// Moves the end of the engine's save range.
class SetSaveEndFrameCommand : public EngineFrameCommand {
public:
    // The old frame is the engine's current one.
    SetSaveEndFrameCommand(RuntimeEngineRanges& runtimeEngine, int frame);

    std::string getDescription() const override;

protected:
    void setFrame(int frame) override;
};

} // namespace Commands
