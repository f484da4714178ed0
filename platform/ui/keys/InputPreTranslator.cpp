/*
 * Offers a handler the key presses and left double-clicks bound for an area or a widget inside it.
 * The constructor puts a filter on the application and the destructor takes it off; in between,
 * the filter drops input from elsewhere, packs the rest into a Message and returns the handler's
 * answer, where true keeps the event from its target.
 */
#include "platform/ui/keys/InputPreTranslator.h"

#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <utility>

namespace platform::ui {

namespace {

// The lock keys have no row in the key table, so they are told apart here first.
int preTranslatedKeyOf(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_CapsLock:
        return VirtualKeys::kCapsLock;
    case Qt::Key_NumLock:
        return VirtualKeys::kNumLock;
    default: {
        const int keypad = (key.modifiers() & Qt::KeypadModifier) ? static_cast<int>(Qt::KeypadModifier) : 0;
        return KeyTable::codeOfToolkitKey(key.key() | keypad);
    }
    }
}

void takePreTranslatedModifiers(Qt::KeyboardModifiers modifiers, InputPreTranslator::Message& message)
{
    message.ctrl = (modifiers & Qt::ControlModifier) != 0;
    message.alt = (modifiers & Qt::AltModifier) != 0;
    message.shift = (modifiers & Qt::ShiftModifier) != 0;
}

} // namespace

// Installed on the application, so it sees the input before the control it
// is bound for (and before the window's shortcuts, installed earlier).
struct InputPreTranslator::Filter : QObject {
    Filter(QWidget* area, Handler handler) : area(area), handler(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonDblClick)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // isAncestorOf stops at window borders, so a dialog opened from the area is not covered.
        // An area already destroyed reads as null and everything passes.
        if (!widget || !area || (widget != area && !area->isAncestorOf(widget)))
            return false;
        Message message;
        if (type == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A key without a code still goes to the handler, with virtualKey 0.
            message.virtualKey = preTranslatedKeyOf(*key);
            takePreTranslatedModifiers(key->modifiers(), message);
        } else {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            message.kind = Message::Kind::LeftDoubleClick;
            takePreTranslatedModifiers(mouse->modifiers(), message);
        }
        return handler && handler(message);
    }

    QPointer<QWidget> area;
    Handler handler;
};

InputPreTranslator::InputPreTranslator(Widget& area, Handler handler)
    : m_filter(std::make_unique<Filter>(area.impl().widget.data(), std::move(handler)))
{
    qApp->installEventFilter(m_filter.get());
}

InputPreTranslator::~InputPreTranslator()
{
    // The application may be gone before this object, and then there is nothing to remove the
    // filter from.
    if (qApp)
        qApp->removeEventFilter(m_filter.get());
}

} // namespace platform::ui
