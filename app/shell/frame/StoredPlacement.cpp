#include "app/shell/frame/StoredPlacement.h"

#include "platform/ui/screens/Screens.h"

#include <cstdio>

using platform::ui::WindowPlacement;

std::optional<WindowPlacement> StoredPlacement::parse(const std::string& text, const platform::ui::Rect& desktop)
{
    // Read wide, so no number past the range of int is taken as another.
    unsigned show = 0;
    long long left = 0, top = 0, width = 0, height = 0;
    if (std::sscanf(text.c_str(), "%u,%lld,%lld,%lld,%lld", &show, &left, &top, &width, &height) != 5)
        return std::nullopt;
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
    const int width = desktop.width() * 2 / 3;
    const int height = desktop.height() * 2 / 3;
    const int left = desktop.left + (desktop.width() - width) / 2;
    const int top = desktop.top + (desktop.height() - height) / 2;
    WindowPlacement placement;
    placement.normal = {left, top, left + width, top + height};
    return placement;
}
