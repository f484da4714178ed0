#pragma once

#include <functional>
#include <vector>

namespace platform::ui {

class Form;

// One accelerator as the program stores it: a virtual key (KeyTable) with
// its modifier flags, or without kVirtualKey a character code (the
// character a key press types, Ctrl's control characters included), and
// the command id that the key press stands for.
struct Accelerator {
    // Flag bits, as Windows accelerator tables store them.
    static constexpr int kVirtualKey = 0x01;
    static constexpr int kShift = 0x04;
    static constexpr int kControl = 0x08;
    static constexpr int kAlt = 0x10;

    int flags = 0;
    int key = 0;
    int command = 0;
};

// A window's keyboard accelerators. An entry with a zero key or command
// never answers. A virtual-key entry answers its key with exactly its
// modifiers; a character-code entry answers the character typed, case and
// all, with Alt as its flags say (Shift and Ctrl are part of the character).
class AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<Accelerator> entries);

    const std::vector<Accelerator>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

    // The command of the first entry for that virtual key held with exactly
    // those modifiers; 0 when none answers.
    int commandFor(int key, bool ctrl, bool alt, bool shift) const;
    // The command of the first character-code entry for that character
    // typed with Alt held or not; 0 when none answers.
    int commandForCharacter(char32_t character, bool alt) const;

private:
    std::vector<Accelerator> m_entries;
};

// Makes the table the window's accelerators in place of any it had. A key
// press in the window that the table answers goes, as its command id, to the
// window's command sink before the focused control sees it (a key no
// virtual-key entry answers is looked up by the character it types); the key
// is used up whether or not a sink is set.
void setAccelerators(Form& window, const AcceleratorTable& table);
// The receiver of the command ids the window's accelerators produce.
void setCommandSink(Form& window, std::function<void(int commandId)> sink);

// A key press in a window as its key router sees it, before the
// accelerators.
struct KeyMessage {
    int virtualKey = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    // The focused control is a field that takes typed text.
    bool focusIsEdit = false;
    // Some control of the program has the keyboard focus.
    bool hasFocus = false;
    // The focused control, or a window it lies in, keeps the keys typed
    // without Ctrl or Alt (ChildWindow::keepPlainKeys), as a grid whose rows
    // take typing does.
    bool focusKeepsPlainKeys = false;
    // The focused control is a tree or a list, which moves to the row whose
    // name starts with a character typed.
    bool focusIsList = false;
    // The key types a visible character (a letter, a digit, a sign; not a
    // blank).
    bool typesCharacter = false;
};
// What becomes of the key: looked up in the accelerators (and given to the
// control when none answers), given to the focused control alone, or used
// up by the router.
enum class KeyRoute { Accelerators, Control, Consume };
// Decides the route of every key press in the window (empty: all go to the
// accelerators first).
void setKeyRouter(Form& window, std::function<KeyRoute(const KeyMessage& key)> router);

} // namespace platform::ui
