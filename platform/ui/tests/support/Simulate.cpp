/*
 * Builds Qt input events by hand and gives them to the QWidget behind a Widget with
 * QApplication::sendEvent, so the handlers have already run when a function returns. The mouse
 * functions meet in sendMouse, the two drop functions fill a QMimeData and meet in dropData, and
 * the rest send their own event. No state is kept here between calls, so a drag is whatever press,
 * moves and release the caller makes in turn. Where the QWidget is null, nothing is sent.
 */
#include "platform/ui/tests/support/Simulate.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWheelEvent>

namespace platform::ui {

namespace {

// `button` is the one that changed and `held` the ones down after the event, as QMouseEvent has
// it: a left press has left in both, a left release has it in `button` alone.
void sendMouse(Widget& widget, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    // Lists and tables take the mouse in their viewport, as real input does.
    if (auto* view = qobject_cast<QAbstractItemView*>(w))
        w = view->viewport();
    const QPointF local(x, y);
    // Mapped after the switch to the viewport, so the local and global positions name the same
    // point of the receiver.
    QMouseEvent event(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

void pressMouse(Widget& widget, int x, int y, bool right)
{
    const Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    sendMouse(widget, QEvent::MouseButtonPress, x, y, b, b);
}

void moveMouse(Widget& widget, int x, int y)
{
    // A move changes no button, and the left one counts as held, so this is one step of a left
    // drag.
    sendMouse(widget, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
}

void releaseMouse(Widget& widget, int x, int y, bool right)
{
    sendMouse(widget, QEvent::MouseButtonRelease, x, y, right ? Qt::RightButton : Qt::LeftButton, Qt::NoButton);
}

void clickMouse(Widget& widget, int x, int y)
{
    pressMouse(widget, x, y);
    releaseMouse(widget, x, y);
}

void doubleClickMouse(Widget& widget, int x, int y, bool right)
{
    const Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    // This event takes the place of the second MouseButtonPress; a caller that needs the first
    // click too sends clickMouse before.
    sendMouse(widget, QEvent::MouseButtonDblClick, x, y, b, b);
    releaseMouse(widget, x, y, right);
}

void hoverMouse(Widget& widget, int x, int y)
{
    // Qt hands a move without buttons just to widgets that have mouse tracking on.
    sendMouse(widget, QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
}

void contextClick(Widget& widget, int x, int y)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y), w->mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(w, &event);
}

void pressMenuKey(Widget& widget)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    // A key press brings no point of its own, so the middle is used: 101 by 40 pixels gives (50,
    // 20).
    const QPoint centre(w->width() / 2, w->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, w->mapToGlobal(centre));
    QApplication::sendEvent(w, &event);
}

void turnWheel(Widget& widget, int delta)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    // The vertical angle is in eighths of a degree: 120 is one notch of a common wheel, and a
    // positive delta turns away from the user.
    QWheelEvent event(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

void pressKeys(Widget& widget, const std::string& keys)
{
    QWidget* w = widget.impl().widget;
    const QKeySequence sequence(QString::fromStdString(keys), QKeySequence::PortableText);
    if (!w || sequence.isEmpty())
        return;
    // Of a sequence such as "Ctrl+K, Ctrl+C" just the first combination is sent. The event carries
    // no text, and no release follows.
    const QKeyCombination combination = sequence[0];
    QKeyEvent event(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(w, &event);
}

void typeCharacters(Widget& widget, const std::string& characters)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    // Goes by UTF-16 unit, so a character beyond the basic plane comes as two keys. An 'a' gives
    // key 0x41 with the text "a": the text keeps the case, the key does not.
    for (const QChar character : QString::fromStdString(characters)) {
        // The key code of a digit or capital letter is its character.
        const int key = character.isLetter() ? character.toUpper().unicode() : character.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(w, &release);
    }
}

namespace {

bool dropData(Widget& widget, QMimeData& data)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return false;
    const QPoint at(1, 1);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // A drop follows an accepted enter, as in a real drag; a refusal ends it here.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    return drop.isAccepted();
}

} // namespace

bool dropFiles(Widget& widget, const std::vector<std::filesystem::path>& files)
{
    // Lives on the stack through both events, which hold just a pointer to it.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::filesystem::path& file : files)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    data.setUrls(urls);
    return dropData(widget, data);
}

bool dropText(Widget& widget, const std::string& text)
{
    QMimeData data;
    data.setText(QString::fromStdString(text));
    return dropData(widget, data);
}

void enterWidget(Widget& widget)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    QEnterEvent event(QPointF(1, 1), w->mapTo(w->window(), QPointF(1, 1)), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &event);
}

void leaveWidget(Widget& widget)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

void switchAway(Widget& widget)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    // Sends the notice alone; the application's own record of its active window does not change.
    QEvent event(QEvent::WindowDeactivate);
    QApplication::sendEvent(w->window(), &event);
}

} // namespace platform::ui
