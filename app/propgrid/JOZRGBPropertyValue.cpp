/*
 * Turns a bound 0x00BBGGRR number into RRGGBB text and back, and paints it as a swatch. Text,
 * parsing and drawing all reach the number through variable(), so each leaves everything unchanged
 * or gives empty text while no colour variable is bound. setStorage does the binding, and only for
 * the colour type.
 */
#include "app/propgrid/JOZRGBPropertyValue.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Color.h"

#include <cctype>
#include <cstdio>

namespace {

// "%02X" read the way the C scan reads it: white space, then at most two
// characters of a hexadecimal number (a sign counts as one of them); none
// when no digit comes.
bool scanHexPair(const std::string& text, std::size_t& at, unsigned& component)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    std::size_t width = 2;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
        --width;
    }
    unsigned number = 0;
    std::size_t digits = 0;
    while (digits < width && at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]))) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
        number = number * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
        ++digits;
        ++at;
    }
    if (digits == 0)
        return false;
    // Unsigned negation wraps: "-5" gives 0xFFFFFFFB, of which setText's mask keeps 0xFB.
    component = negative ? (0u - number) : number;
    return true;
}

} // namespace

JOZRGBPropertyValue::JOZRGBPropertyValue(std::uint32_t identifier, int kind) : JOZPropertyValue(identifier, kind) {}

std::uint32_t* JOZRGBPropertyValue::variable() const
{
    std::uint32_t* const* bound = std::get_if<std::uint32_t*>(&storage());
    // Null either because the storage holds another pointer type or because the colour pointer
    // itself is null.
    return bound ? *bound : nullptr;
}

void JOZRGBPropertyValue::setStorage(PropertyStorage storage, bool owned)
{
    if (getType() == kType)
        bindStorage<std::uint32_t>(storage, owned, 0u);
}

std::string JOZRGBPropertyValue::getText() const
{
    const std::uint32_t* bgr = variable();
    if (!bgr)
        return {};
    const platform::ui::Color color = platform::ui::Color::fromBgr(*bgr);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", color.red, color.green, color.blue);
    return text;
}

void JOZRGBPropertyValue::setText(const std::string& text)
{
    std::uint32_t* bgr = variable();
    if (!bgr)
        return;
    // "FF8000" scans to 255, 128 and 0 and is stored as 0x000080FF. The first failed scan ends the
    // loop and the rest stay 0, so "FF" alone stores pure red, 0x000000FF.
    unsigned components[3] = {0, 0, 0};
    std::size_t at = 0;
    for (unsigned& component : components)
        if (!scanHexPair(text, at, component))
            break;
    *bgr = (components[0] & 0xFF) | ((components[1] & 0xFF) << 8) | ((components[2] & 0xFF) << 16);
}

void JOZRGBPropertyValue::draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool, bool)
{
    const std::uint32_t* bgr = variable();
    if (!bgr || getType() != kType)
        return;
    const platform::ui::Canvas::SavedState saved(dc);
    dc.setBrushColor(platform::ui::Color::fromBgr(*bgr));
    // The swatch stays one pixel inside the cell on the left, top and right, and two at the
    // bottom.
    dc.fillRect(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 2);
    dc.frameRect(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 2, platform::ui::Color::black());
}
