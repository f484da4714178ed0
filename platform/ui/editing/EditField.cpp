/*
 * Implements a single-line edit field whose owner can watch keys, focus loss and notifications. A
 * QLineEdit subclass carries the control id, the modified flag and the callbacks, and EditField's
 * methods reach it through editFieldOf(). When the Qt widget is gone, setters do nothing and
 * getters return a neutral value. Key and focus callbacks fire from Qt events, whereas the owner
 * hears something only through notifyOwner().
 */
#include "platform/ui/editing/EditField.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace platform::ui {

namespace {

class OwnedLineEdit : public QLineEdit {
public:
    OwnedLineEdit(int id, QWidget* parent) : QLineEdit(parent), controlId(id)
    {
        // The user's edits set the flag; only the owner clears it.
        QObject::connect(this, &QLineEdit::textEdited, this, [this] { modifiedFlag = true; });
    }

    int controlId;
    bool modifiedFlag = false;
    std::function<bool(EditField::Key)> keyDown;
    std::function<void()> focusOut;
    std::function<void(const ControlNotification&)> owner;

protected:
    bool event(QEvent* e) override
    {
        // Tab reaches event() before the focus chain takes it.
        if (e->type() == QEvent::KeyPress && keyDown) {
            auto* key = static_cast<QKeyEvent*>(e);
            // Every key press reaches the handler, with the rest reported as Other. Shift+Tab
            // arrives from Qt as Key_Backtab and is reported as Tab, so the handler cannot tell
            // the direction.
            EditField::Key which = EditField::Key::Other;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                which = EditField::Key::Return;
            else if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                which = EditField::Key::Tab;
            // True stops the key here: it types nothing, and a Tab does not move the focus.
            if (keyDown(which)) {
                e->accept();
                return true;
            }
        }
        return QLineEdit::event(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        // The base class finishes its own handling first, so the callback sees the field after it
        // has lost the focus.
        QLineEdit::focusOutEvent(e);
        if (focusOut)
            focusOut();
    }
};

OwnedLineEdit* editFieldOf(const Widget& widget)
{
    // The cast is unchecked and relies on the constructor below creating an OwnedLineEdit. A null
    // pointer stays null, which is why callers test it.
    return static_cast<OwnedLineEdit*>(widget.impl().widget.data());
}

} // namespace

EditField::EditField(Widget& parent, int controlId) : Widget(makeControl<OwnedLineEdit>(parent, controlId)) {}

int EditField::controlId() const
{
    auto* f = editFieldOf(*this);
    return f ? f->controlId : 0;
}

void EditField::setText(const std::string& text)
{
    // QLineEdit::setText() does not emit textEdited, so modifiedFlag keeps its value. A caller
    // loading fresh text clears it with setModified(false).
    if (auto* f = editFieldOf(*this))
        f->setText(QString::fromStdString(text));
}

std::string EditField::text() const
{
    auto* f = editFieldOf(*this);
    return f ? f->text().toStdString() : std::string();
}

void EditField::setModified(bool modified)
{
    if (auto* f = editFieldOf(*this))
        f->modifiedFlag = modified;
}

bool EditField::modified() const
{
    auto* f = editFieldOf(*this);
    return f && f->modifiedFlag;
}

void EditField::selectAll()
{
    if (auto* f = editFieldOf(*this))
        f->selectAll();
}

bool EditField::allSelected() const
{
    auto* f = editFieldOf(*this);
    // An empty field counts as fully selected, because both strings are empty. With "12" in the
    // field, selecting only the "1" gives false.
    return f && f->selectedText() == f->text();
}

void EditField::showCaret()
{
    // A line edit scrolls to its caret whenever the caret moves (moving it
    // again would drop the selection); what is left is to show it now.
    if (auto* f = editFieldOf(*this))
        f->update();
}

void EditField::setFocus()
{
    // QLineEdit selects its whole text when the focus comes by Tab; this reason leaves the
    // selection alone.
    if (auto* f = editFieldOf(*this))
        f->setFocus(Qt::OtherFocusReason);
}

void EditField::undo()
{
    if (auto* f = editFieldOf(*this))
        f->undo();
}

void EditField::setDigitsOnly(bool digitsOnly)
{
    auto* f = editFieldOf(*this);
    if (!f)
        return;
    if (!digitsOnly) {
        f->setValidator(nullptr);
        return;
    }
    // The star lets the field be emptied. Typing "a" after "12" is refused, as are signs and
    // blanks. The validator is a child of the field and is deleted with it.
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), f));
}

void EditField::onKeyDown(std::function<bool(Key)> handler)
{
    if (auto* f = editFieldOf(*this))
        f->keyDown = std::move(handler);
}

void EditField::onFocusOut(std::function<void()> handler)
{
    if (auto* f = editFieldOf(*this))
        f->focusOut = std::move(handler);
}

void EditField::setOwner(std::function<void(const ControlNotification&)> owner)
{
    if (auto* f = editFieldOf(*this))
        f->owner = std::move(owner);
}

bool EditField::hasOwner() const
{
    auto* f = editFieldOf(*this);
    // An empty function counts as no owner, so setOwner() with one detaches the owner.
    return f && f->owner;
}

void EditField::notifyOwner(int code)
{
    auto* f = editFieldOf(*this);
    if (!f || !f->owner)
        return;
    // The notification carries this object and the control id, so one handler can serve several
    // fields and tell them apart.
    f->owner(ControlNotification{this, f->controlId, code});
}

} // namespace platform::ui
