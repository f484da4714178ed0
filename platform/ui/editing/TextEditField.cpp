/*
 * Builds a one-line or many-line text field over a toolkit control and passes its events on to
 * handlers set by the owner. Both forms carry the same block of hooks: the toolkit's event methods
 * call into it, and the setters here find it again through the control. Handlers run synchronously
 * inside the toolkit's event, some before and some after the field's own handling. Text operations
 * branch on the form of control and do nothing, or return a neutral value, when the control is
 * gone.
 */
#include "platform/ui/editing/TextEditField.h"

#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/detail/FontQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace platform::ui {

namespace {

// What the owner hears of, kept on the toolkit control of either form.
struct TextFieldHooks {
    // True from either key handler keeps the key from the field.
    std::function<bool(unsigned, bool)> keyDown;
    std::function<bool(const TextEditField::KeyPress&)> keyPress;
    std::function<void()> buttonDown;
    std::function<void()> focusIn;
    std::function<void(Widget*)> focusOut;
    std::function<void()> change;
    // Raised by setTextQuietly() just while it sets the text, so that changed() stays silent.
    bool quiet = false;

    // Tab reaches event() before the focus chain takes it.
    bool takesKey(QEvent* e) const
    {
        if (e->type() != QEvent::KeyPress || (!keyDown && !keyPress))
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        const unsigned code = static_cast<unsigned>(KeyTable::codeOfToolkitKey(key->key()));
        const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
        // The fuller handler is asked first; when it takes the key, keyDown does not hear of it.
        if (keyPress && keyPress({code, shift, (key->modifiers() & Qt::ControlModifier) != 0, key->text().toStdString()}))
            return true;
        return keyDown && keyDown(code, shift);
    }
    void changed() const
    {
        if (!quiet && change)
            change();
    }
    // A window put away keeps its focus widget: the focus went nowhere.
    void lost(const QWidget* self) const
    {
        if (!focusOut)
            return;
        const QWidget* now = QApplication::focusWidget();
        // The handler gets null when this field is still the focus widget, otherwise the widget
        // found for the one that has the focus now.
        focusOut(now == self ? nullptr : widgetOfToolkit(now));
    }
};

// The one-line and the many-line field share their hooks.
template <class Base>
class HookedTextField : public Base {
public:
    explicit HookedTextField(QWidget* parent) : Base(parent)
    {
        // textChanged fires for the program's changes as well as the user's, so a plain setText()
        // also reaches the change handler.
        QObject::connect(this, &Base::textChanged, this, [this] { hooks.changed(); });
    }
    TextFieldHooks hooks;

protected:
    bool event(QEvent* e) override
    {
        // A taken key stops here: the base class does not see it, and accepting it keeps it from
        // being passed on to the parent.
        if (hooks.takesKey(e)) {
            e->accept();
            return true;
        }
        return Base::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The handler runs before the press moves the caret, so it still sees the old caret and
        // selection.
        if (hooks.buttonDown)
            hooks.buttonDown();
        Base::mousePressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        // The base class goes first because a line edit may select all its text when Tab brings
        // the focus; a selection made by the handler then stands.
        Base::focusInEvent(e);
        if (hooks.focusIn)
            hooks.focusIn();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        Base::focusOutEvent(e);
        hooks.lost(this);
    }
};

using TextFieldLine = HookedTextField<QLineEdit>;
using TextFieldBox = HookedTextField<QPlainTextEdit>;

// A field that takes no typing shows it as Windows shows a read-only edit:
// on the face of a disabled field, its text as dark as an editable one's, so
// that it never looks like a field to type in. An owner's own colours
// (ChildColors) are laid over this.
void showReadOnlyFace(QWidget* field, bool readOnly)
{
    // The colour comes from the application's palette for this kind of field, not from the field
    // itself, so switching back to editable finds the normal face again. The text colour is not
    // touched.
    const QPalette standard = QApplication::palette(field);
    const QColor face = standard.color(readOnly ? QPalette::Disabled : QPalette::Active, QPalette::Base);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Active, QPalette::Base, face);
    palette.setColor(QPalette::Inactive, QPalette::Base, face);
    field->setPalette(palette);
}

// Password display applies to the one-line form and the choice of wrapping to the many-line form;
// the other form ignores the option.
std::unique_ptr<Widget::Impl> makeTextField(Widget& parent, const TextEditField::Options& options)
{
    QWidget* made = nullptr;
    if (options.lines == TextEditField::Lines::Multi) {
        auto* box = new TextFieldBox(parentOf(parent));
        box->setLineWrapMode(options.autoHorizontalScroll ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        box->setReadOnly(options.readOnly);
        made = box;
    } else {
        auto* line = new TextFieldLine(parentOf(parent));
        if (options.password)
            line->setEchoMode(QLineEdit::Password);
        line->setReadOnly(options.readOnly);
        made = line;
    }
    if (options.readOnly)
        showReadOnlyFace(made, true);
    // A child created after its parent is already on screen stays hidden until it is shown.
    made->show();
    return std::make_unique<Widget::Impl>(made);
}

// The hooked classes have no meta-object of their own, so qobject_cast cannot tell them from the
// plain toolkit controls; dynamic_cast can. Callers must handle null.
TextFieldHooks* textFieldHooksOf(const Widget& field)
{
    QWidget* w = field.impl().widget.data();
    if (auto* line = dynamic_cast<TextFieldLine*>(w))
        return &line->hooks;
    if (auto* box = dynamic_cast<TextFieldBox*>(w))
        return &box->hooks;
    return nullptr;
}

} // namespace

TextEditField::TextEditField(Widget& parent, int controlId, Options options)
    : LineEdit(makeTextField(parent, options)), m_controlId(controlId), m_options(options)
{
}

TextEditField::~TextEditField()
{
    // Notices sent while the control goes must not reach its owner.
    if (TextFieldHooks* hooks = textFieldHooksOf(*this))
        *hooks = TextFieldHooks{};
}

void TextEditField::setReadOnly(bool readOnly)
{
    // The old state is compared before it is overwritten, so a repeated call does not lay the
    // standard face over colours the owner has set since.
    const bool changed = m_options.readOnly != readOnly;
    m_options.readOnly = readOnly;
    if (auto* line = as<QLineEdit>(*this))
        line->setReadOnly(readOnly);
    else if (auto* box = as<QPlainTextEdit>(*this))
        box->setReadOnly(readOnly);
    if (QWidget* w = impl().widget.data(); w && changed)
        showReadOnlyFace(w, readOnly);
}

bool TextEditField::readOnly() const
{
    return m_options.readOnly;
}

void TextEditField::setFont(const Font& font)
{
    if (QWidget* w = impl().widget.data())
        w->setFont(toQFont(font));
}

// Positions count UTF-16 units, not the bytes of the UTF-8 text, and are clamped to the text. In
// "hello", 1 to 3 selects "el", 3 to 99 selects "lo", and 2 to 2 only places the caret. The caret
// ends at the second position, even when that lies before the first.
void TextEditField::setSelection(int start, int end)
{
    if (auto* line = as<QLineEdit>(*this)) {
        const int length = static_cast<int>(line->text().size());
        const int to = end == kToEnd ? length : std::clamp(end, 0, length);
        const int from = std::clamp(start, 0, length);
        if (from == to)
            line->setCursorPosition(from);
        else
            line->setSelection(from, to - from);
    } else if (auto* box = as<QPlainTextEdit>(*this)) {
        QTextCursor cursor = box->textCursor();
        const int length = static_cast<int>(box->toPlainText().size());
        // The first move sets anchor and caret together; the second keeps the anchor and so spans
        // the selection. The cursor is a copy, so it has to be handed back to the box.
        cursor.setPosition(std::clamp(start, 0, length));
        cursor.setPosition(end == kToEnd ? length : std::clamp(end, 0, length), QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }
}

// The start is never after the end, so direction is lost: a selection set from 4 to 1 reads back
// as 1 to 4. Without a selection both are the caret's position.
TextEditField::Selection TextEditField::selection() const
{
    if (auto* line = as<QLineEdit>(*this)) {
        if (!line->hasSelectedText())
            return {line->cursorPosition(), line->cursorPosition()};
        const int start = line->selectionStart();
        return {start, start + static_cast<int>(line->selectedText().size())};
    }
    if (auto* box = as<QPlainTextEdit>(*this)) {
        const QTextCursor cursor = box->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }
    return {};
}

void TextEditField::scrollCaretIntoView()
{
    if (auto* line = as<QLineEdit>(*this)) {
        // A line edit follows its caret when it lays itself out to paint.
        if (line->isVisible())
            line->repaint();
    } else if (auto* box = as<QPlainTextEdit>(*this)) {
        box->ensureCursorVisible();
    }
}

// Asks the toolkit which text position lies one pixel inside the left edge at mid-height; this is
// 0 until the line scrolls sideways. The many-line form answers 0.
int TextEditField::firstVisibleColumn() const
{
    auto* line = as<QLineEdit>(*this);
    if (!line)
        return 0;
    const QRect inside = line->contentsRect();
    return line->cursorPositionAt(QPoint(inside.left() + 1, inside.center().y()));
}

// As with the other handler setters here, a new handler replaces the one before and an empty one
// stops the notice.
void TextEditField::onChange(std::function<void()> handler)
{
    if (TextFieldHooks* hooks = textFieldHooksOf(*this))
        hooks->change = std::move(handler);
}

void TextEditField::setTextQuietly(const std::string& text)
{
    TextFieldHooks* hooks = textFieldHooksOf(*this);
    if (!hooks)
        return;
    // The change signal arrives inside setText(), so the flag has to be up around that call and
    // can come down straight after it.
    hooks->quiet = true;
    setText(text);
    hooks->quiet = false;
}

void TextEditField::onKeyDown(std::function<bool(unsigned, bool)> handler)
{
    if (TextFieldHooks* hooks = textFieldHooksOf(*this))
        hooks->keyDown = std::move(handler);
}

void TextEditField::onKeyPress(std::function<bool(const KeyPress&)> handler)
{
    if (TextFieldHooks* hooks = textFieldHooksOf(*this))
        hooks->keyPress = std::move(handler);
}

// Without a selection the text goes in at the caret; empty text just deletes what is selected.
void TextEditField::replaceSelection(const std::string& text)
{
    const QString replacement = QString::fromStdString(text);
    if (auto* line = as<QLineEdit>(*this)) {
        // insert() is one step of the line's undo.
        line->insert(replacement);
    } else if (auto* box = as<QPlainTextEdit>(*this)) {
        QTextCursor cursor = box->textCursor();
        // The edit block joins the removal of the selection and the insertion into one undo step,
        // matching the one-line form.
        cursor.beginEditBlock();
        cursor.insertText(replacement);
        cursor.endEditBlock();
        box->setTextCursor(cursor);
    }
}

bool TextEditField::canUndo() const
{
    if (auto* line = as<QLineEdit>(*this))
        return line->isUndoAvailable();
    if (auto* box = as<QPlainTextEdit>(*this))
        return box->document()->isUndoAvailable();
    return false;
}

void TextEditField::undo()
{
    if (auto* line = as<QLineEdit>(*this))
        line->undo();
    else if (auto* box = as<QPlainTextEdit>(*this))
        box->undo();
}

TextEditField::Point TextEditField::caretPosition() const
{
    QRect caret;
    if (auto* line = as<QLineEdit>(*this)) {
        // The caret's place inside the control, as the line draws it.
        const QRect inside = line->contentsRect();
        // The width of the text scrolled off to the left is taken from the width up to the caret:
        // with 8-pixel characters, caret 5 and first visible column 2, that is 40 - 16 = 24
        // pixels.
        const int shown = line->fontMetrics().horizontalAdvance(line->text().left(line->cursorPosition())) -
                          line->fontMetrics().horizontalAdvance(line->text().left(firstVisibleColumn()));
        caret = QRect(inside.left() + shown, inside.top(), 1, line->fontMetrics().height());
    } else if (auto* box = as<QPlainTextEdit>(*this)) {
        caret = box->cursorRect();
        // cursorRect() is relative to the viewport, which sits inside the frame; the shift makes
        // the result relative to the control, as in the one-line form.
        caret.translate(box->viewport()->pos());
    }
    return {caret.left(), caret.top()};
}

// This is the height of the control's current font, so it changes with setFont(); it is 0 without
// a control.
int TextEditField::lineHeight() const
{
    if (QWidget* w = impl().widget.data())
        return w->fontMetrics().height();
    return 0;
}

void TextEditField::onButtonDown(std::function<void()> handler)
{
    if (TextFieldHooks* hooks = textFieldHooksOf(*this))
        hooks->buttonDown = std::move(handler);
}

void TextEditField::onFocusIn(std::function<void()> handler)
{
    if (TextFieldHooks* hooks = textFieldHooksOf(*this))
        hooks->focusIn = std::move(handler);
}

// The handler runs after the field's own handling of the loss, and its argument may be null.
void TextEditField::onFocusOut(std::function<void(Widget*)> handler)
{
    if (TextFieldHooks* hooks = textFieldHooksOf(*this))
        hooks->focusOut = std::move(handler);
}

} // namespace platform::ui
