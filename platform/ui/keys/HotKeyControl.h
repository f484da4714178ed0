#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

// A key combination as a hot-key control holds it: a key of the suite's key
// table (KeyTable) by its virtual-key code, 0 while only modifiers are
// held, and the modifiers.
struct HotKey {
    // The modifier flags as hot keys store them beside their key.
    static constexpr int kShiftFlag = 0x01;
    static constexpr int kControlFlag = 0x02;
    static constexpr int kAltFlag = 0x04;
    // The key is the extended one of a scan code it shares with a key of
    // the numeric pad ("HOME" rather than "NUM 7"; KeyTable::isExtended).
    static constexpr int kExtendedFlag = 0x08;

    int key = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;

    bool operator==(const HotKey&) const = default;

    // The flags of the modifiers held, with kExtendedFlag for an extended
    // key.
    int modifierFlags() const;
    // A key and its flags as a hot key. A key of a shared scan code without
    // kExtendedFlag is the key of the pad ("HOME" without it is "NUM 7").
    static HotKey fromFlags(int key, int flags);
};

// Captures one key combination from the keyboard: the person presses the
// modifiers and a key while the control has the focus, and the control
// shows the combination as its key-name text. Every key of the key table
// is taken (Tab and Backspace too); keys outside it (Enter, Escape, the
// lock keys) pass on to the window, so a dialog still answers them.
class HotKeyControl : public Widget {
public:
    // Joins the key names "CTRL", "ALT" and "SHIFT" (as set, in that order)
    // and the key's table name with "+": "CTRL+SHIFT+A", "NUM 3", "ALT".
    // Every part is a KeyTable name, so the text splits back at "+".
    static std::string textOf(const HotKey& hotKey);

    explicit HotKeyControl(Widget& parent);

    // The program's setting runs no handler. A key that is no key of the
    // table (a modifier's code among them) is dropped, the modifiers kept.
    void setHotKey(const HotKey& hotKey);
    HotKey hotKey() const;
    // textOf(hotKey()).
    std::string text() const;

    // What a key pressed in the control does, for a caller that hands it a
    // key itself: a table key with these modifiers becomes the hot key, a
    // modifier key alone leaves the modifiers waiting for a key. Runs the
    // change handler; false, and nothing changes, for a key outside the
    // table.
    bool putKey(int virtualKey, bool ctrl, bool alt, bool shift);

    // Runs after the hot key changed by a key press or putKey.
    void onChange(std::function<void()> handler);
};

} // namespace platform::ui
