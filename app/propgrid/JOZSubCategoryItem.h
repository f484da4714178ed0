#pragma once

#include "app/propgrid/JOZCategoryItem.h"

// A group inside a group: its name in the grid font, indented by its depth,
// with its expand box moved in beside it. An enable from its parent passes
// on to its own rows.
class JOZSubCategoryItem : public JOZCategoryItem {
public:
    JOZSubCategoryItem(std::uint32_t identifier, const std::string& name);

    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& row, bool& separator) override;
    void drawName(platform::ui::Canvas& dc, const platform::ui::Rect& rect) override;
    void drawExpandBox(platform::ui::Canvas& dc, const platform::ui::Rect& row) override;
    void enable(bool enabled) override { setEnabled(enabled); }
};
