/*
 * Puts a Qt line edit behind a plain string interface, converting between UTF-8 and QString;
 * without the Qt widget, writes do nothing and reads give an empty string.
 */
#include "platform/ui/LineEdit.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QLineEdit>

namespace platform::ui {

LineEdit::LineEdit(Widget& parent) : Widget(makeControl<QLineEdit>(parent)) {}

void LineEdit::setText(const std::string& text)
{
    if (auto* e = as<QLineEdit>(*this))
        e->setText(QString::fromStdString(text));
}

std::string LineEdit::text() const
{
    auto* e = as<QLineEdit>(*this);
    return e ? e->text().toStdString() : std::string();
}

void LineEdit::typeText(const std::string& text)
{
    if (auto* e = as<QLineEdit>(*this)) {
        // insert() replaces the selection, so an empty text simply deletes what was there.
        e->selectAll();
        e->insert(QString::fromStdString(text));
    }
}

} // namespace platform::ui
