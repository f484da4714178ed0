#pragma once

#include "platform/ui/commands/CommandUpdate.h"

namespace platform::ui {

// One stop on a command's route (a view, a frame, a document, the
// application): it may run a command id and may say how the command's item
// looks. Command ids are 16-bit numbers, 1 to 65535.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // Runs the target's handler of the id; false when it has none.
    virtual bool onCommand(int id) = 0;
    // Runs the target's update handler of the id into `update`; false when
    // it has none.
    virtual bool onUpdateCommand(int id, CommandUpdate& update) = 0;
    // Whether the target has a handler of the id, without running it.
    virtual bool hasCommand(int id) const = 0;
};

} // namespace platform::ui
