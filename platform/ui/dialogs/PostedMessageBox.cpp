/*
 * Shows a message box at once or queues it, depending on the calling thread.
 */
#include "platform/ui/dialogs/PostedMessageBox.h"

#include "platform/ui/GuiThread.h"

#include <QApplication>

namespace platform::ui {

void postMessageBox(const MessageRequest& request)
{
    const bool guiRuns = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (!guiRuns || GuiThread::isCurrent()) {
        (void)messageBox(request);
        return;
    }
    // The request is captured by value, as the caller may have returned before the queued call
    // runs.
    GuiThread::post([request] { (void)messageBox(request); });
}

} // namespace platform::ui
