#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/lists/OwnerDrawListBox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Canvas;
class Widget;
} // namespace platform::ui

// A list whose items are tab-separated columns of equal width on the panel
// colours; columns that do not fit end in "...", and marked items are bold.
class ListBox {
public:
    static constexpr const char* kEllipsis = "...";
    // Room kept free beside a column's text.
    static constexpr int kTextMargin = 4;
    // Where the first column starts.
    static constexpr int kFirstColumnX = 4;
    // The text whose height, plus one, is an item's height.
    static constexpr const char* kMeasureText = "Aj";

    using TextWidth = std::function<int(const std::string& text)>;
    struct Columns {
        std::vector<std::string> pieces;
        int columnWidth = 0;
    };

    ListBox();
    virtual ~ListBox();
    ListBox(const ListBox&) = delete;
    ListBox& operator=(const ListBox&) = delete;

    void create(platform::ui::Widget& parent);
    platform::ui::OwnerDrawListBox* window() const { return m_window.get(); }
    int addString(const std::string& text);
    int getCount() const;

    // Ignored for an index outside the items. No repaint.
    void setMarked(int index, bool on);
    bool isMarked(int index) const;
    void clearMarks();

    // The text, or as much of it as fits `width` followed by "...".
    static std::string fitText(const TextWidth& widthOf, const std::string& text, int width);
    // The pieces between tabs and the width of each column.
    static Columns splitColumns(const std::string& text, int clientWidth);

    platform::ui::Font fontFor(int index) const;
    virtual int MeasureItem(int index) const;
    virtual void DrawItem(platform::ui::Canvas& canvas, const platform::ui::OwnerDrawListBox::ItemDraw& item) const;

private:
    std::vector<std::int32_t> m_markedItems;
    std::unique_ptr<platform::ui::OwnerDrawListBox> m_window;
};
