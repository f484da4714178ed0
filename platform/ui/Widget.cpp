#include "platform/ui/Widget.h"

#include "platform/ui/detail/WidgetImpl.h"
#include "platform/ui/detail/WindowOwner.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

namespace platform::ui {

Widget::Widget(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
    if (m_impl->widget)
        m_impl->widget->setProperty(kWidgetOwnerProperty, QVariant::fromValue(static_cast<void*>(this)));
}

namespace {

// Hears the pointer enter and leave one control; owned by that control.
class HoverFilter : public QObject {
public:
    static constexpr const char* kName = "kestrovaHover";
    HoverFilter(QObject* watched, std::function<void(bool)> handler) : QObject(watched), m_handler(std::move(handler))
    {
        setObjectName(QLatin1String(kName));
        watched->installEventFilter(this);
    }
    void setHandler(std::function<void(bool)> handler) { m_handler = std::move(handler); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_handler && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
            m_handler(event->type() == QEvent::Enter);
        return false;
    }

private:
    std::function<void(bool)> m_handler;
};

} // namespace

void Widget::onHover(std::function<void(bool inside)> handler)
{
    QWidget* widget = m_impl->widget.data();
    if (!widget)
        return;
    // The filter has no meta-object of its own, so it is found by name.
    for (QObject* child : widget->children())
        if (child->objectName() == QLatin1String(HoverFilter::kName))
            if (auto* existing = dynamic_cast<HoverFilter*>(child)) {
                existing->setHandler(std::move(handler));
                return;
            }
    new HoverFilter(widget, std::move(handler));
}

void Widget::setFocus()
{
    if (m_impl->widget)
        m_impl->widget->setFocus(Qt::OtherFocusReason);
}

bool Widget::hasFocus() const
{
    return m_impl->widget && m_impl->widget->hasFocus();
}

Rect Widget::screenRect() const
{
    const QWidget* widget = m_impl->widget.data();
    if (!widget)
        return {};
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height()};
}

bool Widget::isChildOf(const Widget& ancestor) const
{
    const QWidget* self = m_impl->widget.data();
    const QWidget* outer = ancestor.m_impl->widget.data();
    return self && outer && self != outer && outer->isAncestorOf(self);
}

bool Widget::isOwnedBy(const Widget& owner) const
{
    const QWidget* outer = owner.m_impl->widget.data();
    if (!outer)
        return false;
    // Up through parents and the windows opened over others.
    for (const QObject* at = m_impl->widget.data(); at; at = ownerOrParentOf(at))
        if (at == outer)
            return true;
    return false;
}

Widget* widgetOfToolkit(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const QVariant owner = at->property(kWidgetOwnerProperty);
        if (owner.isValid())
            return static_cast<Widget*>(owner.value<void*>());
    }
    return nullptr;
}

Widget::~Widget()
{
    // Focus notices sent while the control goes must not name it.
    if (m_impl && m_impl->widget)
        m_impl->widget->setProperty(kWidgetOwnerProperty, QVariant());
}

void Widget::setBounds(int left, int top, int width, int height)
{
    if (m_impl->widget)
        m_impl->widget->setGeometry(left, top, width, height);
}

void Widget::moveTo(int left, int top)
{
    if (m_impl->widget)
        m_impl->widget->move(left, top);
}

int Widget::left() const
{
    return m_impl->widget ? m_impl->widget->x() : 0;
}

int Widget::top() const
{
    return m_impl->widget ? m_impl->widget->y() : 0;
}

int Widget::width() const
{
    return m_impl->widget ? m_impl->widget->width() : 0;
}

int Widget::height() const
{
    return m_impl->widget ? m_impl->widget->height() : 0;
}

void Widget::setEnabled(bool enabled)
{
    if (m_impl->widget)
        m_impl->widget->setEnabled(enabled);
}

bool Widget::enabled() const
{
    return m_impl->widget && m_impl->widget->isEnabled();
}

void Widget::setVisible(bool visible)
{
    if (m_impl->widget)
        m_impl->widget->setVisible(visible);
}

bool Widget::visible() const
{
    return m_impl->widget && !m_impl->widget->isHidden();
}

void Widget::setHint(const std::string& hint)
{
    if (m_impl->widget)
        m_impl->widget->setToolTip(QString::fromStdString(hint));
}

std::string Widget::hint() const
{
    return m_impl->widget ? m_impl->widget->toolTip().toStdString() : std::string();
}

Panel::Panel(Widget& parent) : Widget(std::make_unique<Impl>(new QWidget(parentOf(parent))))
{
    impl().widget->show();
}

GroupBox::GroupBox(Widget& parent, const std::string& caption)
    : Widget(std::make_unique<Impl>(new QGroupBox(QString::fromStdString(caption), parentOf(parent))))
{
    impl().widget->show();
}

std::string GroupBox::caption() const
{
    auto* box = qobject_cast<QGroupBox*>(impl().widget.data());
    return box ? box->title().toStdString() : std::string();
}

namespace {

class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> click;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (click && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            click();
        QLabel::mouseReleaseEvent(event);
    }
};

} // namespace

Label::Label(Widget& parent, const std::string& text)
    : Widget(std::make_unique<Impl>(new ClickLabel(QString::fromStdString(text), parentOf(parent))))
{
    impl().widget->show();
}

void Label::setBuddy(Widget& control)
{
    if (auto* label = qobject_cast<QLabel*>(impl().widget.data()))
        label->setBuddy(control.impl().widget.data());
}

void Label::setTextColor(Color color)
{
    if (auto* label = qobject_cast<QLabel*>(impl().widget.data())) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(color.red, color.green, color.blue));
        label->setPalette(palette);
    }
}

void Label::onClick(std::function<void()> handler)
{
    if (auto* label = static_cast<ClickLabel*>(qobject_cast<QLabel*>(impl().widget.data())))
        label->click = std::move(handler);
}

void Label::setText(const std::string& text)
{
    if (auto* label = qobject_cast<QLabel*>(impl().widget.data()))
        label->setText(QString::fromStdString(text));
}

std::string Label::text() const
{
    auto* label = qobject_cast<QLabel*>(impl().widget.data());
    return label ? label->text().toStdString() : std::string();
}

Bevel::Bevel(Widget& parent) : Widget(std::make_unique<Impl>(new QFrame(parentOf(parent))))
{
    auto* frame = static_cast<QFrame*>(impl().widget.data());
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->show();
}

} // namespace platform::ui
