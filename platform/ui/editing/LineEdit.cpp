/*
 * Wraps a toolkit text control and converts between the program's UTF-8 strings and the toolkit's
 * own. Reading, setting and selecting text try the one-line control first and then the many-line
 * one, since a derived class may hand in either through the protected constructor. Simulated
 * typing, edit notices and the digits filter work on the one-line control alone and do nothing on
 * another.
 */
#include "platform/ui/editing/LineEdit.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace platform::ui {

LineEdit::LineEdit(Widget& parent) : Widget(makeControl<QLineEdit>(parent)) {}

LineEdit::LineEdit(std::unique_ptr<Impl> impl) : Widget(std::move(impl)) {}

void LineEdit::setText(const std::string& text)
{
    if (auto* e = as<QLineEdit>(*this))
        e->setText(QString::fromStdString(text));
    else if (auto* box = as<QPlainTextEdit>(*this))
        box->setPlainText(QString::fromStdString(text));
}

void LineEdit::selectAll()
{
    if (auto* e = as<QLineEdit>(*this))
        e->selectAll();
    else if (auto* box = as<QPlainTextEdit>(*this))
        box->selectAll();
}

std::string LineEdit::selectedText() const
{
    if (auto* e = as<QLineEdit>(*this))
        return e->selectedText().toStdString();
    // The toolkit parts the lines of a many-line selection with U+2029 here, not with "\n" as
    // text() does.
    if (auto* box = as<QPlainTextEdit>(*this))
        return box->textCursor().selectedText().toStdString();
    return {};
}

std::string LineEdit::text() const
{
    if (auto* e = as<QLineEdit>(*this))
        return e->text().toStdString();
    if (auto* box = as<QPlainTextEdit>(*this))
        return box->toPlainText().toStdString();
    return std::string();
}

void LineEdit::typeText(const std::string& text)
{
    auto* e = as<QLineEdit>(*this);
    if (!e)
        return;
    if (!e->validator()) {
        e->selectAll();
        e->insert(QString::fromStdString(text));
        return;
    }
    // A validator judges each key on its own, as it does for a person.
    e->clear();
    // A refused character leaves the text as it was and the next is still tried: with digits only,
    // "12a4" ends as "124", where one insert of the whole would be refused.
    for (const QChar c : QString::fromStdString(text))
        e->insert(QString(c));
}

void LineEdit::onEdit(std::function<void(const std::string&)> handler)
{
    auto* e = as<QLineEdit>(*this);
    if (!e)
        return;
    // Dropping the earlier connections first keeps one handler at a time; an empty handler just
    // stops the notices.
    QObject::disconnect(e, &QLineEdit::textEdited, nullptr, nullptr);
    if (handler)
        QObject::connect(e, &QLineEdit::textEdited, e,
                         [handler = std::move(handler)](const QString& text) { handler(text.toStdString()); });
}

void LineEdit::setDigitsOnly(bool digitsOnly)
{
    auto* e = as<QLineEdit>(*this);
    if (!e)
        return;
    if (!digitsOnly) {
        e->setValidator(nullptr);
        return;
    }
    // The pattern also accepts empty text, so the user can clear the field. The control does not
    // own its validator, so it is made the parent to delete it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
}

} // namespace platform::ui
