#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

// What a control tells its owner: which control and what happened.
struct ControlNotification {
    Widget* sender = nullptr;
    int controlId = 0;
    int code = 0;
};

// A one-line edit field that keeps a modified flag (set by the user's edits
// and by its owner, cleared only by its owner), lets its owner see each key
// before the field does and hear when the focus leaves, and sends its owner
// notifications carrying a code.
class EditField : public Widget {
public:
    // The keys an owner tells apart; every other key is Other.
    enum class Key { Return, Tab, Other };

    EditField(Widget& parent, int controlId);

    int controlId() const;
    void setText(const std::string& text);
    std::string text() const;
    void setModified(bool modified);
    bool modified() const;
    void selectAll();
    bool allSelected() const;
    // Scrolls the text so that the caret shows.
    void showCaret();
    void setFocus();
    // Takes back the user's last change (the program's setText starts the
    // record afresh); nothing when there is none.
    void undo();
    // Typing keeps the digits only; the program may still set any text.
    void setDigitsOnly(bool digitsOnly);

    // Runs before the field handles a key press; true keeps the key from it.
    void onKeyDown(std::function<bool(Key key)> handler);
    // The focus went to another control or window.
    void onFocusOut(std::function<void()> handler);

    // Where notifications go; without an owner nothing is sent.
    void setOwner(std::function<void(const ControlNotification&)> owner);
    bool hasOwner() const;
    void notifyOwner(int code);
};

} // namespace platform::ui
