/*
 * Splits a caption into lines, picks the top of the first line from the vertical style bits, then
 * stacks one box per line downwards. It draws nothing; the caller measures the line height
 * beforehand and passes the boxes and format on to its font.
 */
#include "app/controls/ButtonTextLayout.h"

#include "app/controls/ButtonStyle.h"

ButtonTextLayout ButtonTextLayout::compute(const std::string& text, unsigned style, const Rect& rect, int lineHeight)
{
    ButtonTextLayout layout;
    std::vector<std::string> pieces;
    if (style & ButtonStyle::kMultiLine) {
        // Every line feed ends a line; a text ending in one has an empty
        // last line.
        std::string::size_type start = 0;
        for (;;) {
            const std::string::size_type feed = text.find('\n', start);
            if (feed == std::string::npos) {
                pieces.push_back(text.substr(start));
                break;
            }
            pieces.push_back(text.substr(start, feed - start));
            start = feed + 1;
        }
    } else {
        pieces.push_back(text);
    }
    const int n = static_cast<int>(pieces.size());
    // The mask covers both vertical bits, so neither bit and both bits end in the centring branch.
    // For a rectangle from 0 to 30 and two lines of 13, that gives (30 - 26) / 2 - 1 = 1.
    const unsigned vertical = style & ButtonStyle::kVerticalCentre;
    int y = 0;
    if (vertical == ButtonStyle::kTop)
        y = rect.top + kEdgeGap;
    else if (vertical == ButtonStyle::kBottom)
        y = rect.bottom - n * lineHeight - kEdgeGap;
    else
        y = (rect.bottom - rect.top - n * lineHeight) / 2 - 1; // not offset by the top: the system's own placement

    // kCentre is kLeft and kRight together, so the masked value is compared whole; testing kLeft
    // alone would also match centred text.
    switch (style & ButtonStyle::kCentre) {
    case ButtonStyle::kCentre:
        layout.format = Format::Centre;
        break;
    case ButtonStyle::kLeft:
        layout.format = Format::Left;
        break;
    case ButtonStyle::kRight:
        layout.format = Format::Right;
        break;
    default:
        layout.format = Format::CentreSingleLine;
        break;
    }
    for (std::string& piece : pieces) {
        layout.lines.push_back({std::move(piece), rect.left + kSideInset, y, rect.right - kSideInset, y + lineHeight});
        y += lineHeight;
    }
    return layout;
}
