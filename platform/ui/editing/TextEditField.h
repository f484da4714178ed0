#pragma once

// The folder platform/ui/editing holds what in-place editors are built over:
// the edit field of one line or many (`TextEditField`, over `LineEdit`:
// password, read-only, sideways scrolling, font, selection, the caret scrolled
// into view, the caret's position and a line's height, the selection replaced
// as one undo step, text set without its change being told, keys (with Ctrl
// and the typed text), presses and the focus's destination seen first), the
// date or time-of-day field with its status (`DateTimePicker`), a frame, font
// and focus-loss notice for controls of any kind (`EditorControls`), the
// pictures of a check button, a push button and a scroll bar's down arrow
// (`FrameControls`), and a control's sunken border taken off with its frame
// worked out again (`SunkenBorder`).

#include "platform/ui/editing/LineEdit.h"

#include <functional>
#include <string>

namespace platform::ui {

class Font;

// An edit field of one line or of many, made in its final form: password
// characters hidden, read-only, and with the text scrolling sideways as the
// caret moves (else a many-line field wraps at words). It lets its owner
// see each key and mouse press before the field does and hear where the
// focus went, and tells apart the program's quiet text changes from those
// its owner hears of.
class TextEditField : public LineEdit {
public:
    enum class Lines { Single, Multi };
    struct Options {
        Lines lines = Lines::Single;
        bool password = false;
        bool readOnly = false;
        bool autoHorizontalScroll = true;
    };
    // The end of a selection that runs to the end of the text.
    static constexpr int kToEnd = -1;

    TextEditField(Widget& parent, int controlId, Options options);
    ~TextEditField() override;

    int controlId() const { return m_controlId; }
    bool multiLine() const { return m_options.lines == Lines::Multi; }
    bool password() const { return m_options.password; }
    bool autoHorizontalScroll() const { return m_options.autoHorizontalScroll; }
    void setReadOnly(bool readOnly);
    bool readOnly() const;
    void setFont(const Font& font);

    // Characters from start up to end (kToEnd: the end of the text); a
    // selection from an index to itself puts the caret there.
    struct Selection {
        int start = 0;
        int end = 0;
        constexpr bool operator==(const Selection&) const = default;
    };
    void setSelection(int start, int end);
    Selection selection() const;
    // Scrolls the text so that the caret shows.
    void scrollCaretIntoView();
    // The first character shown at the left edge of a single line.
    int firstVisibleColumn() const;

    // Every change of the text, the program's setText included.
    void onChange(std::function<void()> handler);
    // Sets the text without the change being told.
    void setTextQuietly(const std::string& text);

    // A key pressed while the field has the focus, before the field handles
    // it; true keeps it from the field.
    void onKeyDown(std::function<bool(unsigned virtualKey, bool shift)> handler);
    // The same, with Ctrl too; heard before onKeyDown's handler, and true
    // keeps the key from both.
    struct KeyPress {
        unsigned virtualKey = 0;
        bool shift = false;
        bool control = false;
        // The characters the key types (UTF-8), empty for none.
        std::string text;
    };
    void onKeyPress(std::function<bool(const KeyPress& key)> handler);
    // Puts the text in place of the selection (at the caret when there is
    // none) as one step that a single undo takes back.
    void replaceSelection(const std::string& text);
    bool canUndo() const;
    void undo();
    // The caret's top-left corner in the field's own pixels, and the
    // height of one line of its font.
    struct Point {
        int x = 0;
        int y = 0;
    };
    Point caretPosition() const;
    int lineHeight() const;
    // A mouse button pressed on the field, before the field handles it.
    void onButtonDown(std::function<void()> handler);
    // The focus came, after the field's own handling of it.
    void onFocusIn(std::function<void()> handler);
    // The focus went to the window named (null when it is none of the
    // program's), after the field's own handling of it.
    void onFocusOut(std::function<void(Widget* to)> handler);

private:
    int m_controlId;
    Options m_options;
};

} // namespace platform::ui
