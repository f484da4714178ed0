#pragma once

#include <functional>

namespace platform::ui {

// The keyboard's modifier state at the moment of the call, whatever message
// is being handled; the tools look at Alt while a button is held.
bool isAltKeyDown();
// Ctrl and Shift the same way.
bool isControlKeyDown();
bool isShiftKeyDown();

// Answers isAltKeyDown instead of the keyboard while installed (tests hold
// Alt there); an empty hook gives the keyboard back. Returns the old hook.
using AltKeyHook = std::function<bool()>;
AltKeyHook setAltKeyHook(AltKeyHook hook);

} // namespace platform::ui
