#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/lists/OwnerDrawListBox.h"
#include "platform/ui/Rect.h"

#include <functional>
#include <string>

namespace platform::ui {

// A list box that can float over the windows as a drop-down: a top-level,
// top-most tool window without a caption, owned by another window, that
// never takes the focus or the activation from its owner.
// Besides the list box's own operations it finds entries by their whole
// text, tells its rows' height and how many of them it shows at once, and
// lets its owner see presses and the wheel before the list handles them.
class PopupListBox : public OwnerDrawListBox {
public:
    // The border a floating list draws around its rows, on each side.
    static constexpr int kFloatingBorder = 1;
    // What findStringExact answers when no entry matches.
    static constexpr int kNotFound = -1;

    explicit PopupListBox(Widget& parent);
    ~PopupListBox() override;

    // Floats the list, hidden, owned by `owner` (null: by none). It stays
    // a window of its own when its owner goes.
    void setOwner(Widget* owner);
    Widget* owner() const;
    bool isFloating() const;

    // Places a floating list on the screen (its outer bounds) and shows it
    // without activating it or changing the order of the windows.
    void showAt(const Rect& screenBounds);

    // The entry whose whole text equals `text` without regard to case,
    // searched from the entry after `after` to the end, then from the
    // first entry round to `after` itself; -1 searches every entry from
    // the first. kNotFound when none matches.
    int findStringExact(int after, const std::string& text) const;
    // Every row is one line of the list's font high, or the height given
    // (0: back to one line).
    int itemHeight() const;
    void setItemHeight(int pixels);
    // The rows the client area shows whole at once.
    int visibleRows() const;
    // The row under a client point, -1 below the last.
    int indexAt(int x, int y) const;
    // Whether the screen point lies in the rows' area (not on a scroll bar
    // or the border).
    bool clientContains(int screenX, int screenY) const;
    // Whether the list shows its scroll bar: it has more rows than it shows.
    bool scrollBarShown() const;
    // The list as it is seen: border, the rows it shows and its scroll bar.
    Image renderWindow() const;

    // Run before the list's own handling, with the client point of a left
    // press and the wheel's delta (120 a notch).
    void onPress(std::function<void(int x, int y)> handler);
    void onWheel(std::function<void(int delta)> handler);
    // The wheel turned over the list, as if the pointer were on it.
    void turnWheel(int delta);
    // A key of the key table handled by the list as if it had been
    // pressed while the list had the focus.
    void pressKey(int virtualKey);

    // The list's font, which its rows are drawn in and as high as.
    void setFont(const Font& font);
    const Font& font() const { return m_font; }

    // The rows' colours; a floating list shows the owner's.
    void setColors(Color text, Color background);
    Color textColor() const { return m_text; }
    Color backgroundColor() const { return m_background; }

private:
    void drawRow(Canvas& canvas, const ItemDraw& item) const;

    Font m_font;
    int m_itemHeight = 0;
    Color m_text;
    Color m_background;
};

} // namespace platform::ui
