#pragma once

// Internal to platform/ui: hands a message the application is about to
// deliver to the installed mouse filters (popups/MouseFilter.h).

class QEvent;
class QObject;

namespace platform::ui {

void passToMouseFilters(QObject* receiver, QEvent* event);

} // namespace platform::ui
