/*
 * Answers modal dialogs from zero-delay timers queued before the dialog opens, so each runs inside
 * the dialog's own loop. Each finds the active modal widget, does nothing if it isn't the expected
 * kind, and otherwise ends the dialog by accepting or rejecting it.
 */
#include "platform/ui/tests/support/ModalDialogAnswer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QIcon>
#include <QTimer>

#include <algorithm>

namespace platform::ui {

void answerNextModalDialog(bool confirm, int choiceIndex, ModalDialogSeen& seen)
{
    // Runs from the dialog's own event loop, once it is shown.
    QTimer::singleShot(0, [confirm, choiceIndex, &seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen.seen = true;
        seen.modal = dialog->isModal();
        for (const QSize& size : dialog->windowIcon().availableSizes())
            seen.iconSizes.emplace_back(size.width(), size.height());
        // Pairs sort by width, then height: (16, 16) comes before (32, 32).
        std::sort(seen.iconSizes.begin(), seen.iconSizes.end());
        if (const QWidget* owner = dialog->parentWidget())
            seen.ownerCaption = owner->window()->windowTitle().toStdString();
        // Chosen before the answer, so the dialog is confirmed with this entry.
        if (choiceIndex >= 0)
            if (auto* list = dialog->findChild<QComboBox*>())
                list->setCurrentIndex(choiceIndex);
        if (confirm)
            dialog->accept();
        else
            dialog->reject();
    });
}

void confirmNextModalDialogPressingEnterInItsQuestion(MessageBoxSeen& question)
{
    QTimer::singleShot(0, [&question] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        // Queued first, so that it runs inside the question's own loop.
        pressEnterInNextMessageBox(question);
        dialog->accept();
        // Still visible means the confirmation didn't close it; rejecting ends its loop, which
        // would otherwise keep the test waiting.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// accept() is called through QDialog because QFileDialog declares it protected; being virtual, it
// still runs the file dialog's own version.
void typeNameInNextFileDialog(const std::string& name, int filterIndex, ModalDialogSeen& seen)
{
    // The name is copied, since the timer fires after this function has returned.
    QTimer::singleShot(0, [name, filterIndex, &seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen.seen = true;
        seen.modal = dialog->isModal();
        const QStringList filters = dialog->nameFilters();
        // With three filters, 2 picks filters.at(1), while 0 or 4 leaves the current filter
        // selected.
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dialog->selectNameFilter(filters.at(filterIndex - 1));
        // The toolkit's own file dialog names its file-name box so.
        if (auto* box = dialog->findChild<QLineEdit*>("fileNameEdit"))
            box->setText(QString::fromStdString(name));
        else
            dialog->selectFile(QString::fromStdString(name));
        // The Save or Open button.
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace platform::ui
