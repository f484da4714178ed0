/*
 * Turns Qt's mouse-button events into the program's own and hands them to the installed filters. A
 * filter is on the list from construction to destruction; passToMouseFilters translates an event,
 * and deliver takes it along the list.
 */
#include "platform/ui/popups/MouseFilter.h"

#include "platform/ui/detail/MouseFilterDispatch.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// The GUI thread's filters, in the order they were installed.
std::vector<MouseFilter*>& installedMouseFilters()
{
    static std::vector<MouseFilter*> filters;
    return filters;
}

MouseFilter::Button mouseFilterButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MouseFilter::Button::Left;
    case Qt::RightButton:
        return MouseFilter::Button::Right;
    case Qt::MiddleButton:
        return MouseFilter::Button::Middle;
    default:
        return MouseFilter::Button::Other;
    }
}

} // namespace

MouseFilter::MouseFilter(Handler handler) : m_handler(std::move(handler))
{
    installedMouseFilters().push_back(this);
}

MouseFilter::~MouseFilter()
{
    auto& filters = installedMouseFilters();
    filters.erase(std::remove(filters.begin(), filters.end(), this), filters.end());
}

int MouseFilter::installedCount()
{
    return static_cast<int>(installedMouseFilters().size());
}

void passToMouseFilters(QObject* receiver, QEvent* event)
{
    MouseFilter::Kind kind;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends this in place of the second press, so a double click still gives two presses, each
    // with its release.
    case QEvent::MouseButtonDblClick:
        kind = MouseFilter::Kind::Press;
        break;
    case QEvent::MouseButtonRelease:
        kind = MouseFilter::Kind::Release;
        break;
    default:
        return;
    }
    // Most of the time nothing is installed.
    if (installedMouseFilters().empty() || !receiver->isWidgetType())
        return;
    // The switch above lets only button events through, which is what makes this cast valid.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    MouseFilter::Event seen;
    seen.kind = kind;
    seen.button = mouseFilterButtonOf(mouse->button());
    seen.target = widgetOfToolkit(static_cast<QWidget*>(receiver));
    const QPoint global = mouse->globalPosition().toPoint();
    seen.screenX = global.x();
    seen.screenY = global.y();
    MouseFilter::deliver(seen);
}

void MouseFilter::deliver(const Event& event)
{
    // A filter may remove itself or another one while it runs.
    const std::vector<MouseFilter*> filters = installedMouseFilters();
    // A filter installed by a handler is not in the copy and first sees the next event.
    for (MouseFilter* filter : filters) {
        // The copy may hold a filter destroyed since, so its address is looked up in the current
        // list before it is used. If the first of three filters destroys the second, the second is
        // skipped and the third still runs.
        const auto& now = installedMouseFilters();
        if (std::find(now.begin(), now.end(), filter) == now.end() || !filter->m_handler)
            continue;
        // The handler may remove its own filter while it runs.
        const Handler handler = filter->m_handler;
        handler(event);
    }
}

} // namespace platform::ui
