#include "platform/ui/buttons/Button.h"

#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace platform::ui {

Button::Button(Widget& parent, const std::string& caption)
    : Widget(makeControl<QPushButton>(parent, QString::fromStdString(caption)))
{
}

void Button::setCaption(const std::string& caption)
{
    if (auto* b = as<QPushButton>(*this))
        b->setText(QString::fromStdString(caption));
}

std::string Button::caption() const
{
    auto* b = as<QPushButton>(*this);
    return b ? b->text().toStdString() : std::string();
}

void Button::onClick(std::function<void()> handler)
{
    if (auto* b = as<QPushButton>(*this)) {
        QObject::connect(b, &QPushButton::clicked, b, [handler = std::move(handler)] {
            if (handler)
                handler();
        });
    }
}

void Button::click()
{
    if (auto* b = as<QPushButton>(*this))
        b->click();
}

void Button::setDefault(bool isDefault)
{
    if (auto* b = as<QPushButton>(*this))
        b->setDefault(isDefault);
}

void Button::setChecked(bool checked)
{
    if (auto* b = as<QPushButton>(*this)) {
        b->setCheckable(true);
        b->setChecked(checked);
    }
}

bool Button::checked() const
{
    auto* b = as<QPushButton>(*this);
    return b && b->isChecked();
}

void Button::setImage(const Image& image)
{
    if (auto* b = as<QPushButton>(*this)) {
        b->setIcon(QIcon(QPixmap::fromImage(toQImage(image))));
        b->setIconSize(QSize(image.width(), image.height()));
    }
}

Image Button::image() const
{
    auto* b = as<QPushButton>(*this);
    if (!b || b->icon().isNull())
        return Image();
    return fromQImage(b->icon().pixmap(b->iconSize()).toImage());
}

} // namespace platform::ui
