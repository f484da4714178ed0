/*
 * Shows and captures one key combination in a read-only line edit, whose value is the state and
 * whose text is derived from it. Key events and putKey both end in put, which replaces the whole
 * value and runs the change handler, while setHotKey goes straight to display and so runs none.
 * The outer class looks its field up on each call; without one, the setters do nothing and the
 * getters answer an empty hot key.
 */
#include "platform/ui/keys/HotKeyControl.h"

#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace platform::ui {

namespace {

constexpr const char* kHotKeyPartSeparator = "+";

// The modifier a modifier key stands for; false for any other key.
bool hotKeyModifierOf(int code, HotKey& held, bool down)
{
    // Changes only the flag of the key itself and leaves the other two as the event reported them,
    // so one function serves press and release.
    switch (code) {
    case VirtualKeys::kControl:
        held.ctrl = down;
        return true;
    case VirtualKeys::kAlt:
        held.alt = down;
        return true;
    case VirtualKeys::kShift:
        held.shift = down;
        return true;
    default:
        return false;
    }
}

HotKey hotKeyModifiersOf(const QKeyEvent& event)
{
    HotKey held;
    held.ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    held.alt = (event.modifiers() & Qt::AltModifier) != 0;
    held.shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    return held;
}

// Only the keypad flag is merged in, as Ctrl or Shift in the number would match no row. There is
// no second lookup without the flag, so a pad key pressed with Num Lock off gives 0.
int hotKeyCodeOf(const QKeyEvent& event)
{
    const int keypad = (event.modifiers() & Qt::KeypadModifier) ? static_cast<int>(Qt::KeypadModifier) : 0;
    return KeyTable::codeOfToolkitKey(event.key() | keypad);
}

// The toolkit's field behind the control: read-only text that shows the
// combination, and every key of the table taken before the window's
// shortcuts see it.
class HotKeyCaptureField : public QLineEdit {
public:
    explicit HotKeyCaptureField(QWidget* parent) : QLineEdit(parent)
    {
        setReadOnly(true);
        setFocusPolicy(Qt::StrongFocus);
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    // The one place that writes value, which keeps the text in step with it. It leaves the change
    // handler to the caller.
    void display(const HotKey& hotKey)
    {
        value = hotKey;
        setText(QString::fromStdString(HotKeyControl::textOf(value)));
    }

    bool put(int code, HotKey held)
    {
        // Enter and Escape have a code but no name in the table; the name test is what refuses
        // them.
        if (code == 0 || KeyTable::nameOf(code).empty())
            return false;
        // A modifier key sets its own flag, whether or not the event already counted it, and
        // leaves the key at 0. Shift pressed while Ctrl is held gives "CTRL+SHIFT"; a modifier
        // pressed after a complete "CTRL+A" starts over without the A.
        if (!hotKeyModifierOf(code, held, true))
            held.key = code;
        display(held);
        if (changed)
            changed();
        return true;
    }

    HotKey value;
    std::function<void()> changed;

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // A key the control takes is not a shortcut of the window.
            auto* key = static_cast<QKeyEvent*>(event);
            // Accepting makes Qt deliver the key here as a key press. Enter and Escape have codes
            // and are accepted too, but put then refuses them.
            if (hotKeyCodeOf(*key) != 0) {
                key->accept();
                return true;
            }
            return QLineEdit::event(event);
        }
        case QEvent::KeyPress: {
            // Taken here rather than in keyPressEvent, so that Tab reaches
            // the control instead of moving the focus.
            auto* key = static_cast<QKeyEvent*>(event);
            if (put(hotKeyCodeOf(*key), hotKeyModifiersOf(*key))) {
                key->accept();
                return true;
            }
            // An ignored press is offered by Qt to the parent widgets, which is how it gets to the
            // dialog.
            key->ignore();
            return false;
        }
        case QEvent::KeyRelease: {
            // Modifiers let go before any key was pressed wait no longer.
            auto* key = static_cast<QKeyEvent*>(event);
            const int code = hotKeyCodeOf(*key);
            if (code == 0)
                return QLineEdit::event(event);
            HotKey held = hotKeyModifiersOf(*key);
            // A complete combination stays when its keys are let go; only waiting modifiers follow
            // the release. With "CTRL+SHIFT" shown, letting go of Shift clears that flag in held
            // and leaves "CTRL". The call changes held, so it must come before the comparison.
            if (value.key == 0 && hotKeyModifierOf(code, held, false) && !(held == value)) {
                display(held);
                if (changed)
                    changed();
            }
            key->accept();
            return true;
        }
        default:
            return QLineEdit::event(event);
        }
    }
};

HotKeyCaptureField* hotKeyFieldOf(const Widget& widget)
{
    return dynamic_cast<HotKeyCaptureField*>(widget.impl().widget.data());
}

} // namespace

// Ctrl with HOME gives 0x02 | 0x08 = 0x0A. Passing the key and these flags to fromFlags gives the
// same hot key back.
int HotKey::modifierFlags() const
{
    return (shift ? kShiftFlag : 0) | (ctrl ? kControlFlag : 0) | (alt ? kAltFlag : 0) |
           (KeyTable::isExtended(key) ? kExtendedFlag : 0);
}

HotKey HotKey::fromFlags(int key, int flags)
{
    HotKey hotKey;
    hotKey.key = (flags & kExtendedFlag) ? key : KeyTable::plainKeyOf(key);
    hotKey.shift = (flags & kShiftFlag) != 0;
    hotKey.ctrl = (flags & kControlFlag) != 0;
    hotKey.alt = (flags & kAltFlag) != 0;
    return hotKey;
}

// The key must have a name, or the text would end in a bare separator; put and setHotKey see to
// that.
std::string HotKeyControl::textOf(const HotKey& hotKey)
{
    std::string text;
    const auto add = [&text](const std::string& part) {
        if (!text.empty())
            text += kHotKeyPartSeparator;
        text += part;
    };
    if (hotKey.ctrl)
        add(KeyTable::nameOf(VirtualKeys::kControl));
    if (hotKey.alt)
        add(KeyTable::nameOf(VirtualKeys::kAlt));
    if (hotKey.shift)
        add(KeyTable::nameOf(VirtualKeys::kShift));
    if (hotKey.key != 0)
        add(KeyTable::nameOf(hotKey.key));
    return text;
}

HotKeyControl::HotKeyControl(Widget& parent) : Widget(makeControl<HotKeyCaptureField>(parent)) {}

void HotKeyControl::setHotKey(const HotKey& hotKey)
{
    if (auto* field = hotKeyFieldOf(*this)) {
        HotKey shown = hotKey;
        // The way through the name and back gives 0 for a code outside the table and for a
        // modifier's code alike.
        if (shown.key != 0 && KeyTable::keyCodeOf(KeyTable::nameOf(shown.key)) == 0)
            shown.key = 0;
        field->display(shown);
    }
}

HotKey HotKeyControl::hotKey() const
{
    auto* field = hotKeyFieldOf(*this);
    return field ? field->value : HotKey();
}

std::string HotKeyControl::text() const
{
    return textOf(hotKey());
}

// A modifier's code sets its flag even when the argument says false: kShift with all three false
// shows "SHIFT".
bool HotKeyControl::putKey(int virtualKey, bool ctrl, bool alt, bool shift)
{
    auto* field = hotKeyFieldOf(*this);
    if (!field)
        return false;
    HotKey held;
    held.ctrl = ctrl;
    held.alt = alt;
    held.shift = shift;
    return field->put(virtualKey, held);
}

void HotKeyControl::onChange(std::function<void()> handler)
{
    if (auto* field = hotKeyFieldOf(*this))
        field->changed = std::move(handler);
}

} // namespace platform::ui
