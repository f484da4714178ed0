/*
 * Queues one-shot timers that find the active modal message box, record it and then answer it by a
 * key, a close or a button click. Both entry points record first, while the box is still shown,
 * since its buttons no longer count as visible once it has closed. Either must be called before
 * the box opens. If the active modal widget is no message box, `seen` stays untouched and the
 * timer isn't repeated.
 */
#include "platform/ui/tests/support/MessageBoxAnswer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace platform::ui {

namespace {

// Goes by the button's standard role, not its label, so a translated text gives the same name; a
// custom button gives an empty one.
std::string standardButtonName(QMessageBox& box, QPushButton* button)
{
    switch (box.standardButton(button)) {
    case QMessageBox::Yes:
        return "Yes";
    case QMessageBox::No:
        return "No";
    case QMessageBox::Ok:
        return "OK";
    case QMessageBox::Cancel:
        return "Cancel";
    default:
        return {};
    }
}

void recordMessageBox(QMessageBox& box, MessageBoxSeen& seen)
{
    seen.seen = true;
    seen.hasOwner = box.parentWidget() != nullptr;
    seen.hasIcon = box.icon() != QMessageBox::NoIcon && !box.iconPixmap().isNull();
    QPushButton* button = box.defaultButton();
    seen.defaultButton = button ? standardButtonName(box, button) : std::string();
    // A reused struct would otherwise keep the previous box's buttons.
    seen.visibleButtons.clear();
    for (QAbstractButton* shown : box.buttons())
        if (shown->isVisible())
            seen.visibleButtons.push_back(shown->text().remove('&').toStdString());
}

} // namespace

void actOnNextMessageBox(MessageBoxAction action, MessageBoxSeen& seen)
{
    QTimer::singleShot(0, [action, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        recordMessageBox(*box, seen);
        if (action == MessageBoxAction::CloseButton) {
            box->close();
            return;
        }
        // Where the keyboard focus is, as a real key arrives.
        QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
        // CloseButton has already returned, so what isn't Escape here is Return.
        const int key = action == MessageBoxAction::EscapeKey ? Qt::Key_Escape : Qt::Key_Return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    });
}

void pressEnterInNextMessageBox(MessageBoxSeen& seen)
{
    // Runs from the box's own event loop, once it is shown.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        recordMessageBox(*box, seen);
        // Without a default button the box is rejected, so that its loop ends and the test goes
        // on.
        QPushButton* button = box->defaultButton();
        if (button)
            button->click();
        else
            box->reject();
    });
}

} // namespace platform::ui
