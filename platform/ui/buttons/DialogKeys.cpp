#include "platform/ui/buttons/DialogKeys.h"

#include "platform/ui/Form.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>

namespace platform::ui {

namespace {

void pressDefault(Form& dialog, Button& defaultButton)
{
    // A button of the dialog that has the focus is the one Return presses.
    if (Widget* focused = widgetOfToolkit(QApplication::focusWidget()))
        if (auto* button = dynamic_cast<Button*>(focused); button && button->isChildOf(dialog)) {
            if (button->enabled())
                button->click();
            return;
        }
    if (defaultButton.enabled())
        defaultButton.click();
}

} // namespace

void DialogKeys::install(Form& dialog, Button& defaultButton, Button* cancelButton)
{
    defaultButton.setDefault(true);
    dialog.addShortcut("Return", [&dialog, &defaultButton] { pressDefault(dialog, defaultButton); });
    dialog.addShortcut("Enter", [&dialog, &defaultButton] { pressDefault(dialog, defaultButton); });
    dialog.addShortcut("Escape", [&dialog, cancelButton] {
        if (cancelButton)
            cancelButton->click();
        else
            dialog.close();
    });
}

void DialogKeys::focusFirstBox(Widget& box)
{
    QWidget* widget = box.impl().widget.data();
    if (!widget)
        return;
    // A window not yet shown hands the focus to this box when it is.
    widget->setFocus(Qt::TabFocusReason);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        spin->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->selectAll();
}

} // namespace platform::ui
