#pragma once

#include "app/propgrid/JOZPropertyItem.h"

#include "platform/ui/Font.h"

#include <optional>

// A row that is a link: its name drawn at the right end of the row in the
// link colour; a click repaints the grid and tells the owner a moment
// later, so that the row is seen to react first.
class JOZHotLinkItem : public JOZPropertyItem {
public:
    // Between the click and "WM_JOZHOTLINK_CLICKED".
    static constexpr int kClickDelayMs = 200;
    // The link stands this far in from the row's ends.
    static constexpr int kLinkInset = 3;

    explicit JOZHotLinkItem(std::uint32_t identifier);

    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& row, bool& separator) override;
    bool onSetCursor(int x, int y) override;
    void onLButtonDown(int x, int y) override;

    // Where the link is in a row (measured with the link font).
    platform::ui::Rect linkRect(const platform::ui::Rect& row);

private:
    const platform::ui::Font& linkFont();
    bool overLink(int x, int y);

    std::optional<platform::ui::Font> m_linkFont;
};
