#pragma once

#include <string>
#include <vector>

// Where a colour button puts its text: the lines, the box of each, and the
// horizontal format they are drawn with. Worked out from the text, the style
// bits and the line height alone, so it needs no window or font.
struct ButtonTextLayout {
    // Left: at the box's left; Right, Centre: aligned so in the box;
    // CentreSingleLine: centred both ways in the line's box.
    enum class Format { Left, Right, Centre, CentreSingleLine };

    // The text rectangle's sides are inset by this much left and right.
    static constexpr int kSideInset = 3;
    // The gap above the first line (top-aligned) and below the last
    // (bottom-aligned).
    static constexpr int kEdgeGap = 2;

    struct Line {
        std::string text;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    Format format = Format::CentreSingleLine;
    std::vector<Line> lines;

    struct Rect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    static ButtonTextLayout compute(const std::string& text, unsigned style, const Rect& rect, int lineHeight);
};
