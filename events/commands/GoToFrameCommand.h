#pragma once

#include "base/core/commands/Command.h"

#include <cstdint>
#include <string>

namespace Commands {

// Moves the current application mode to a frame. Run once: moving the
// current frame is never undone.
class GoToFrameCommand : public Command {
public:
    explicit GoToFrameCommand(int frame);

    void execute() override;
    // Nothing to take back.
    void undo() override {}
    std::string getDescription() const override;

private:
    std::int32_t m_frame;
};

} // namespace Commands
