#include "platform/ui/keys/KeyState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <mutex>
#include <utility>

namespace platform::ui {

namespace {

// Tools may ask from the renderer's thread as well as the GUI thread.
std::mutex g_altKeyHookLock;
AltKeyHook g_altKeyHook;

// Only the GUI thread presses keys and asks about them.
HeldKeyHook g_heldKeyHook;

// Sees every key of the application before its windows do and keeps
// which of the held keys are down.
class HeldKeyWatcher : public QObject {
public:
    bool tabDown = false;
    bool escapeDown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if (press || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat()) {
                if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                    tabDown = press;
                else if (key->key() == Qt::Key_Escape)
                    escapeDown = press;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<HeldKeyWatcher> g_heldKeyWatcher;

} // namespace

bool isAltKeyDown()
{
    {
        std::lock_guard<std::mutex> guard(g_altKeyHookLock);
        if (g_altKeyHook)
            return g_altKeyHook();
    }
    // Without a GUI application there is no keyboard to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

bool isControlKeyDown()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

bool isShiftKeyDown()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

AltKeyHook setAltKeyHook(AltKeyHook hook)
{
    std::lock_guard<std::mutex> guard(g_altKeyHookLock);
    std::swap(g_altKeyHook, hook);
    return hook;
}

void watchHeldKeys()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || g_heldKeyWatcher)
        return;
    // Parented to the application, so it goes when the application does.
    g_heldKeyWatcher = new HeldKeyWatcher;
    g_heldKeyWatcher->setParent(application);
    application->installEventFilter(g_heldKeyWatcher);
}

bool isKeyHeld(HeldKey key)
{
    if (g_heldKeyHook)
        return g_heldKeyHook(key);
    if (!g_heldKeyWatcher)
        return false;
    return key == HeldKey::Tab ? g_heldKeyWatcher->tabDown : g_heldKeyWatcher->escapeDown;
}

HeldKeyHook setHeldKeyHook(HeldKeyHook hook)
{
    std::swap(g_heldKeyHook, hook);
    return hook;
}

} // namespace platform::ui
