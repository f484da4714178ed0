/*
 * Watches a control's Qt widget through an event filter and calls the owner's handler when it is
 * hidden. The widget is the filter's parent and deletes it; a property on the widget holds the
 * filter's address, so later calls change the handler of the same filter.
 */
#include "platform/ui/popups/HideNotice.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QEvent>

namespace platform::ui {

namespace {

constexpr const char* kHideNoticeProperty = "kestrovaHideNotice";

class HideNoticeFilter : public QObject {
public:
    explicit HideNoticeFilter(QWidget* control) : QObject(control) { control->installEventFilter(this); }
    std::function<void()> handler;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Spontaneous events come from the window system, as when a window is minimised, and are
        // left out.
        if (event->type() == QEvent::Hide && !event->spontaneous() && handler) {
            // The handler may replace itself while it runs.
            const std::function<void()> run = handler;
            run();
        }
        return false;
    }
};

} // namespace

void HideNotice::onHidden(Widget& control, std::function<void()> handler)
{
    QWidget* widget = control.impl().widget.data();
    if (!widget)
        return;
    auto* filter = static_cast<HideNoticeFilter*>(widget->property(kHideNoticeProperty).value<void*>());
    if (!filter) {
        if (!handler)
            return;
        filter = new HideNoticeFilter(widget);
        widget->setProperty(kHideNoticeProperty, QVariant::fromValue(static_cast<void*>(filter)));
    }
    filter->handler = std::move(handler);
}

} // namespace platform::ui
