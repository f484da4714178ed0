/*
 * Implements a child window that reports painting, mouse, keyboard, focus, scrolling and timers to
 * handlers set by its owner. The toolkit's events reach a QWidget subclass, which turns them into
 * plain values and calls the handler stored for them; the public methods reach that widget through
 * the Impl and do nothing, or return a neutral value, when it is gone. An application-wide filter
 * works ahead of the widgets: it offers input to pre-translation handlers, reports focus changes
 * and passes on the rest of a redirected press. Registering a handler that relies on the filter
 * installs it.
 */
#include "platform/ui/ChildWindow.h"

#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/PlainKeys.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <map>
#include <memory>

namespace platform::ui {

namespace {

// The toolkit side of a ChildWindow. It holds the handlers and the state they share, so both end
// with the widget. It overrides the mouse events without calling the base class, so a press with
// no handler stays accepted here and does not pass to the parent.
class BufferedChild : public QWidget {
public:
    explicit BufferedChild(QWidget* parent) : QWidget(parent), bar(new QScrollBar(Qt::Vertical, this))
    {
        // Without tracking, the toolkit sends moves just while a button is held, and pointerMove
        // would miss the rest.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // The back buffer covers the whole client area: nothing to erase.
        setAttribute(Qt::WA_OpaquePaintEvent);
        bar->hide();
        // A new QScrollBar ranges from 0 to 99; this matches barMaximum, which starts at 0.
        bar->setRange(0, 0);
        QObject::connect(bar, &QScrollBar::actionTriggered, this, [this](int action) { scrollAction(action); });
        // Letting go of the thumb has its own signal, while the moves of a drag arrive as
        // SliderMove and are told as ThumbTrack.
        QObject::connect(bar, &QScrollBar::sliderReleased, this,
                         [this] { tellScroll(ChildWindow::ScrollAction::ThumbPosition); });
    }
    ~BufferedChild() override
    {
        if (WindowTimerClock* clock = WindowTimerClock::installed()) {
            // The clock's ticks hold a raw pointer to this widget, so they must stop before it
            // goes. The QTimers need no such step, because the map owns them.
            for (const auto& timer : timers)
                clock->stop(this, timer.first);
        }
    }

    ChildWindow::PaintHandler paint;
    ChildWindow::PointerHandler buttonDown, buttonUp, doubleClick, pointerMove;
    std::function<void(const ChildWindow::PointerEvent&, int)> wheel;
    std::function<bool(unsigned)> keyDown;
    std::function<void()> focusLost, mouseLeave, captureLost;
    std::function<void(Widget*)> focusIn, focusOut;
    std::function<ChildWindow::PreTranslation(const ChildWindow::InputMessage&)> preTranslate;
    std::function<void(int, int)> resized;
    std::function<void(unsigned)> timerTick;
    std::function<void(ChildWindow::ScrollAction, int)> scrolled;
    // Keyed by the owner's id. A null entry marks a timer that runs on the installed
    // WindowTimerClock rather than on a QTimer.
    std::map<unsigned, std::unique_ptr<QTimer>> timers;
    bool leaveRequested = false;
    bool pointerHidden = false;
    bool suspended = false;
    QImage lastShown;
    QScrollBar* bar;
    // The bar's range and page as the owner gives them; the toolkit's bar
    // ends its range where the last page begins.
    int barMaximum = 0;
    int barPage = 0;
    bool barPlaced = false;
    bool upArrowEnabled = true;
    bool downArrowEnabled = true;

    // The width left for content. A visible bar that the owner has not placed takes its strip off
    // the right: a window 200 wide with a bar 16 wide leaves 184.
    int clientWidth() const
    {
        return bar->isVisible() && !barPlaced ? std::max(0, width() - bar->sizeHint().width()) : width();
    }
    void applyBarRange()
    {
        const int last = barPage > 0 ? std::max(0, barMaximum - barPage + 1) : barMaximum;
        // Narrowing the range can also move the value; with signals blocked, neither change is
        // announced.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, std::max(last, 0));
        if (barPage > 0)
            bar->setPageStep(barPage);
    }

    // Keeps the bar at the right edge over the full height. A bar placed by the owner stays where
    // it was put.
    void layoutBar()
    {
        if (barPlaced)
            return;
        const int barWidth = bar->sizeHint().width();
        bar->setGeometry(width() - barWidth, 0, barWidth, height());
    }
    // Called on a resize and when the bar starts or stops taking width, so the handler hears of
    // the width the content really has.
    void tellSize()
    {
        layoutBar();
        if (resized)
            resized(clientWidth(), height());
    }
    // Reports sliderPosition rather than value: while an action is being signalled, the toolkit
    // has already moved the former and updates the latter afterwards.
    void tellScroll(ChildWindow::ScrollAction action)
    {
        if (scrolled)
            scrolled(action, bar->sliderPosition());
    }
    void scrollAction(int action)
    {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            // The step has already moved the slider position. Putting it back to the value leaves
            // the toolkit nothing to carry over, so a disabled arrow has no effect and the handler
            // is not told.
            if (!upArrowEnabled) {
                bar->setSliderPosition(bar->value());
                break;
            }
            tellScroll(ChildWindow::ScrollAction::LineUp);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            if (!downArrowEnabled) {
                bar->setSliderPosition(bar->value());
                break;
            }
            tellScroll(ChildWindow::ScrollAction::LineDown);
            break;
        case QAbstractSlider::SliderPageStepSub:
            tellScroll(ChildWindow::ScrollAction::PageUp);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            tellScroll(ChildWindow::ScrollAction::PageDown);
            break;
        case QAbstractSlider::SliderMove:
            tellScroll(ChildWindow::ScrollAction::ThumbTrack);
            break;
        default:
            tellScroll(ChildWindow::ScrollAction::Other);
            break;
        }
    }

    static ChildWindow::PointerEvent eventOf(const QSinglePointEvent* e, Qt::MouseButton button)
    {
        ChildWindow::PointerEvent event;
        // Anything but Right is given as Left, also the NoButton of moves and wheel turns; for
        // those, leftHeld and rightHeld tell the buttons.
        event.button = button == Qt::RightButton ? ChildWindow::MouseButton::Right : ChildWindow::MouseButton::Left;
        event.x = e->position().toPoint().x();
        event.y = e->position().toPoint().y();
        event.leftHeld = (e->buttons() & Qt::LeftButton) != 0;
        event.rightHeld = (e->buttons() & Qt::RightButton) != 0;
        event.control = (e->modifiers() & Qt::ControlModifier) != 0;
        event.shift = (e->modifiers() & Qt::ShiftModifier) != 0;
        return event;
    }
    static bool handledButton(const QMouseEvent* e)
    {
        return e->button() == Qt::LeftButton || e->button() == Qt::RightButton;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A suspended window keeps showing what it showed, and so does one
        // whose handler has no buffer; the window paints every pixel
        // itself, so what it showed is painted again.
        if (!suspended) {
            const Image* shown = nullptr;
            try {
                shown = paint ? paint() : nullptr;
            } catch (const ImageError&) {
                // A window larger than any image (a size the window system
                // allowed) has no buffer to paint into: it keeps what it
                // showed rather than end the program over a picture.
                shown = nullptr;
            }
            if (shown)
                lastShown = toQImage(*shown);
        }
        if (lastShown.isNull())
            return;
        QPainter painter(this);
        painter.drawImage(0, 0, lastShown);
    }
    void resizeEvent(QResizeEvent*) override { tellSize(); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (handledButton(e) && buttonDown)
            buttonDown(eventOf(e, e->button()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (handledButton(e) && buttonUp)
            buttonUp(eventOf(e, e->button()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (handledButton(e) && doubleClick)
            doubleClick(eventOf(e, e->button()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (pointerMove)
            pointerMove(eventOf(e, Qt::NoButton));
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // The delta is in eighths of a degree: one notch of a common wheel is 120, negative when
        // turned towards the user.
        if (wheel)
            wheel(eventOf(e, Qt::NoButton), e->angleDelta().y());
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // A key whose code is 0, or one the handler answers with false, goes to the base class,
        // which ignores it so that the parent gets it.
        const int code = KeyTable::codeOfToolkitKey(e->key());
        if (keyDown && code != 0 && keyDown(static_cast<unsigned>(code)))
            return;
        QWidget::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QWidget::focusOutEvent(e);
        if (focusLost)
            focusLost();
    }
    void hideEvent(QHideEvent* e) override
    {
        QWidget::hideEvent(e);
        // A hidden window must not go on holding the mouse. The owner is told here, unlike in
        // ChildWindow::releaseMouse(), where it gives up the capture itself.
        if (QWidget::mouseGrabber() == this) {
            releaseMouse();
            if (captureLost)
                captureLost();
        }
    }
    void leaveEvent(QEvent*) override
    {
        // One notice per request, as the window system gives it.
        if (!leaveRequested)
            return;
        // Cleared before the call, so the handler can already ask for the next notice.
        leaveRequested = false;
        if (mouseLeave)
            mouseLeave();
    }
};

// The cast is unchecked: it holds because the ChildWindow constructor puts a BufferedChild into
// the Impl, so pass no other kind of Widget. The result can be null.
BufferedChild* bufferedChildOf(const Widget& widget)
{
    return static_cast<BufferedChild*>(widget.impl().widget.data());
}

// One filter on the application hands each window with a pre-translation
// the input bound for it or for a window inside it, innermost first; it
// also tells windows whence the focus came and where it went, and sends the
// rest of a press handed on to another window after it.
class ChildWindowInputFilter : public QObject {
public:
    // Does nothing when a filter exists or there is no application yet, so each registration can
    // simply call it.
    static void install()
    {
        if (filter() || !qApp)
            return;
        filter() = new ChildWindowInputFilter(qApp);
        qApp->installEventFilter(filter());
        // The window losing the focus is told before the one gaining it. When the focus leaves or
        // enters the application one of the two pointers is null, and the cast then skips that
        // side.
        QObject::connect(qApp, &QApplication::focusChanged, filter(), [](QWidget* old, QWidget* now) {
            if (auto* from = dynamic_cast<BufferedChild*>(old); from && from->focusOut)
                from->focusOut(widgetOfToolkit(now));
            if (auto* to = dynamic_cast<BufferedChild*>(now); to && to->focusIn)
                to->focusIn(widgetOfToolkit(old));
        });
    }

    // The window that a left press was handed to; the rest of that press
    // follows it there.
    static void followPress(QWidget* to)
    {
        install();
        if (filter())
            filter()->pressTarget = to;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // The rest of a handed-on press is dealt with first. When it is sent elsewhere, the window
        // it first came to is not asked for a pre-translation; the copy passes this filter again
        // and is offered to the windows around its new target.
        if (!redirecting && followsHandedPress(receiver, event))
            return true;
        ChildWindow::InputMessage message;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            message.kind = ChildWindow::InputKind::KeyDown;
            message.virtualKey = static_cast<unsigned>(KeyTable::codeOfToolkitKey(key->key()));
            message.shift = (key->modifiers() & Qt::ShiftModifier) != 0;
            break;
        }
        case QEvent::Wheel:
            message.kind = ChildWindow::InputKind::Wheel;
            break;
        case QEvent::MouseButtonPress:
            message.kind = ChildWindow::InputKind::ButtonDown;
            break;
        case QEvent::MouseButtonRelease:
            message.kind = ChildWindow::InputKind::ButtonUp;
            break;
        case QEvent::MouseButtonDblClick:
            message.kind = ChildWindow::InputKind::DoubleClick;
            break;
        default:
            return false;
        }
        auto* target = qobject_cast<QWidget*>(receiver);
        // Input also passes here on its way to objects that are not widgets, and is not offered
        // then. Nor is the copy that redeliver() sends: a window that retargets to itself would
        // otherwise be asked again without end.
        if (!target || redirecting)
            return false;
        message.target = widgetOfToolkit(target);
        for (QWidget* at = target; at; at = at->parentWidget()) {
            auto* window = dynamic_cast<BufferedChild*>(at);
            if (!window || !window->preTranslate)
                continue;
            const ChildWindow::PreTranslation answer = window->preTranslate(message);
            using Verdict = ChildWindow::PreTranslation::Verdict;
            if (answer.verdict == Verdict::Deliver)
                continue;
            // A verdict other than Deliver ends the event here. A Retarget whose target has no
            // widget is therefore swallowed as well.
            if (answer.verdict == Verdict::Retarget && answer.to && answer.to->impl().widget)
                redeliver(answer.to->impl().widget.data(), target, event);
            return true;
        }
        return false;
    }

private:
    explicit ChildWindowInputFilter(QObject* parent) : QObject(parent) {}

    // One per application; it goes with the application that owns it.
    static QPointer<ChildWindowInputFilter>& filter()
    {
        // A QPointer turns null when the application deletes the filter, and install() can then
        // make another for the next application.
        static QPointer<ChildWindowInputFilter> instance;
        return instance;
    }

    // The toolkit keeps sending the moves and the release of a press to the
    // window that got it from the window system, so a press handed on to
    // another window would never end there. As the window system would,
    // they go to the window that now holds the press, unless a window has
    // taken the mouse for itself.
    bool followsHandedPress(QObject* receiver, QEvent* event)
    {
        // The toolkit's top-level windows see the input before their widgets.
        auto* from = qobject_cast<QWidget*>(receiver);
        if (!from)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            // A new press ends whatever handed-on press came before it.
            pressTarget = nullptr;
            return false;
        }
        if (!pressTarget || (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonRelease && mouse->button() != Qt::LeftButton)
            return false;
        // Copied first, since pressTarget is cleared below while the release still has to be sent.
        QPointer<QWidget> to = pressTarget;
        // The press ends with its release, or when a move shows the button
        // up without one.
        if (type == QEvent::MouseButtonRelease || !(mouse->buttons() & Qt::LeftButton)) {
            pressTarget = nullptr;
            if (type == QEvent::MouseMove)
                return false;
        }
        QWidget* grabber = QWidget::mouseGrabber();
        // The copy sent below comes through this filter again. The test for from == to lets a move
        // through then, instead of forwarding it forever.
        if (!to || from == to || (grabber && grabber != to))
            return false;
        // The position is carried over by way of the screen: (50, 10) in a window at (100, 100) is
        // (150, 110) on the screen, which is (10, 10) in a window at (140, 100).
        const QPointF screen = from->mapToGlobal(mouse->position());
        QMouseEvent copy(type, to->mapFromGlobal(screen), screen, mouse->button(), mouse->buttons(),
                         mouse->modifiers());
        QCoreApplication::sendEvent(to, &copy);
        return true;
    }

    // The message goes on to the other window as if it had been bound for
    // it, past the pre-translations.
    void redeliver(QWidget* to, QWidget* from, QEvent* event)
    {
        const bool wasRedirecting = redirecting;
        redirecting = true;
        if (event->type() == QEvent::Wheel) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // The screen position stays as it is, and the local one is worked out anew for the
            // receiving window, as for the mouse below. Key events have no position to convert.
            const QPointF at = to->mapFromGlobal(wheel->globalPosition());
            QWheelEvent copy(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                             wheel->modifiers(), wheel->phase(), wheel->inverted());
            QCoreApplication::sendEvent(to, &copy);
        } else if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
            const QPointF at = to->mapFromGlobal(from->mapToGlobal(mouse->position()));
            QMouseEvent copy(mouse->type(), at, from->mapToGlobal(mouse->position()), mouse->button(),
                             mouse->buttons(), mouse->modifiers());
            QCoreApplication::sendEvent(to, &copy);
        } else if (auto* key = dynamic_cast<QKeyEvent*>(event)) {
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
            QCoreApplication::sendEvent(to, &copy);
        }
        redirecting = wasRedirecting;
    }

    bool redirecting = false;
    // A target deleted during the press reads as null here, and the press then goes its usual way.
    QPointer<QWidget> pressTarget;
};

} // namespace

ChildWindow::ChildWindow(Widget& parent) : Widget(std::make_unique<Impl>(new BufferedChild(parentOf(parent))))
{
    // The toolkit leaves a child hidden when it is added to a parent already on screen, hence the
    // explicit show().
    impl().widget->show();
}

ChildWindow::~ChildWindow()
{
    if (BufferedChild* w = bufferedChildOf(*this)) {
        // Gives the mouse back while the widget is still there; captureLost is not called for it.
        if (QWidget::mouseGrabber() == w)
            w->releaseMouse();
    }
}

void ChildWindow::onPaint(PaintHandler handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->paint = std::move(handler);
}

void ChildWindow::invalidate()
{
    BufferedChild* w = bufferedChildOf(*this);
    // A request made while suspended is dropped, not remembered: resumeUpdates() repaints the
    // whole window in any case.
    if (w && !w->suspended)
        w->update();
}

void ChildWindow::updateNow()
{
    BufferedChild* w = bufferedChildOf(*this);
    // Unlike update(), which waits for the event loop and merges requests, repaint() does its
    // painting before it returns.
    if (w && !w->suspended)
        w->repaint();
}

Image ChildWindow::render() const
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return Image();
    // grab() goes through paintEvent(), so the paint handler runs, or the last picture is used
    // while suspended. A bar that is shown is in the picture too.
    return fromQImage(w->grab().toImage());
}

void ChildWindow::suspendUpdates()
{
    // A flag, not a count: one resumeUpdates() ends any number of suspensions.
    if (BufferedChild* w = bufferedChildOf(*this))
        w->suspended = true;
}

void ChildWindow::resumeUpdates()
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return;
    w->suspended = false;
    w->repaint();
}

bool ChildWindow::updatesSuspended() const
{
    BufferedChild* w = bufferedChildOf(*this);
    return w && w->suspended;
}

void ChildWindow::onButtonDown(PointerHandler handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->buttonDown = std::move(handler);
}

void ChildWindow::sendButtonDown(const PointerEvent& event)
{
    BufferedChild* w = bufferedChildOf(*this);
    // Calls the handler directly. No event is sent, so neither the focus nor the pre-translations
    // nor the filter's press target take part.
    if (w && w->buttonDown)
        w->buttonDown(event);
}

void ChildWindow::onButtonUp(PointerHandler handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->buttonUp = std::move(handler);
}

void ChildWindow::onDoubleClick(PointerHandler handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->doubleClick = std::move(handler);
}

void ChildWindow::onPointerMove(PointerHandler handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->pointerMove = std::move(handler);
}

void ChildWindow::onWheel(std::function<void(const PointerEvent& event, int delta)> handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->wheel = std::move(handler);
}

void ChildWindow::onKeyDown(std::function<bool(unsigned virtualKey)> handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->keyDown = std::move(handler);
}

void ChildWindow::onFocusLost(std::function<void()> handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->focusLost = std::move(handler);
}

void ChildWindow::onFocusIn(std::function<void(Widget* from)> handler)
{
    // focusIn and focusOut are called from the filter's focusChanged connection, not from the
    // widget's own events, so without the filter this handler would stay silent.
    ChildWindowInputFilter::install();
    if (BufferedChild* w = bufferedChildOf(*this))
        w->focusIn = std::move(handler);
}

void ChildWindow::onFocusOut(std::function<void(Widget* to)> handler)
{
    ChildWindowInputFilter::install();
    if (BufferedChild* w = bufferedChildOf(*this))
        w->focusOut = std::move(handler);
}

void ChildWindow::onPreTranslate(std::function<PreTranslation(const InputMessage& message)> handler)
{
    ChildWindowInputFilter::install();
    if (BufferedChild* w = bufferedChildOf(*this))
        w->preTranslate = std::move(handler);
}

void ChildWindow::onCaptureLost(std::function<void()> handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->captureLost = std::move(handler);
}

void ChildWindow::onResize(std::function<void(int width, int height)> handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->resized = std::move(handler);
}

void ChildWindow::captureMouse()
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return;
    // Noted before grabMouse(), which replaces the grabber. The previous window is told
    // afterwards, so hasCapture() is already false for it in its handler.
    auto* previous = dynamic_cast<BufferedChild*>(QWidget::mouseGrabber());
    w->grabMouse();
    // The window that held the capture learns that it lost it.
    if (previous && previous != w && previous->captureLost)
        previous->captureLost();
}

void ChildWindow::releaseMouse()
{
    BufferedChild* w = bufferedChildOf(*this);
    if (w && QWidget::mouseGrabber() == w)
        w->releaseMouse();
}

bool ChildWindow::hasCapture() const
{
    BufferedChild* w = bufferedChildOf(*this);
    return w && QWidget::mouseGrabber() == w;
}

void ChildWindow::requestMouseLeave()
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->leaveRequested = true;
}

void ChildWindow::onMouseLeave(std::function<void()> handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->mouseLeave = std::move(handler);
}

void ChildWindow::setCursorShape(CursorShape shape)
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return;
    // A new shape shows a hidden pointer again.
    w->pointerHidden = false;
    setCursor(*this, shape);
}

void ChildWindow::hidePointer()
{
    if (BufferedChild* w = bufferedChildOf(*this)) {
        w->pointerHidden = true;
        w->setCursor(Qt::BlankCursor);
    }
}

void ChildWindow::showPointer()
{
    if (BufferedChild* w = bufferedChildOf(*this)) {
        w->pointerHidden = false;
        // This drops the widget's own cursor, so the parent's shows. A shape set before
        // hidePointer() does not come back until setCursorShape() is called again.
        w->unsetCursor();
    }
}

void ChildWindow::takeFocus()
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->setFocus(Qt::MouseFocusReason);
}

void ChildWindow::keepPlainKeys(bool keep)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->setProperty(detail::kKeepsPlainKeysProperty, keep);
}

void ChildWindow::postPointerMove(int x, int y)
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return;
    const QPointF at(x, y);
    // postEvent() takes ownership of the event, so it must be on the heap. The handler runs later,
    // from the event loop, but sees the buttons and modifiers held at this moment.
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton,
                                                   QApplication::mouseButtons(), QApplication::keyboardModifiers()));
}

// Acts as the press of a left click on whatever widget is under the pointer, this window or
// another: it moves the focus as a click would, sends the press, then has the filter send the
// moves and the release after it.
void ChildWindow::pressLeftUnderPointer()
{
    const QPoint screen = QCursor::pos();
    QWidget* under = QApplication::widgetAt(screen);
    if (!under)
        return;
    const QPointF at = under->mapFromGlobal(QPointF(screen));
    QMouseEvent press(QEvent::MouseButtonPress, at, QPointF(screen), Qt::LeftButton, Qt::LeftButton,
                      QApplication::keyboardModifiers());
    // setFocus() and the press both run handlers that may delete the widget. The guarded pointer
    // shows that, and followPress() then gets null.
    QPointer<QWidget> pressed = under;
    // The toolkit moves the focus only for a press of the real button: the
    // window a click lands in takes the keys, the first one up from the
    // window under the pointer that takes the focus by a click.
    for (QWidget* w = under; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (w->isWindow() || w->hasFocus())
            break;
    }
    if (!pressed)
        return;
    QCoreApplication::sendEvent(under, &press);
    // This must follow the press, because the filter clears its target on a press it sees,
    // including the one just sent.
    ChildWindowInputFilter::followPress(pressed);
}

ChildWindow::Point ChildWindow::clientToScreen(Point client) const
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return client;
    const QPoint screen = w->mapToGlobal(QPoint(client.x, client.y));
    return {screen.x(), screen.y()};
}

ChildWindow::Point ChildWindow::screenToClient(Point screen) const
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return screen;
    const QPoint client = w->mapFromGlobal(QPoint(screen.x, screen.y));
    return {client.x(), client.y()};
}

bool ChildWindow::isWindowAt(Point screen) const
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w || !w->isVisible())
        return false;
    const QPoint client = w->mapFromGlobal(QPoint(screen.x, screen.y));
    // The strip of a visible bar that is not placed lies outside: with a width of 200 and a bar of
    // 16, x runs from 0 to 183.
    if (!QRect(0, 0, w->clientWidth(), w->height()).contains(client))
        return false;
    // Another window may lie over this one there.
    const QWidget* top = QApplication::widgetAt(QPoint(screen.x, screen.y));
    // A child of this window, such as a placed bar, counts as this window, and so does a point
    // where the toolkit finds no widget at all.
    return top == nullptr || top == w || w->isAncestorOf(top);
}

void ChildWindow::startTimer(unsigned id, int intervalMs)
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return;
    // The raw pointer holds because the ticks end with the widget: the QTimer connection has it as
    // context, and its destructor stops those on the clock.
    const auto tick = [w, id] {
        if (w->timerTick)
            w->timerTick(id);
    };
    if (WindowTimerClock* clock = WindowTimerClock::installed()) {
        // The null entry drops a QTimer of the same id and records the id, so that
        // ~BufferedChild() stops it on the clock.
        w->timers[id] = nullptr;
        clock->start(w, id, intervalMs, tick);
        return;
    }
    auto& timer = w->timers[id];
    // Connected once per timer, or each restart would add a tick. Starting an id that already runs
    // restarts it with the new interval.
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, w, tick);
    }
    timer->start(intervalMs);
}

void ChildWindow::stopTimer(unsigned id)
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return;
    if (WindowTimerClock* clock = WindowTimerClock::installed())
        clock->stop(w, id);
    w->timers.erase(id);
}

bool ChildWindow::timerRunning(unsigned id) const
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return false;
    // With a clock installed it alone answers, since the null entry in the map cannot tell whether
    // the timer runs.
    if (WindowTimerClock* clock = WindowTimerClock::installed())
        return clock->running(w, id);
    const auto found = w->timers.find(id);
    return found != w->timers.end() && found->second && found->second->isActive();
}

void ChildWindow::onTimer(std::function<void(unsigned id)> handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->timerTick = std::move(handler);
}

void ChildWindow::setScrollBarShown(bool shown)
{
    BufferedChild* w = bufferedChildOf(*this);
    // isVisibleTo() asks about the bar itself, even when the window or its parents are hidden.
    // Returning on no change keeps the resize handler from being called for nothing.
    if (!w || w->bar->isVisibleTo(w) == shown)
        return;
    w->bar->setVisible(shown);
    // A bar the owner places takes nothing from the client area.
    if (!w->barPlaced)
        w->tellSize();
}

bool ChildWindow::scrollBarShown() const
{
    BufferedChild* w = bufferedChildOf(*this);
    return w && w->bar->isVisibleTo(w);
}

void ChildWindow::setScrollRange(int maximum)
{
    if (BufferedChild* w = bufferedChildOf(*this)) {
        w->barMaximum = std::max(maximum, 0);
        w->applyBarRange();
    }
}

int ChildWindow::scrollMaximum() const
{
    BufferedChild* w = bufferedChildOf(*this);
    // The owner's own figure, 99 in the example at applyBarRange(), not the 90 that the toolkit's
    // bar holds.
    return w ? w->barMaximum : 0;
}

void ChildWindow::setScrollPage(int page)
{
    if (BufferedChild* w = bufferedChildOf(*this)) {
        w->barPage = std::max(page, 0);
        w->applyBarRange();
    }
}

int ChildWindow::scrollPage() const
{
    BufferedChild* w = bufferedChildOf(*this);
    return w ? w->barPage : 0;
}

void ChildWindow::placeScrollBar(const Rect& place)
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return;
    const bool wasPlaced = w->barPlaced;
    // Nothing sets this back, so from here on the bar no longer follows the window's size. The
    // first placement of a shown bar gives its strip back to the content, which tellSize()
    // reports.
    w->barPlaced = true;
    w->bar->setGeometry(place.left, place.top, place.width(), place.height());
    if (!wasPlaced && w->bar->isVisibleTo(w))
        w->tellSize();
}

Rect ChildWindow::scrollBarPlace() const
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return {};
    const QRect place = w->bar->geometry();
    // Adds the width because QRect::right() is one less: a bar at 10 that is 16 wide ends at 26
    // here, where right() says 25.
    return {place.left(), place.top(), place.left() + place.width(), place.top() + place.height()};
}

void ChildWindow::enableScrollArrow(ScrollArrow arrow, bool enabled)
{
    // Just the flag changes; scrollAction() checks it when a step arrives.
    if (BufferedChild* w = bufferedChildOf(*this))
        (arrow == ScrollArrow::Up ? w->upArrowEnabled : w->downArrowEnabled) = enabled;
}

bool ChildWindow::scrollArrowEnabled(ScrollArrow arrow) const
{
    BufferedChild* w = bufferedChildOf(*this);
    return w && (arrow == ScrollArrow::Up ? w->upArrowEnabled : w->downArrowEnabled);
}

void ChildWindow::setScrollPosition(int position)
{
    if (BufferedChild* w = bufferedChildOf(*this)) {
        const QSignalBlocker quiet(w->bar);
        // The toolkit keeps the value within the bar's range, so with maximum 99 and page 10 a
        // position of 95 becomes 90. The scroll handler is not called for it.
        w->bar->setValue(position);
    }
}

int ChildWindow::scrollPosition() const
{
    BufferedChild* w = bufferedChildOf(*this);
    return w ? w->bar->value() : 0;
}

void ChildWindow::onScroll(std::function<void(ScrollAction action, int position)> handler)
{
    if (BufferedChild* w = bufferedChildOf(*this))
        w->scrolled = std::move(handler);
}

void ChildWindow::scroll(ScrollAction action)
{
    BufferedChild* w = bufferedChildOf(*this);
    if (!w)
        return;
    // The line and page steps go through the bar as a user's click does, so they move it, respect
    // a disabled arrow and reach the handler by scrollAction(). Other actions are told with the
    // present position and move nothing.
    switch (action) {
    case ScrollAction::LineUp:
        w->bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case ScrollAction::LineDown:
        w->bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case ScrollAction::PageUp:
        w->bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case ScrollAction::PageDown:
        w->bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    default:
        w->tellScroll(action);
        break;
    }
}

} // namespace platform::ui
