#pragma once

#include "platform/ui/Widget.h"

#include <string>

namespace platform::ui {

// A one-line text box.
class LineEdit : public Widget {
public:
    explicit LineEdit(Widget& parent);
    void setText(const std::string& text);
    std::string text() const;
    // Typing: replaces the text as the user would.
    void typeText(const std::string& text);
};

} // namespace platform::ui
