/*
 * Moves frames from drawing threads to a Qt widget and turns the widget's events into plain
 * callbacks. A Target puts a frame into the Mailbox it shares with the view and queues a delivery
 * to the GUI thread, which hands the latest frame to FrameWidget to keep, convert and paint. The
 * threads meet only under the mailbox lock; the widget's own fields are used without it and so
 * belong to the GUI thread. The control can go before the view, so the view's getters and setters
 * cope with a null one.
 */
#include "platform/ui/views/FrameView.h"

#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <mutex>
#include <optional>

namespace platform::ui {

// Outside an anonymous namespace, as FrameView::Mailbox points at one.
class FrameWidget : public QWidget {
public:
    using QWidget::QWidget;

    Image frame;
    QImage shown;
    int framesShown = 0;
    FrameView::SizeHandler resized;
    FrameView::MouseHandler moved;
    FrameView::ButtonHandler buttonDown, buttonUp;
    FrameView::WheelHandler wheeled;
    FrameView::ButtonHandler doubleClicked;
    FrameView::ContextMenuHandler contextMenu;
    std::function<void()> painted;
    // The next paint shows a new frame rather than answering the window
    // system.
    bool showingFrame = false;

    // Runs on the GUI thread, from the delivery that Target::present queues. update() only
    // schedules the paint, so `showingFrame` stays set until paintEvent reads it.
    void show(Image image)
    {
        frame = std::move(image);
        shown = toQImage(frame);
        ++framesShown;
        showingFrame = true;
        update();
    }

    // Qt's buttons() is the state just after the event, so a press includes its own button and a
    // release does not: letting go of the only held button without modifiers gives 0. Pressing
    // left with Shift held gives kLeft | kShift.
    static int flagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        int flags = 0;
        if (buttons & Qt::LeftButton)
            flags |= MouseKeyFlags::kLeft;
        if (buttons & Qt::RightButton)
            flags |= MouseKeyFlags::kRight;
        if (buttons & Qt::MiddleButton)
            flags |= MouseKeyFlags::kMiddle;
        if (modifiers & Qt::ShiftModifier)
            flags |= MouseKeyFlags::kShift;
        if (modifiers & Qt::ControlModifier)
            flags |= MouseKeyFlags::kControl;
        return flags;
    }

    // Other buttons, such as the side buttons, give no value, and the callers then leave the event
    // unreported.
    static std::optional<FrameView::Button> buttonOf(Qt::MouseButton button)
    {
        switch (button) {
        case Qt::LeftButton:
            return FrameView::Button::Left;
        case Qt::RightButton:
            return FrameView::Button::Right;
        case Qt::MiddleButton:
            return FrameView::Button::Middle;
        default:
            return std::nullopt;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A drawer that asks for a frame on every paint notice must not be
        // told of the paint of the frame it just drew.
        const bool asked = !showingFrame;
        // Cleared before the handler runs: if the handler brings about another show(), the flag
        // set there must survive for the next paint.
        showingFrame = false;
        if (asked && painted)
            painted();
        QPainter painter(this);
        painter.drawImage(0, 0, shown);
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (resized)
            resized(width(), height());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (moved)
            moved(flagsOf(e->buttons(), e->modifiers()), e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const auto b = buttonOf(e->button());
        if (b && buttonDown)
            buttonDown(*b, flagsOf(e->buttons(), e->modifiers()), e->position().toPoint().x(),
                       e->position().toPoint().y());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        const auto b = buttonOf(e->button());
        if (b && doubleClicked) {
            doubleClicked(*b, flagsOf(e->buttons(), e->modifiers()), e->position().toPoint().x(),
                          e->position().toPoint().y());
            return;
        }
        // Without its own handler the second press is still a press.
        mousePressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        // The toolkit also makes one of a right click; that click already
        // went to the button handlers.
        if (e->reason() != QContextMenuEvent::Keyboard)
            return;
        if (contextMenu)
            contextMenu(FrameView::kKeyboardMenuX, FrameView::kKeyboardMenuY);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const auto b = buttonOf(e->button());
        if (b && buttonUp)
            buttonUp(*b, flagsOf(e->buttons(), e->modifiers()), e->position().toPoint().x(),
                     e->position().toPoint().y());
    }
    void wheelEvent(QWheelEvent* e) override
    {
        if (wheeled)
            wheeled(flagsOf(e->buttons(), e->modifiers()), e->angleDelta().y(), e->position().toPoint().x(),
                    e->position().toPoint().y());
    }
};

// Shared by the view and its targets. The view clears `widget` under the
// lock before its control goes, so a target never posts to a dead control;
// a post still queued when the control goes is dropped by Qt with it.
struct FrameView::Mailbox {
    std::mutex lock;
    FrameWidget* widget = nullptr;
    // While the control lives, this holds a value exactly as long as a delivery is queued;
    // present() relies on that to decide whether to post.
    std::optional<Image> pending;
};

// The unchecked cast holds because the constructor makes the control a FrameWidget. The result can
// be null later on, so callers test it.
static FrameWidget* frameWidget(const Widget& w)
{
    return static_cast<FrameWidget*>(w.impl().widget.data());
}

FrameView::FrameView(Widget& parent)
    : Widget(std::make_unique<Impl>(new FrameWidget(parentOf(parent)))), m_mailbox(std::make_shared<Mailbox>())
{
    impl().widget->setAttribute(Qt::WA_OpaquePaintEvent);
    impl().widget->setAttribute(Qt::WA_NoSystemBackground);
    // A click gives the view the keyboard focus; the Tab key does not.
    impl().widget->setFocusPolicy(Qt::ClickFocus);
    impl().widget->show();
    m_mailbox->widget = frameWidget(*this);
    // A control whose window went first is gone before the view.
    QObject::connect(impl().widget.data(), &QObject::destroyed, [mailbox = m_mailbox] {
        // The captured share keeps the mailbox alive even if the view and its targets are gone by
        // now.
        std::lock_guard guard(mailbox->lock);
        mailbox->widget = nullptr;
        mailbox->pending.reset();
    });
}

// Detaches the targets first, as the base class is destroyed only after this body. The guard ends
// with the body, so the `destroyed` handler can take the same non-recursive lock if the control
// goes next.
FrameView::~FrameView()
{
    std::lock_guard guard(m_mailbox->lock);
    m_mailbox->widget = nullptr;
    m_mailbox->pending.reset();
}

// Stores the frame and posts at most one delivery for it. If frames A and B arrive before the GUI
// thread gets to its events, A posts the delivery and B only takes A's place, so B is shown and
// framesShown rises by 1.
void FrameView::Target::present(Image frame) const
{
    if (!m_mailbox)
        return;
    // Held until the post is made, so the view can't clear `widget` between the test and its use.
    // The queued connection keeps the delivery from running inside this call, where it would wait
    // for this same lock.
    std::lock_guard guard(m_mailbox->lock);
    if (!m_mailbox->widget)
        return;
    // One delivery is queued per waiting frame; a newer frame replaces the
    // one still waiting.
    const bool queued = m_mailbox->pending.has_value();
    m_mailbox->pending = std::move(frame);
    if (queued)
        return;
    std::shared_ptr<Mailbox> mailbox = m_mailbox;
    QMetaObject::invokeMethod(
        m_mailbox->widget,
        [mailbox] {
            std::optional<Image> latest;
            FrameWidget* widget = nullptr;
            {
                std::lock_guard inner(mailbox->lock);
                // Emptying `pending` makes the next present() post again. The frame is shown after
                // the lock is released, so drawing threads don't wait for its conversion.
                latest.swap(mailbox->pending);
                widget = mailbox->widget;
            }
            if (widget && latest)
                widget->show(std::move(*latest));
        },
        Qt::QueuedConnection);
}

bool FrameView::Target::isAttached() const
{
    if (!m_mailbox)
        return false;
    std::lock_guard guard(m_mailbox->lock);
    return m_mailbox->widget != nullptr;
}

FrameView::Target FrameView::target() const
{
    return Target(m_mailbox);
}

// The reference leads into the control, and the next shown frame overwrites what it refers to. The
// static empty image stands in when the control is gone.
const Image& FrameView::frame() const
{
    static const Image kNone;
    FrameWidget* w = frameWidget(*this);
    return w ? w->frame : kNone;
}

int FrameView::framesShown() const
{
    FrameWidget* w = frameWidget(*this);
    return w ? w->framesShown : 0;
}

void FrameView::onResize(SizeHandler handler)
{
    if (FrameWidget* w = frameWidget(*this))
        w->resized = std::move(handler);
}

void FrameView::onMouseMove(MouseHandler handler)
{
    if (FrameWidget* w = frameWidget(*this)) {
        w->moved = std::move(handler);
        // Without tracking Qt reports moves only while a button is held.
        w->setMouseTracking(true);
    }
}

void FrameView::onButtonDown(ButtonHandler handler)
{
    if (FrameWidget* w = frameWidget(*this))
        w->buttonDown = std::move(handler);
}

void FrameView::onButtonUp(ButtonHandler handler)
{
    if (FrameWidget* w = frameWidget(*this))
        w->buttonUp = std::move(handler);
}

void FrameView::onWheel(WheelHandler handler)
{
    if (FrameWidget* w = frameWidget(*this))
        w->wheeled = std::move(handler);
}

void FrameView::onDoubleClick(ButtonHandler handler)
{
    if (FrameWidget* w = frameWidget(*this))
        w->doubleClicked = std::move(handler);
}

void FrameView::onContextMenu(ContextMenuHandler handler)
{
    if (FrameWidget* w = frameWidget(*this))
        w->contextMenu = std::move(handler);
}

void FrameView::onPaint(std::function<void()> handler)
{
    if (FrameWidget* w = frameWidget(*this))
        w->painted = std::move(handler);
}

void FrameView::takeFocus()
{
    if (FrameWidget* w = frameWidget(*this))
        w->setFocus(Qt::MouseFocusReason);
}

bool FrameView::hasFocus() const
{
    // The focus inside the view's window, also while that window is not
    // the active one.
    FrameWidget* w = frameWidget(*this);
    return w && w->window()->focusWidget() == w;
}

void FrameView::captureMouse()
{
    if (FrameWidget* w = frameWidget(*this))
        w->grabMouse();
}

void FrameView::releaseMouse()
{
    FrameWidget* w = frameWidget(*this);
    // Only the view's own grab is ended; one held by another widget stays.
    if (w && QWidget::mouseGrabber() == w)
        w->releaseMouse();
}

bool FrameView::hasCapture() const
{
    FrameWidget* w = frameWidget(*this);
    return w && QWidget::mouseGrabber() == w;
}

FrameView::Point FrameView::clientToScreen(Point client) const
{
    FrameWidget* w = frameWidget(*this);
    if (!w)
        return client;
    const QPoint screen = w->mapToGlobal(QPoint(client.x, client.y));
    return {screen.x(), screen.y()};
}

} // namespace platform::ui
