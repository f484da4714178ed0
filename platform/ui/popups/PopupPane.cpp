/*
 * Turns the child window made by the base class into a borderless top-level pane. The constructor
 * detaches the hidden widget, notes its owner in a property that is emptied when the owner's
 * widget is destroyed, and adds a size grip that an event filter holds in the corner. The later
 * calls fetch the widget anew and do nothing, or answer false or an empty rectangle, once it is
 * gone.
 */
#include "platform/ui/popups/PopupPane.h"

#include "platform/ui/detail/WidgetImpl.h"
#include "platform/ui/detail/WindowOwner.h"

#include <QApplication>
#include <QEvent>
#include <QSizeGrip>
#include <QWidget>

namespace platform::ui {

namespace {

// Keeps the grip in the corner, leaving the pane's resize handler to its
// user.
class PaneGripKeeper : public QObject {
public:
    // The pane is the keeper's parent object, so the filter ends with the pane.
    PaneGripKeeper(QWidget* pane, QSizeGrip* grip) : QObject(pane), m_grip(grip) { pane->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QWidget*>(watched)->size();
            // Client coordinates: a pane of 200 by 100 with a grip of 12 puts it at 188, 88.
            m_grip->move(size.width() - PopupPane::kGripSize, size.height() - PopupPane::kGripSize);
            m_grip->raise();
        }
        // False passes the event on, so the pane still handles its own resize.
        return false;
    }

private:
    QSizeGrip* m_grip;
};

QSizeGrip* paneGripOf(const Widget& pane)
{
    QWidget* w = pane.impl().widget.data();
    // Direct children only: a grip inside a nested control does not make the pane resizable.
    return w ? w->findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

PopupPane::PopupPane(Widget& owner) : ChildWindow(owner)
{
    QWidget* w = impl().widget.data();
    w->hide();
    // A window of its own, without a caption or a frame, that names its
    // owner; its own object, not the owner's window, ends it, so that
    // nothing of it runs while the owner's windows go.
    w->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    w->setProperty(kWindowOwnerProperty, QVariant::fromValue(static_cast<void*>(owner.impl().widget.data())));
    // With `w` as the context, the connection ends too if the pane goes first.
    QObject::connect(owner.impl().widget.data(), &QObject::destroyed, w,
                     [w] { w->setProperty(kWindowOwnerProperty, QVariant()); });
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* grip = new QSizeGrip(w);
    grip->resize(kGripSize, kGripSize);
    grip->show();
    new PaneGripKeeper(w, grip);
}

PopupPane::~PopupPane() = default;

void PopupPane::placeAt(const Rect& screenBounds)
{
    if (QWidget* w = impl().widget.data())
        w->setGeometry(screenBounds.left, screenBounds.top, screenBounds.width(), screenBounds.height());
}

Rect PopupPane::screenBounds() const
{
    QWidget* w = impl().widget.data();
    if (!w)
        return {};
    const QRect g = w->geometry();
    // QRect::right() is one less than left plus width, so the edges are computed from the size.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void PopupPane::showAndFocus(Widget& to)
{
    QWidget* w = impl().widget.data();
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    to.setFocus();
}

bool PopupPane::isTopLevel() const
{
    QWidget* w = impl().widget.data();
    return w && w->isWindow();
}

bool PopupPane::hasFrame() const
{
    QWidget* w = impl().widget.data();
    return w && !(w->windowFlags() & Qt::FramelessWindowHint);
}

bool PopupPane::isResizable() const
{
    return paneGripOf(*this) != nullptr;
}

void PopupPane::dragGrip(int dx, int dy)
{
    const Rect r = screenBounds();
    placeAt({r.left, r.top, r.right + dx, r.bottom + dy});
}

} // namespace platform::ui
