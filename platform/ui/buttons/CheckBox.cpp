#include "platform/ui/buttons/CheckBox.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace platform::ui {

CheckBox::CheckBox(Widget& parent, const std::string& caption)
    : Widget(makeControl<QCheckBox>(parent, QString::fromStdString(caption)))
{
}

std::string CheckBox::caption() const
{
    auto* c = as<QCheckBox>(*this);
    return c ? c->text().toStdString() : std::string();
}

void CheckBox::setChecked(bool checked)
{
    if (auto* c = as<QCheckBox>(*this)) {
        QSignalBlocker block(c);
        c->setChecked(checked);
    }
}

bool CheckBox::checked() const
{
    auto* c = as<QCheckBox>(*this);
    return c && c->isChecked();
}

void CheckBox::onClick(std::function<void(bool)> handler)
{
    if (auto* c = as<QCheckBox>(*this)) {
        QObject::connect(c, &QCheckBox::clicked, c, [handler = std::move(handler)](bool checked) {
            if (handler)
                handler(checked);
        });
    }
}

void CheckBox::click()
{
    if (auto* c = as<QCheckBox>(*this))
        c->click();
}

} // namespace platform::ui
