/*
 * Reports a control's resizes by hanging a Qt event filter on its underlying widget. The watch
 * owns the filter, so destroying the watch ends the reports.
 */
#include "platform/ui/richtext/SizeWatch.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QResizeEvent>

namespace platform::ui {

struct SizeWatch::Filter : QObject {
    Filter(QWidget* w, std::function<void(int, int)> h) : watched(w), handler(std::move(h))
    {
        if (watched)
            watched->installEventFilter(this);
    }
    ~Filter() override
    {
        // The QPointer turns null once the widget is destroyed, so a watch that outlives its
        // control does not touch it here.
        if (watched)
            watched->removeEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == watched && event->type() == QEvent::Resize && handler) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            handler(size.width(), size.height());
        }
        // False passes the event on, so watching leaves the widget's own resize handling as it
        // was.
        return false;
    }
    QPointer<QWidget> watched;
    std::function<void(int, int)> handler;
};

SizeWatch::SizeWatch(Widget& watched, std::function<void(int width, int height)> handler)
    : m_filter(std::make_unique<Filter>(watched.impl().widget.data(), std::move(handler)))
{
}

SizeWatch::~SizeWatch() = default;

} // namespace platform::ui
