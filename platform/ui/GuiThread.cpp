/*
 * Queues calls on the application object, so that they run in the thread it lives in, and tells
 * whether the caller is already on that thread.
 */
#include "platform/ui/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace platform::ui {

void GuiThread::post(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !call)
        return;
    QMetaObject::invokeMethod(app, [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

bool GuiThread::isCurrent()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace platform::ui
