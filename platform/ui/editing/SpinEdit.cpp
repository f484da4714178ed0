#include "platform/ui/editing/SpinEdit.h"

#include "platform/ui/detail/FontQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <optional>

namespace platform::ui {

namespace {

// Spin boxes with text the user may clear: an empty box is not a number.
class NumberBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    QLineEdit* edit() const { return lineEdit(); }
    std::optional<int> lastReported; // what the change handler last heard

protected:
    // A typed number outside the range becomes the nearest end of it when
    // the box corrects its text (focus leaving, Return): the change handler
    // heard that end while the number was typed, so the box shows what the
    // program took.
    void fixup(QString& input) const override
    {
        QSpinBox::fixup(input);
        bool ok = false;
        const int typed = input.toInt(&ok);
        if (ok)
            input = textFromValue(std::clamp(typed, minimum(), maximum()));
    }
};

} // namespace

SpinEdit::SpinEdit(Widget& parent, int minimum, int maximum, int value) : Widget(makeControl<NumberBox>(parent))
{
    auto* box = as<QSpinBox>(*this);
    box->setRange(minimum, maximum);
    box->setValue(value);
}

void SpinEdit::setValue(int value)
{
    if (auto* box = static_cast<NumberBox*>(as<QSpinBox>(*this))) {
        QSignalBlocker blockBox(box);
        QSignalBlocker blockText(box->edit());
        box->setValue(value);
        // What the program set is not a change the user made.
        box->lastReported = currentValue();
    }
}

int SpinEdit::value() const
{
    auto* box = as<QSpinBox>(*this);
    return box ? box->value() : 0;
}

std::optional<int> SpinEdit::currentValue() const
{
    auto* box = as<QSpinBox>(*this);
    if (!box)
        return std::nullopt;
    bool ok = false;
    const int v = box->cleanText().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::clamp(v, box->minimum(), box->maximum());
}

std::string SpinEdit::text() const
{
    auto* box = as<QSpinBox>(*this);
    return box ? box->cleanText().toStdString() : std::string();
}

void SpinEdit::onChange(std::function<void(std::optional<int>)> handler)
{
    auto* box = static_cast<NumberBox*>(as<QSpinBox>(*this));
    if (!box)
        return;
    // The text reports typing, an empty box included; the value reports the
    // arrows. Each change is passed on once.
    box->lastReported = currentValue();
    auto report = [this, box, handler = std::move(handler)] {
        const std::optional<int> now = currentValue();
        if (now == box->lastReported)
            return;
        box->lastReported = now;
        if (handler)
            handler(now);
    };
    QObject::connect(box->edit(), &QLineEdit::textChanged, box, report);
    QObject::connect(box, &QSpinBox::valueChanged, box, report);
    // Text that holds no number is replaced by the box's last value, quietly;
    // the handler hears that value here.
    QObject::connect(box, &QAbstractSpinBox::editingFinished, box, report);
}

void SpinEdit::typeText(const std::string& text)
{
    if (auto* box = static_cast<NumberBox*>(as<QSpinBox>(*this))) {
        box->edit()->setText(QString::fromStdString(text));
    }
}

void SpinEdit::step(int steps)
{
    if (auto* box = as<QSpinBox>(*this))
        box->stepBy(steps);
}

void SpinEdit::setFont(const Font& font)
{
    if (auto* box = as<QSpinBox>(*this))
        box->setFont(toQFont(font));
}

int SpinEdit::fontPixelSize() const
{
    auto* box = as<QSpinBox>(*this);
    return box ? box->font().pixelSize() : 0;
}

void SpinEdit::setRightAligned(bool right)
{
    if (auto* box = as<QSpinBox>(*this))
        box->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

bool SpinEdit::isRightAligned() const
{
    auto* box = as<QSpinBox>(*this);
    return box && (box->alignment() & Qt::AlignRight);
}

} // namespace platform::ui
