/*
 * Converts the main window's placement to and from a comma-separated line, and computes a default
 * one from the desktop. parse rejects malformed text or extents before it fits the rectangle to
 * the desktop, while format writes the fields in the order parse reads them.
 */
#include "app/shell/frame/StoredPlacement.h"

#include "base/core/xml/NodeContainer.h"
#include "platform/ui/screens/Screens.h"

#include <cstdio>
#include <string_view>

using platform::ui::WindowPlacement;

std::optional<WindowPlacement> StoredPlacement::parse(const std::string& text, const platform::ui::Rect& desktop)
{
    // Each field whole, so "400abc" or "4e2" is no extent: scanf took the
    // digits before the junk of the last field. Read wide, so no number past
    // the range of int is taken as another.
    long long fields[kFieldCount] = {};
    std::string_view rest = text;
    for (int i = 0; i < kFieldCount; ++i) {
        // The last field takes all the remaining text, so a sixth value fails: in
        // "1,0,0,800,600,7" it would be "600,7", which is no whole number.
        const size_t comma = i + 1 < kFieldCount ? rest.find(',') : std::string_view::npos;
        if (i + 1 < kFieldCount && comma == std::string_view::npos)
            return std::nullopt;
        if (!AdvXMLParser::parseWholeInteger(rest.substr(0, comma), fields[i]))
            return std::nullopt;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    const auto [show, left, top, width, height] = fields;
    // Only the extents are checked here; left and top may still hold any long long and are left to
    // fitInto.
    if (width < kMinExtent || width > kMaxExtent || height < kMinExtent || height > kMaxExtent)
        return std::nullopt;
    WindowPlacement placement;
    placement.showState =
        show == WindowPlacement::kShowMaximized ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
    placement.normal = platform::ui::Screens::fitInto(desktop, left, top, width, height);
    return placement;
}

std::string StoredPlacement::format(const WindowPlacement& placement)
{
    // Five numbers of at most 11 characters, four commas and the terminator fit with room to
    // spare.
    char text[96];
    std::snprintf(text, sizeof text, "%u,%d,%d,%d,%d",
                  static_cast<unsigned>(placement.showState == WindowPlacement::kShowMaximized
                                            ? WindowPlacement::kShowMaximized
                                            : WindowPlacement::kShowNormal),
                  placement.normal.left, placement.normal.top, placement.normal.width(), placement.normal.height());
    return text;
}

WindowPlacement StoredPlacement::fallback(const platform::ui::Rect& desktop)
{
    // A 1920 x 1080 desktop at 0,0 gives 1280 x 720 at 320,180. Adding the desktop's own origin
    // keeps the window centred when that is not 0,0.
    const int width = desktop.width() * 2 / 3;
    const int height = desktop.height() * 2 / 3;
    const int left = desktop.left + (desktop.width() - width) / 2;
    const int top = desktop.top + (desktop.height() - height) / 2;
    WindowPlacement placement;
    placement.normal = {left, top, left + width, top + height};
    return placement;
}
