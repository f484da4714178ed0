#include "platform/ui/KeyState.h"

#include <QGuiApplication>

#include <mutex>
#include <utility>

namespace platform::ui {

namespace {

// Tools may ask from the renderer's thread as well as the GUI thread.
std::mutex g_altKeyHookLock;
AltKeyHook g_altKeyHook;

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

} // namespace platform::ui
