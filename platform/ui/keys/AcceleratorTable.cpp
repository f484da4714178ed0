/*
 * Turns the key presses of a window into command ids. Each window served gets one event filter on
 * the application, made by the first setter called for it, which holds the window's table, sink
 * and router; the setters may be called in any order. A press goes to the router first, which may
 * use it up or leave it to the focused control. Otherwise the table is searched by virtual key and
 * then by typed character, and a command found goes to the sink.
 */
#include "platform/ui/keys/AcceleratorTable.h"

#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/detail/PlainKeys.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <utility>

namespace platform::ui {

namespace {

// Tests the class alone, so a read-only field counts too, the hot-key field (a QLineEdit) among
// them. With no focus every cast gives null and the answer is false.
bool takesTypedText(const QWidget* focus)
{
    return qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
           qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus);
}

bool typesVisibleCharacter(const QKeyEvent& key)
{
    // The size counts UTF-16 units, so a character that needs a surrogate pair does not count as
    // visible; neither do the control characters typed with Ctrl, which are not printable.
    const QString text = key.text();
    return text.size() == 1 && text.front().isPrint() && !text.front().isSpace();
}

// Lives as a child of the window it serves, so it goes with the window; it
// watches the keys of every control of that window, ahead of the window's own
// shortcuts (an application filter installed later runs first).
class WindowAcceleratorFilter : public QObject {
public:
    explicit WindowAcceleratorFilter(QWidget* window) : QObject(window), m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~WindowAcceleratorFilter() override
    {
        // qApp is null once the application object is gone, and a window may outlive it.
        if (qApp)
            qApp->removeEventFilter(this);
    }

    AcceleratorTable table;
    std::function<void(int)> sink;
    std::function<KeyRoute(const KeyMessage&)> router;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees the events of the whole application; a dialog opened from this window is
        // a window of its own and is left alone here.
        if (!widget || widget->window() != m_window)
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = keyEvent->modifiers();
        const int key = keyEvent->key();
        // The keypad flag is part of the number looked up: the pad's 7 is Key_7 with the flag and
        // gives kNumpad0 + 7, while the 7 of the main row gives k0 + 7.
        int code = KeyTable::codeOfToolkitKey(key | static_cast<int>(modifiers & Qt::KeypadModifier));
        if (code == 0) // the pad's keys with Num Lock off are the plain navigation keys
            code = KeyTable::codeOfToolkitKey(key);
        if (router) {
            KeyMessage message;
            message.virtualKey = code;
            message.ctrl = modifiers.testFlag(Qt::ControlModifier);
            message.alt = modifiers.testFlag(Qt::AltModifier);
            message.shift = modifiers.testFlag(Qt::ShiftModifier);
            QWidget* focus = QApplication::focusWidget();
            message.hasFocus = focus != nullptr;
            message.focusIsEdit = takesTypedText(focus);
            message.focusKeepsPlainKeys = detail::keepsPlainKeys(focus);
            message.focusIsList = qobject_cast<const QAbstractItemView*>(focus) != nullptr;
            message.typesCharacter = typesVisibleCharacter(*keyEvent);
            // The router may replace this window's router; run a copy.
            auto decide = router;
            const KeyRoute route = decide(message);
            if (route == KeyRoute::Consume)
                return true;
            if (route == KeyRoute::Control)
                return false;
        }
        int command = table.commandFor(code, modifiers.testFlag(Qt::ControlModifier),
                                       modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::ShiftModifier));
        if (command == 0) {
            // Counted in whole code points, so a character outside the 16-bit range still is one;
            // a key that types nothing or several characters has no character entry to match.
            const QList<uint> typed = keyEvent->text().toUcs4();
            if (typed.size() == 1)
                command = table.commandForCharacter(static_cast<char32_t>(typed.front()),
                                                    modifiers.testFlag(Qt::AltModifier));
        }
        if (command == 0)
            return false;
        if (sink) {
            // The sink may replace this window's table or sink; run a copy.
            auto receiver = sink;
            receiver(command);
        }
        return true;
    }

private:
    QWidget* m_window;
};

// Finds the window's filter among its widget's children or makes it there, so the setters all
// reach the same one. The widget must exist. The cast is dynamic_cast because the class has no
// Q_OBJECT, which qobject_cast needs.
WindowAcceleratorFilter& acceleratorFilterOf(Form& window)
{
    QWidget* widget = window.impl().widget.data();
    for (QObject* child : widget->children())
        if (auto* filter = dynamic_cast<WindowAcceleratorFilter*>(child))
            return *filter;
    return *new WindowAcceleratorFilter(widget);
}

} // namespace

AcceleratorTable::AcceleratorTable(std::vector<Accelerator> entries) : m_entries(std::move(entries)) {}

int AcceleratorTable::commandFor(int key, bool ctrl, bool alt, bool shift) const
{
    if (key == 0)
        return 0;
    const int modifiers = (ctrl ? Accelerator::kControl : 0) | (alt ? Accelerator::kAlt : 0) |
                          (shift ? Accelerator::kShift : 0);
    // Takes kVirtualKey out of the comparison. Flags 0x09 (kVirtualKey and kControl) become 0x08,
    // which equals Ctrl alone; with Shift held as well the modifiers are 0x0C and the entry does
    // not answer.
    constexpr int kModifierMask = Accelerator::kControl | Accelerator::kAlt | Accelerator::kShift;
    for (const Accelerator& entry : m_entries) {
        if (entry.key == 0 || entry.command == 0 || !(entry.flags & Accelerator::kVirtualKey))
            continue;
        if (entry.key == key && (entry.flags & kModifierMask) == modifiers)
            return entry.command;
    }
    return 0;
}

int AcceleratorTable::commandForCharacter(char32_t character, bool alt) const
{
    if (character == 0)
        return 0;
    for (const Accelerator& entry : m_entries) {
        if (entry.key == 0 || entry.command == 0 || (entry.flags & Accelerator::kVirtualKey))
            continue;
        // Only the Alt bit is compared; kShift or kControl set on a character entry has no effect.
        if (static_cast<char32_t>(entry.key) == character && ((entry.flags & Accelerator::kAlt) != 0) == alt)
            return entry.command;
    }
    return 0;
}

void setAccelerators(Form& window, const AcceleratorTable& table)
{
    // The filter keeps its own copy, so changing the caller's table later needs another call.
    acceleratorFilterOf(window).table = table;
}

void setCommandSink(Form& window, std::function<void(int)> sink)
{
    acceleratorFilterOf(window).sink = std::move(sink);
}

void setKeyRouter(Form& window, std::function<KeyRoute(const KeyMessage&)> router)
{
    acceleratorFilterOf(window).router = std::move(router);
}

} // namespace platform::ui
