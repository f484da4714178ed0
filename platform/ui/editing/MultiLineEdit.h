#pragma once

#include "platform/ui/Widget.h"

#include <string>

namespace platform::ui {

class Font;

// A text area of many lines with a vertical scroll bar. Appended text keeps
// the view at its end; a read-only area refuses the user's edits.
class MultiLineEdit : public Widget {
public:
    MultiLineEdit(Widget& parent, int controlId);

    int controlId() const;
    void setReadOnly(bool readOnly);
    bool readOnly() const;
    void setFont(const Font& font);
    // Adds text at the end; each "\n" starts a new line.
    void append(const std::string& text);
    // Removes all text.
    void clear();
    std::string text() const;
    int lineCount() const;
    // Whether the last line is in view.
    bool showsEnd() const;
};

} // namespace platform::ui
