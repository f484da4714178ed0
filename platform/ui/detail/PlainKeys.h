#pragma once

#include <QWidget>

namespace platform::ui::detail {

// Marks a window whose keys typed without Ctrl or Alt stay with it, and with
// every window inside it, rather than reaching the main window's one-key
// shortcuts.
inline constexpr const char* kKeepsPlainKeysProperty = "platformKeepsPlainKeys";

inline bool keepsPlainKeys(const QWidget* focus)
{
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (w->property(kKeepsPlainKeysProperty).toBool())
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace platform::ui::detail
