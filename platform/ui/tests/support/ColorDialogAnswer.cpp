/*
 * Queues a zero-delay timer that notes how the active colour dialog looks and then accepts or
 * rejects it. It has to be queued before the dialog opens, because a modal dialog holds its caller
 * until it is answered.
 */
#include "platform/ui/tests/support/ColorDialogAnswer.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

namespace platform::ui {

void answerNextColorDialog(bool confirm, ColorDialogSeen& seen)
{
    // Runs from the dialog's own event loop, once it is shown.
    QTimer::singleShot(0, [confirm, &seen] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen.seen = true;
        seen.caption = dialog->windowTitle().toStdString();
        seen.hasIcon = !dialog->windowIcon().isNull();
        const QRect frame = dialog->frameGeometry();
        // Not QRect::right(), which is one less: x 100 and width 300 give 400, not 399.
        seen.right = frame.x() + frame.width();
        seen.bottom = frame.y() + frame.height();
        seen.toolkitsOwn = dialog->testOption(QColorDialog::DontUseNativeDialog);
        if (confirm)
            dialog->accept();
        else
            dialog->reject();
    });
}

} // namespace platform::ui
