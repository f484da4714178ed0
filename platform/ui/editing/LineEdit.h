#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

// A one-line text box.
class LineEdit : public Widget {
public:
    explicit LineEdit(Widget& parent);
    void setText(const std::string& text);
    std::string text() const;
    // Typing: replaces the text as the user would, key by key.
    void typeText(const std::string& text);
    // Typing keeps the digits only; the program may still set any text.
    void setDigitsOnly(bool digitsOnly);
    // The person's edits, with the new text; the program's do not call it.
    void onEdit(std::function<void(const std::string& text)> handler);
    // The whole text selected, its end scrolled into view; and what is
    // selected now.
    void selectAll();
    std::string selectedText() const;

protected:
    // For edits of other forms; text() and setText() serve a many-line
    // box as well.
    explicit LineEdit(std::unique_ptr<Impl> impl);
};

} // namespace platform::ui
