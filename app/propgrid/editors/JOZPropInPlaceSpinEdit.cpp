/*
 * Keeps a text edit and a pair of up and down arrows side by side over a row, with the text in
 * step with the row's value. The embedded edit is given this editor as its receiver, and a
 * property-changed message arriving here goes on to the grid with the value's ID. The arrows reach
 * the text through their buddy link to the edit. Both children are made in the constructor and
 * kept until the destructor, so the handlers use them unchecked, while the bound item may be null
 * and is tested.
 */
#include "app/propgrid/editors/JOZPropInPlaceSpinEdit.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/editors/InPlaceColors.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "platform/ui/buttons/UpDown.h"

#include <algorithm>

using platform::ui::MessageWord;

namespace {

// An up-down's range until its owner sets one.
constexpr int kSpinEditFirstMinimum = 0;
constexpr int kSpinEditFirstMaximum = 100;

} // namespace

JOZPropInPlaceSpinEdit::JOZPropInPlaceSpinEdit(platform::ui::Widget& parent, unsigned controlId,
                                               const platform::ui::Font& font)
    : ChildWindow(parent), m_controlId(controlId), m_font(font), m_face(1, 1)
{
    m_edit = std::make_unique<JOZPropInPlaceEdit>(*this, *this, kEditId, platform::ui::TextEditField::Options{});
    m_edit->setFont(m_font);
    m_spin = std::make_unique<platform::ui::UpDown>(*this, kSpinEditFirstMinimum, kSpinEditFirstMaximum,
                                                    kSpinEditFirstMinimum);
    m_spin->setTag(static_cast<int>(kSpinId));
    m_spin->setBuddy(m_edit.get());
    // The buddy shows the position only once the arrows move.
    m_edit->setTextQuietly("");

    onPaint([this] { return paintFace(); });
    onResize([this](int cx, int cy) { onSize(cx, cy); });
    // Focus coming from outside moves on into the text. Focus coming back from the text goes to
    // the grid's window instead, since returning it to the text would trap it there.
    onFocusIn([this](platform::ui::Widget* from) {
        JOZPropertiesCtrl* grid = m_item ? m_item->getGrid() : nullptr;
        if (from == m_edit.get()) {
            if (grid && grid->getWindow())
                grid->getWindow()->setFocus();
        } else {
            m_edit->setFocus();
        }
    });
    onPreTranslate([this](const InputMessage& message) {
        // Keys bound for the editor itself go on to its text.
        if (message.kind == InputKind::KeyDown && message.target != m_edit.get())
            return PreTranslation{PreTranslation::Verdict::Retarget, m_edit.get()};
        return PreTranslation{};
    });
    const GridMessages& messages = GridMessages::get();
    onMessage(messages.propertyChanged, [this](MessageWord, MessageWord) {
        JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
        if (value) {
            // The grid is told before the text is read again, so the edit ends up with the value's
            // text as it stands after the grid has handled the change.
            if (JOZPropertiesCtrl* grid = m_item->getGrid())
                grid->send(GridMessages::get().propertyChanged, MessageWord::number(value->getID()),
                           MessageWord::number(-1));
            showValueText();
        }
        return MessageWord();
    });
    onMessage(kSetRange32, [this](MessageWord wParam, MessageWord lParam) {
        m_spin->setRange(static_cast<int>(wParam.toNumber()), static_cast<int>(lParam.toNumber()));
        return MessageWord::number(0);
    });
}

JOZPropInPlaceSpinEdit::~JOZPropInPlaceSpinEdit()
{
    // The arrows hold the editor as their buddy.
    m_spin.reset();
    m_edit.reset();
}

void JOZPropInPlaceSpinEdit::setEditorFont(const platform::ui::Font& font)
{
    m_font = font;
    m_edit->setFont(m_font);
}

void JOZPropInPlaceSpinEdit::setItem(JOZPropertyItem* item)
{
    m_item = item;
    // Both must point at the same row: the edit works on its own item, while the notifications and
    // the text refresh here use m_item.
    m_edit->setItem(item);
}

void JOZPropInPlaceSpinEdit::onShowWindow()
{
    showValueText();
}

void JOZPropInPlaceSpinEdit::showValueText()
{
    const JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    // Equal text returns early, which leaves the caret and selection as they are; only a real
    // replacement selects everything.
    if (!value || m_edit->text() == value->getText())
        return;
    m_edit->setText(value->getText());
    m_edit->setSelection(0, JOZPropInPlaceEdit::kToEnd);
    m_edit->scrollCaretIntoView();
}

void JOZPropInPlaceSpinEdit::onSize(int cx, int cy)
{
    const int h = InPlaceGeometry::lineHeight(m_font);
    // Centres one line of text and gives the edit the rest of the height. With cx 100, cy 20 and a
    // line height of 13, y is 4 and the edit spans x 1 to 84, 16 high, ending where the 16 wide
    // arrows begin.
    const int y = (cy - h - 1) / 2 + 1;
    m_edit->setBounds(1, y, cx - (kSpinWidth + 1), cy - y);
    m_spin->setBounds(cx - kSpinWidth, 0, kSpinWidth, cy);
}

const platform::ui::Image* JOZPropInPlaceSpinEdit::paintFace()
{
    // Before the first layout the size can be zero, so each side is held to at least 1. The image
    // is a member because the caller receives a pointer to it.
    m_face = platform::ui::Image(std::max(width(), 1), std::max(height(), 1));
    m_face.fill(InPlaceColors::background(m_item ? m_item->getGrid() : nullptr));
    return &m_face;
}
