#pragma once

#include <functional>
#include <string>

namespace platform::os {

enum class MessageIcon {
    Error, // the last resort's, after which the program ends
    Information,
    Warning, // the exclamation mark
};

// Shows a modal message to the person at the machine. Without a hook (a
// headless program) the message goes to standard error as
// "<caption>: <text>". The user interface installs a hook that shows a real
// message box; tests install one that records or answers it.
using MessageHook = std::function<void(const std::string& caption, const std::string& text, MessageIcon icon)>;

void showMessage(const std::string& caption, const std::string& text, MessageIcon icon);

// Installs a hook (an empty one restores the standard-error default) and
// returns the hook it replaces.
MessageHook setMessageHook(MessageHook hook);

} // namespace platform::os
