#pragma once

#include <functional>
#include <memory>

namespace platform::ui {

class Widget;

// Sees the key presses and left double-clicks bound for a window area (a
// dialog and its controls) before the controls do, and keeps from them
// those its handler takes: the dialog-wide first look at input that a
// dialog's own keys (F2, a double-click anywhere) need. Lives as long as
// the object; the area may go first.
class InputPreTranslator {
public:
    struct Message {
        enum class Kind { KeyDown, LeftDoubleClick };
        Kind kind = Kind::KeyDown;
        // The key's virtual-key code (the key table's, Enter, Escape, Caps
        // Lock or Num Lock); 0 for any other key and for a click.
        int virtualKey = 0;
        // The modifiers held with the key or the click.
        bool ctrl = false;
        bool alt = false;
        bool shift = false;
    };
    // True: the message is taken and goes no further.
    using Handler = std::function<bool(const Message& message)>;

    InputPreTranslator(Widget& area, Handler handler);
    ~InputPreTranslator();
    InputPreTranslator(const InputPreTranslator&) = delete;
    InputPreTranslator& operator=(const InputPreTranslator&) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> m_filter;
};

} // namespace platform::ui
