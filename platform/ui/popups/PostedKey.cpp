#include "platform/ui/popups/PostedKey.h"

#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace platform::ui {

void PostedKey::post(Widget& control, int virtualKey)
{
    QWidget* widget = control.impl().widget.data();
    const int combined = KeyTable::toolkitKeyOf(virtualKey);
    const int key = combined & ~static_cast<int>(Qt::KeypadModifier);
    if (!widget || key == 0)
        return;
    const auto modifiers = (combined & Qt::KeypadModifier) ? Qt::KeypadModifier : Qt::NoModifier;
    // The queue drops events of an object deleted before they are handled.
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, modifiers));
}

} // namespace platform::ui
