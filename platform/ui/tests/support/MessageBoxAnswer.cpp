#include "platform/ui/tests/support/MessageBoxAnswer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace platform::ui {

namespace {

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

} // namespace

void pressEnterInNextMessageBox(MessageBoxSeen& seen)
{
    // Runs from the box's own event loop, once it is shown.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen.seen = true;
        seen.hasOwner = box->parentWidget() != nullptr;
        seen.hasIcon = box->icon() != QMessageBox::NoIcon && !box->iconPixmap().isNull();
        QPushButton* button = box->defaultButton();
        seen.defaultButton = button ? standardButtonName(*box, button) : std::string();
        if (button)
            button->click();
        else
            box->reject();
    });
}

} // namespace platform::ui
