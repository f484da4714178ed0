#pragma once

// Internal to platform/ui: a top-level window without a parent that
// belongs to another window (a floating drop-down) names it here.

#include <QObject>
#include <QVariant>

namespace platform::ui {

inline constexpr const char* kWindowOwnerProperty = "kestrovaWindowOwner";

// The window's owner when it names one, else its parent.
inline const QObject* ownerOrParentOf(const QObject* window)
{
    const QVariant owner = window->property(kWindowOwnerProperty);
    if (owner.isValid())
        return static_cast<const QObject*>(owner.value<void*>());
    return window->parent();
}

} // namespace platform::ui
