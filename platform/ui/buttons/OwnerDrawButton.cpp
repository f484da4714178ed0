#include "platform/ui/buttons/OwnerDrawButton.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform::ui {

namespace {

class OwnerDrawnControl : public QWidget {
public:
    OwnerDrawnControl(OwnerDrawButton::Kind kind, const QString& text, QWidget* parent)
        : QWidget(parent), kind(kind)
    {
        setWindowTitle(text);
        setMouseTracking(true);
        setFocusPolicy(kind == OwnerDrawButton::Kind::Static ? Qt::NoFocus : Qt::StrongFocus);
    }

    OwnerDrawButton::Kind kind;
    std::function<void(Canvas&, const OwnerDrawButton::DrawState&)> draw;
    OwnerDrawButton::PointHandler down, up, doubleClick, move;
    std::function<void()> leave, click;
    bool held = false;
    bool pointerInside = false;
    bool hovered = false;
    bool checked = false;

    OwnerDrawButton::DrawState state() const
    {
        OwnerDrawButton::DrawState s;
        s.pressed = held && pointerInside;
        s.disabled = !isEnabled();
        s.focused = hasFocus();
        s.checked = checked;
        return s;
    }

    Image picture() const
    {
        Image image(width(), height());
        const QColor background = palette().color(backgroundRole());
        image.fill(Color{static_cast<std::uint8_t>(background.red()), static_cast<std::uint8_t>(background.green()),
                         static_cast<std::uint8_t>(background.blue())});
        if (draw && !image.empty()) {
            Canvas canvas(image);
            draw(canvas, state());
        }
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, toQImage(picture()));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        held = true;
        pointerInside = true;
        if (kind != OwnerDrawButton::Kind::Static)
            setFocus(Qt::MouseFocusReason);
        update();
        if (down)
            down(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || !held)
            return;
        held = false;
        const bool inside = rect().contains(e->position().toPoint());
        update();
        if (up)
            up(e->position().toPoint().x(), e->position().toPoint().y());
        if (inside && click)
            click();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        held = true;
        pointerInside = true;
        update();
        if (doubleClick)
            doubleClick(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const bool inside = rect().contains(e->position().toPoint());
        if (inside != pointerInside && held) {
            pointerInside = inside;
            update();
        }
        if (inside) {
            hovered = true;
        } else if (hovered && !held) {
            // A move reported outside (the pointer left between two moves).
            leaveEvent(nullptr);
        }
        if (inside && move)
            move(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void leaveEvent(QEvent*) override
    {
        if (!hovered)
            return;
        hovered = false;
        if (leave)
            leave();
    }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange)
            update();
        QWidget::changeEvent(e);
    }
};

OwnerDrawnControl* ownerDrawnOf(const Widget& widget)
{
    return static_cast<OwnerDrawnControl*>(widget.impl().widget.data());
}

} // namespace

OwnerDrawButton::OwnerDrawButton(Widget& parent, Kind kind, const std::string& text)
    : Widget(makeControl<OwnerDrawnControl>(parent, kind, QString::fromStdString(text)))
{
}

OwnerDrawButton::Kind OwnerDrawButton::kind() const
{
    auto* c = ownerDrawnOf(*this);
    return c ? c->kind : Kind::PushButton;
}

void OwnerDrawButton::setText(const std::string& text)
{
    if (auto* c = ownerDrawnOf(*this)) {
        c->setWindowTitle(QString::fromStdString(text));
        c->update();
    }
}

std::string OwnerDrawButton::text() const
{
    auto* c = ownerDrawnOf(*this);
    return c ? c->windowTitle().toStdString() : std::string();
}

void OwnerDrawButton::onDraw(std::function<void(Canvas&, const DrawState&)> handler)
{
    if (auto* c = ownerDrawnOf(*this)) {
        c->draw = std::move(handler);
        c->update();
    }
}

void OwnerDrawButton::redraw()
{
    if (auto* c = ownerDrawnOf(*this))
        c->update();
}

Image OwnerDrawButton::render() const
{
    auto* c = ownerDrawnOf(*this);
    return c ? c->picture() : Image();
}

OwnerDrawButton::DrawState OwnerDrawButton::drawState() const
{
    auto* c = ownerDrawnOf(*this);
    return c ? c->state() : DrawState{};
}

void OwnerDrawButton::setChecked(bool checked)
{
    if (auto* c = ownerDrawnOf(*this); c && c->checked != checked) {
        c->checked = checked;
        c->update();
    }
}

bool OwnerDrawButton::checked() const
{
    auto* c = ownerDrawnOf(*this);
    return c && c->checked;
}

bool OwnerDrawButton::hovered() const
{
    auto* c = ownerDrawnOf(*this);
    return c && c->hovered;
}

void OwnerDrawButton::setFocus()
{
    if (auto* c = ownerDrawnOf(*this))
        c->setFocus(Qt::OtherFocusReason);
}

void OwnerDrawButton::onMouseDown(PointHandler handler)
{
    if (auto* c = ownerDrawnOf(*this))
        c->down = std::move(handler);
}

void OwnerDrawButton::onMouseUp(PointHandler handler)
{
    if (auto* c = ownerDrawnOf(*this))
        c->up = std::move(handler);
}

void OwnerDrawButton::onDoubleClick(PointHandler handler)
{
    if (auto* c = ownerDrawnOf(*this))
        c->doubleClick = std::move(handler);
}

void OwnerDrawButton::onMouseMove(PointHandler handler)
{
    if (auto* c = ownerDrawnOf(*this))
        c->move = std::move(handler);
}

void OwnerDrawButton::onMouseLeave(std::function<void()> handler)
{
    if (auto* c = ownerDrawnOf(*this))
        c->leave = std::move(handler);
}

void OwnerDrawButton::onClick(std::function<void()> handler)
{
    if (auto* c = ownerDrawnOf(*this))
        c->click = std::move(handler);
}

} // namespace platform::ui
