/*
 * Puts a frameless Qt tooltip window behind the TrackingToolTip widget. The public methods find
 * that window through tipOf and set its text, font, margins or maximum width; each of these
 * changes measures the text again and resizes the window. Painting measures with the same textBox,
 * so text and window size agree. Mouse events are turned into ChildWindow pointer events and go to
 * the handlers, while a leave is reported only after a request.
 */
#include "platform/ui/tooltips/TrackingToolTip.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/detail/FontQt.h"
#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

namespace {

class TrackingTipWindow : public QWidget {
public:
    // The parent is the owner's top-level window, not the owner itself, so Qt destroys the tip
    // with that window at the latest.
    explicit TrackingTipWindow(QWidget* owner)
        : QWidget(owner ? owner->window() : nullptr, Qt::ToolTip | Qt::FramelessWindowHint),
          font(toQFont(Font::stockGuiFont()))
    {
        // Without tracking, moves would arrive only while a button is held.
        setMouseTracking(true);
        // Showing the tip must not take the activation from the window the user works in.
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    QString text;
    QFont font;
    TrackingToolTip::Margins margins;
    int maxWidth = TrackingToolTip::kDefaultMaxWidth;
    ChildWindow::PointerHandler pointerMove, buttonDown, doubleClick;
    std::function<void()> mouseLeave;
    // Set by requestMouseLeave and cleared by the leave that uses it up.
    bool leaveRequested = false;

    // The text's box: one line up to the maximum width, wrapped beyond it.
    QRect textBox() const
    {
        const QFontMetrics metrics(font);
        // A maximum of zero or less would leave no width to wrap in, so at least one pixel is
        // kept.
        const int limit = std::max(1, maxWidth);
        // The height of 1 << 20 pixels is just room enough not to limit the text; the returned box
        // is as high as the wrapped lines.
        return metrics.boundingRect(QRect(0, 0, limit, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, text);
    }
    void fitToText()
    {
        // The maximum width binds the text alone; margins and frame come on top. With a maximum of
        // 60, margins of 3 and 5 and the one-pixel frame, a box of 60 makes a window 70 wide.
        const QRect box = textBox();
        resize(box.width() + margins.left + margins.right + 2 * TrackingToolTip::kFrameWidth,
               box.height() + margins.top + margins.bottom + 2 * TrackingToolTip::kFrameWidth);
    }

    static ChildWindow::PointerEvent eventOf(const QMouseEvent* e, Qt::MouseButton button)
    {
        ChildWindow::PointerEvent event;
        // Anything but the right button reads as Left, moves included, which pass NoButton. A move
        // handler should look at leftHeld and rightHeld instead.
        event.button = button == Qt::RightButton ? ChildWindow::MouseButton::Right : ChildWindow::MouseButton::Left;
        event.x = e->position().toPoint().x();
        event.y = e->position().toPoint().y();
        event.leftHeld = (e->buttons() & Qt::LeftButton) != 0;
        event.rightHeld = (e->buttons() & Qt::RightButton) != 0;
        event.control = (e->modifiers() & Qt::ControlModifier) != 0;
        event.shift = (e->modifiers() & Qt::ShiftModifier) != 0;
        return event;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Color back = SystemColors::get(SystemColors::kInfoBackground);
        const Color ink = SystemColors::get(SystemColors::kInfoText);
        painter.fillRect(rect(), QColor(back.red, back.green, back.blue));
        painter.setPen(QColor(ink.red, ink.green, ink.blue));
        // A one-pixel outline reaches one pixel past the given width and height, so both are
        // reduced to keep the right and bottom edges inside.
        painter.drawRect(0, 0, width() - 1, height() - 1);
        painter.setFont(font);
        const int edge = TrackingToolTip::kFrameWidth;
        // Starts inside frame and margins: with left 3 and top 4 the text begins at (4, 5).
        painter.drawText(QRect(edge + margins.left, edge + margins.top, textBox().width(), textBox().height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (pointerMove)
            pointerMove(eventOf(e, Qt::NoButton));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The middle and other buttons are dropped here, since eventOf would report them as Left.
        if ((e->button() == Qt::LeftButton || e->button() == Qt::RightButton) && buttonDown)
            buttonDown(eventOf(e, e->button()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if ((e->button() == Qt::LeftButton || e->button() == Qt::RightButton) && doubleClick)
            doubleClick(eventOf(e, e->button()));
    }
    void leaveEvent(QEvent*) override
    {
        // One notice per request, as the window system gives it.
        if (!leaveRequested)
            return;
        // Cleared before the call, so that a handler may ask for the next notice itself.
        leaveRequested = false;
        if (mouseLeave)
            mouseLeave();
    }
};

// The cast holds because the TrackingToolTip constructor puts a TrackingTipWindow there; pass no
// other kind of Widget. The result can be null, and each caller checks for that.
TrackingTipWindow* tipOf(const Widget& widget)
{
    return static_cast<TrackingTipWindow*>(widget.impl().widget.data());
}

} // namespace

TrackingToolTip::TrackingToolTip(Widget& owner)
    : Widget(std::make_unique<Impl>(new TrackingTipWindow(owner.impl().widget.data())))
{
}

void TrackingToolTip::setText(const std::string& text)
{
    if (TrackingTipWindow* w = tipOf(*this)) {
        w->text = QString::fromStdString(text);
        w->fitToText();
        // A new text of the same size causes no resize, so the repaint is asked for here.
        w->update();
    }
}

std::string TrackingToolTip::text() const
{
    TrackingTipWindow* w = tipOf(*this);
    return w ? w->text.toStdString() : std::string();
}

void TrackingToolTip::setFont(const Font& font)
{
    if (TrackingTipWindow* w = tipOf(*this)) {
        w->font = toQFont(font);
        w->fitToText();
    }
}

void TrackingToolTip::setMargins(const Margins& margins)
{
    if (TrackingTipWindow* w = tipOf(*this)) {
        w->margins = margins;
        w->fitToText();
    }
}

void TrackingToolTip::setMaxWidth(int width)
{
    if (TrackingTipWindow* w = tipOf(*this)) {
        w->maxWidth = width;
        w->fitToText();
    }
}

void TrackingToolTip::trackPosition(int screenX, int screenY)
{
    // Works while the tip is hidden too, so an owner can place it first and then activate it
    // without a jump.
    if (TrackingTipWindow* w = tipOf(*this))
        w->move(screenX, screenY);
}

void TrackingToolTip::trackActivate(bool active)
{
    if (TrackingTipWindow* w = tipOf(*this))
        w->setVisible(active);
}

bool TrackingToolTip::active() const
{
    TrackingTipWindow* w = tipOf(*this);
    return w && w->isVisible();
}

ChildWindow::Point TrackingToolTip::clientToScreen(ChildWindow::Point client) const
{
    TrackingTipWindow* w = tipOf(*this);
    if (!w)
        return client;
    // Without a window there is nothing to map from, and the point came back unchanged above.
    const QPoint screen = w->mapToGlobal(QPoint(client.x, client.y));
    return {screen.x(), screen.y()};
}

Image TrackingToolTip::render() const
{
    TrackingTipWindow* w = tipOf(*this);
    if (!w)
        return Image();
    // grab paints the widget afresh into a pixmap, so a hidden tip can be rendered as well.
    return fromQImage(w->grab().toImage());
}

void TrackingToolTip::onPointerMove(ChildWindow::PointerHandler handler)
{
    // Replaces the earlier handler; an empty one turns the notices off.
    if (TrackingTipWindow* w = tipOf(*this))
        w->pointerMove = std::move(handler);
}

void TrackingToolTip::onButtonDown(ChildWindow::PointerHandler handler)
{
    if (TrackingTipWindow* w = tipOf(*this))
        w->buttonDown = std::move(handler);
}

void TrackingToolTip::onDoubleClick(ChildWindow::PointerHandler handler)
{
    if (TrackingTipWindow* w = tipOf(*this))
        w->doubleClick = std::move(handler);
}

void TrackingToolTip::requestMouseLeave()
{
    if (TrackingTipWindow* w = tipOf(*this))
        w->leaveRequested = true;
}

void TrackingToolTip::onMouseLeave(std::function<void()> handler)
{
    if (TrackingTipWindow* w = tipOf(*this))
        w->mouseLeave = std::move(handler);
}

} // namespace platform::ui
