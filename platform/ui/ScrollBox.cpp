/*
 * Shows a content widget, sized by the program, through a scrolling area and reports when the
 * visible part may have changed. The area's scroll and resize events run one stored handler, which
 * onViewChange replaces. The scroll positions live in the toolkit's two scroll bars, which hold
 * each request within their range.
 */
#include "platform/ui/ScrollBox.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace platform::ui {

namespace {

class ViewArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    std::function<void()> viewChanged;

protected:
    void scrollContentsBy(int dx, int dy) override
    {
        QScrollArea::scrollContentsBy(dx, dy);
        if (viewChanged)
            viewChanged();
    }
    // The part in sight changes size with the box and as scroll bars come
    // and go.
    bool viewportEvent(QEvent* e) override
    {
        // The base class goes first, so that the handler finds the scroll ranges already fitted to
        // the new size.
        const bool handled = QScrollArea::viewportEvent(e);
        if (e->type() == QEvent::Resize && viewChanged)
            viewChanged();
        return handled;
    }
};

ViewArea* area(const Widget& w)
{
    // The cast is unchecked and relies on the constructor below giving the box a ViewArea. Callers
    // test the result for null.
    return static_cast<ViewArea*>(w.impl().widget.data());
}

} // namespace

ScrollBox::ScrollBox(Widget& parent) : Widget(std::make_unique<Impl>(new ViewArea(parentOf(parent))))
{
    QScrollArea* a = area(*this);
    auto* content = new QWidget();
    a->setWidget(content);
    // Keeps the size from setContentSize; a resizable content widget would follow the area's size
    // instead.
    a->setWidgetResizable(false);
    impl().inner = content;
    a->show();
}

void ScrollBox::setContentSize(int width, int height)
{
    if (QScrollArea* a = area(*this))
        a->widget()->resize(width, height);
}

int ScrollBox::contentWidth() const
{
    QScrollArea* a = area(*this);
    return a ? a->widget()->width() : 0;
}

int ScrollBox::contentHeight() const
{
    QScrollArea* a = area(*this);
    return a ? a->widget()->height() : 0;
}

void ScrollBox::scrollToEnd()
{
    if (QScrollArea* a = area(*this))
        a->horizontalScrollBar()->setValue(a->horizontalScrollBar()->maximum());
}

int ScrollBox::scrollX() const
{
    QScrollArea* a = area(*this);
    return a ? a->horizontalScrollBar()->value() : 0;
}

int ScrollBox::scrollY() const
{
    QScrollArea* a = area(*this);
    return a ? a->verticalScrollBar()->value() : 0;
}

void ScrollBox::scrollTo(int x, int y)
{
    if (QScrollArea* a = area(*this)) {
        // Each bar that really moves runs the view handler, so one call may run it twice.
        a->horizontalScrollBar()->setValue(x);
        a->verticalScrollBar()->setValue(y);
    }
}

void ScrollBox::onViewChange(std::function<void()> handler)
{
    if (ViewArea* a = area(*this))
        a->viewChanged = std::move(handler);
}

} // namespace platform::ui
