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

// Keys asked about while they are held, outside any key message: a dialog
// keeps Tab and Escape from a control that wants every key while one of
// them is down.
enum class HeldKey { Tab, Escape };
bool isKeyHeld(HeldKey key);
// Follows the application's presses and releases of the held keys from
// now on (again is harmless); before it, no key counts as held.
void watchHeldKeys();
// Answers isKeyHeld instead of the keyboard while installed; an empty hook
// gives the keyboard back. Returns the old hook.
using HeldKeyHook = std::function<bool(HeldKey key)>;
HeldKeyHook setHeldKeyHook(HeldKeyHook hook);

} // namespace platform::ui
