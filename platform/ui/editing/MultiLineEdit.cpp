/*
 * Keeps a numbered many-line text area and works on its document directly, so the program can add
 * text even while the area is read-only to the user. Each call fetches the control anew and falls
 * back to zero, false or empty text when there is none.
 */
#include "platform/ui/editing/MultiLineEdit.h"

#include "platform/ui/detail/WidgetImpl.h"
#include "platform/ui/Font.h"
#include "platform/ui/detail/FontQt.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace platform::ui {

namespace {

class NumberedTextEdit : public QPlainTextEdit {
public:
    NumberedTextEdit(int id, QWidget* parent) : QPlainTextEdit(parent), controlId(id)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    int controlId;
};

NumberedTextEdit* textAreaOf(const Widget& widget)
{
    // The unchecked cast holds because the constructor creates this kind of control and no other.
    return static_cast<NumberedTextEdit*>(widget.impl().widget.data());
}

} // namespace

MultiLineEdit::MultiLineEdit(Widget& parent, int controlId)
    : Widget(makeControl<NumberedTextEdit>(parent, controlId))
{
}

int MultiLineEdit::controlId() const
{
    auto* a = textAreaOf(*this);
    return a ? a->controlId : 0;
}

void MultiLineEdit::setReadOnly(bool readOnly)
{
    if (auto* a = textAreaOf(*this))
        a->setReadOnly(readOnly);
}

bool MultiLineEdit::readOnly() const
{
    auto* a = textAreaOf(*this);
    return a && a->isReadOnly();
}

void MultiLineEdit::setFont(const Font& font)
{
    if (auto* a = textAreaOf(*this)) {
        a->setFont(toQFont(font));
    }
}

void MultiLineEdit::append(const std::string& text)
{
    auto* a = textAreaOf(*this);
    // Empty text returns before the scrolling too, so it does not move the view.
    if (!a || text.empty())
        return;
    // A cursor of its own on the document leaves the user's caret and selection out of the
    // insertion. Text joins the last line: "a\nb" and then "c" gives the lines "a" and "bc".
    QTextCursor cursor(a->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(text));
    a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
}

void MultiLineEdit::clear()
{
    if (auto* a = textAreaOf(*this))
        a->clear();
}

std::string MultiLineEdit::text() const
{
    auto* a = textAreaOf(*this);
    return a ? a->toPlainText().toStdString() : std::string();
}

int MultiLineEdit::lineCount() const
{
    auto* a = textAreaOf(*this);
    // An empty document still has one block, so an empty area counts 1 and "a\n" counts 2.
    return a ? a->document()->blockCount() : 0;
}

bool MultiLineEdit::showsEnd() const
{
    auto* a = textAreaOf(*this);
    // While all the text fits, value and maximum are equal, so this is true.
    return a && a->verticalScrollBar()->value() == a->verticalScrollBar()->maximum();
}

} // namespace platform::ui
