/*
 * Measures and paints a value's text as a single line. getTextRect tells how much room the text
 * wants, and draw paints what firstLine leaves of it. A missing value counts as empty text in
 * both.
 */
#include "app/propgrid/QXCSingleLineLook.h"

#include "app/propgrid/JOZPropertyValue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

namespace {

constexpr const char* kLineBreaks = "\r\n";
// Room the look leaves after the text when it measures a single line.
constexpr int kSingleLineSlack = 2;

} // namespace

std::string QXCSingleLineLook::firstLine(const std::string& text)
{
    // "ab\r\ncd" becomes "ab...", and a text that begins with a break becomes just "...".
    const std::size_t cut = text.find_first_of(kLineBreaks);
    return cut == std::string::npos ? text : text.substr(0, cut) + kCutMark;
}

platform::ui::Rect QXCSingleLineLook::getTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                                  const platform::ui::Rect& cell) const
{
    const std::string text = getValue() ? getValue()->getText() : std::string();
    // One pixel past the cell is enough to report an overflow, however short the lines are.
    if (text.find_first_of(kLineBreaks) != std::string::npos)
        return {cell.left, cell.top, cell.right + 1, cell.bottom};
    const int width = (font ? font->textExtent(text) : dc.textExtent(text)).width;
    return {cell.left, cell.top, cell.left + width + kSingleLineSlack, cell.bottom};
}

void QXCSingleLineLook::draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool, bool)
{
    platform::ui::Rect area = getTextRect(dc, nullptr, cell);
    area.left += JOZPropertyValue::kTextInset;
    // The measured width is dropped here, so that a long line gets its ellipsis at the cell's
    // edge.
    area.right = cell.right;
    platform::ui::Font::TextFormat format;
    format.centreVertically = true;
    format.endEllipsis = true;
    dc.drawText({area.left, area.top, area.right, area.bottom},
                firstLine(getValue() ? getValue()->getText() : std::string()), format);
}
