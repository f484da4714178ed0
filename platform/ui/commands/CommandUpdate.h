#pragma once

#include <optional>

namespace platform::ui {

// What an update handler says of a command's menu item, button or control:
// enabled or not, checked or not. What it leaves unset stays as the item
// has it.
struct CommandUpdate {
    std::optional<bool> enabled;
    std::optional<bool> checked;

    void enable(bool on = true) { enabled = on; }
    void setCheck(bool on = true) { checked = on; }
    bool operator==(const CommandUpdate&) const = default;
};

} // namespace platform::ui
