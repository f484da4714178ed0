#include "platform/ui/ScrollBox.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QScrollArea>
#include <QScrollBar>

namespace platform::ui {

namespace {
QScrollArea* area(const Widget& w)
{
    return static_cast<QScrollArea*>(w.impl().widget.data());
}
} // namespace

ScrollBox::ScrollBox(Widget& parent) : Widget(std::make_unique<Impl>(new QScrollArea(parentOf(parent))))
{
    QScrollArea* a = area(*this);
    auto* content = new QWidget();
    a->setWidget(content);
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

} // namespace platform::ui
