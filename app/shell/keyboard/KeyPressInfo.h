#pragma once

#include <string>

// One binding of a keyboard profile: a command and the key press that runs
// it. The command is an entry of keyCommandNames, null for an empty record;
// the key is one of the key table's names.
struct KeyPressInfo {
    const std::string* command = nullptr;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    std::string key;

    // False for an empty key, and for a modifier key held as its own
    // modifier ("Shift" with shift, "Alt" with alt, "Control" with ctrl).
    bool isValid() const;
    // Same modifiers and the same key text.
    bool sameKeyPress(const KeyPressInfo& other) const;
};
