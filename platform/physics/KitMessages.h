#pragma once

#include <functional>
#include <string>

namespace platform::physics {

// Levels of the physics layer's messages.
enum class MessageLevel : int { Info = 0, Warning = 1, Fatal = 2 };

using MessageHook = std::function<void(MessageLevel, const std::string&)>;

// Installs the receiver of the physics layer's messages and returns the one
// it replaces. An empty hook restores the default, which writes the level
// and the text as one line to standard error.
MessageHook setMessageHook(MessageHook hook);

void reportMessage(MessageLevel level, const std::string& text);

// The shortest text that reads back to the value, so that a message names a
// refused 1e-20 as that rather than as 0.000000.
std::string numberText(float value);

} // namespace platform::physics
