#pragma once

#include "platform/ui/popups/PopupListBox.h"

// A floating list whose entries each have a style: normal, bold or italic;
// every style but the normal one is drawn in blue.
class CFontStyleListBox : public platform::ui::PopupListBox {
public:
    static constexpr int kNormalStyle = 0;
    static constexpr int kBoldStyle = 1;
    static constexpr int kItalicStyle = 2;
    static constexpr int kInitialCharSize = 16;
    static constexpr int kBoldWeight = 700;
    static constexpr const char* kMeasureText = "M";

    explicit CFontStyleListBox(platform::ui::Widget& parent);

    // Measures "M" in the font at once, so that a list sized from the
    // character size before its first drawing has the size it is drawn at.
    void setFont(const platform::ui::Font& font);

    void setItemStyle(int index, int style);
    int itemStyle(int index) const;
    // The size of "M" in the font set or the font of the entry drawn last.
    int charWidth() const { return m_charWidth; }
    int charHeight() const { return m_charHeight; }

private:
    void drawStyledRow(platform::ui::Canvas& canvas, const ItemDraw& item);

    int m_charWidth = kInitialCharSize;
    int m_charHeight = kInitialCharSize;
};
