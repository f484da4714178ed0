/*
 * Turns a virtual-key code into the toolkit's key through KeyTable and sends its press and release
 * straight to the widget, both with the same modifiers.
 */
#include "platform/ui/tests/support/SimulateVirtualKey.h"

#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/Widget.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QKeyEvent>

namespace platform::ui {

void pressVirtualKey(Widget& widget, const VirtualKeyPress& press)
{
    QWidget* w = widget.impl().widget;
    const int toolkitKey = KeyTable::toolkitKeyOf(press.virtualKey);
    if (!w || toolkitKey == 0)
        return;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (press.ctrl)
        modifiers |= Qt::ControlModifier;
    if (press.alt)
        modifiers |= Qt::AltModifier;
    if (press.shift)
        modifiers |= Qt::ShiftModifier;
    // The table's value can carry the keypad flag among its bits. It moves to the modifiers here
    // and is masked off the key below, since QKeyEvent takes the two apart.
    if (toolkitKey & Qt::KeypadModifier)
        modifiers |= Qt::KeypadModifier;
    const int key = toolkitKey & ~static_cast<int>(Qt::KeyboardModifierMask);
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &up);
}

} // namespace platform::ui
