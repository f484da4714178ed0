#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <optional>
#include <string>

namespace platform::ui {

// A number box with up and down arrows, within [minimum, maximum].
class SpinEdit : public Widget {
public:
    SpinEdit(Widget& parent, int minimum, int maximum, int value);
    // Set by the program: the change handler does not run.
    void setValue(int value);
    int value() const;
    // The number the box shows now, or nothing while its text is empty (or
    // holds no number).
    std::optional<int> currentValue() const;
    std::string text() const;
    // Every change the user makes, typing included; nothing for empty text.
    // A typed number outside the range is reported as the nearest end of it,
    // which the box shows once the focus leaves it or Return is pressed;
    // text without a number then shows the last value again, reported too.
    void onChange(std::function<void(std::optional<int> value)> handler);
    // Typing: replaces the text as the user would.
    void typeText(const std::string& text);
    // One step of the arrows: +1 up, -1 down.
    void step(int steps);
    // The font of the number; fontPixelSize() reads back the one in use.
    void setFont(const Font& font);
    int fontPixelSize() const;
    // The number stands at the right end of the box instead of the left.
    void setRightAligned(bool right);
    bool isRightAligned() const;
};

} // namespace platform::ui
