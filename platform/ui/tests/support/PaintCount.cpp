/*
 * Counts a widget's paint events through an event filter that lives as long as the PaintCount
 * object.
 */
#include "platform/ui/tests/support/PaintCount.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

struct PaintCount::Counter : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the control still draws.
        return false;
    }
    // Becomes null if the widget is destroyed first, and the destructor then has no filter to
    // remove.
    QPointer<QWidget> watched;
    int paints = 0;
};

PaintCount::PaintCount(Widget& widget) : m_counter(std::make_unique<Counter>())
{
    m_counter->watched = widget.impl().widget.data();
    if (m_counter->watched)
        m_counter->watched->installEventFilter(m_counter.get());
}

PaintCount::~PaintCount()
{
    if (m_counter->watched)
        m_counter->watched->removeEventFilter(m_counter.get());
}

int PaintCount::count() const
{
    return m_counter->paints;
}

} // namespace platform::ui
