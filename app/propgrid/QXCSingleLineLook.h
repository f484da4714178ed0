#pragma once

#include "app/propgrid/JOZPropertyLook.h"

#include <string>

// Multi-line text shown on one line: the first line, with "..." when more
// follows. A text of several lines never fits its cell, so the grid always
// offers the whole of it in a tip.
class QXCSingleLineLook : public JOZPropertyLook {
public:
    static constexpr const char* kCutMark = "...";

    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled) override;
    platform::ui::Rect getTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                   const platform::ui::Rect& cell) const override;

    // The text up to its first line break, with the cut mark when cut.
    static std::string firstLine(const std::string& text);
};
