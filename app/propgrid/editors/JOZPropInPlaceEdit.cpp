#include "app/propgrid/editors/JOZPropInPlaceEdit.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/editors/InPlaceColors.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/EditorControls.h"

using platform::ui::MessageWord;
namespace VirtualKeys = platform::ui::VirtualKeys;

JOZPropInPlaceEdit::JOZPropInPlaceEdit(platform::ui::Widget& parent, platform::ui::MessageReceiver& receiver,
                                       unsigned controlId, Options options)
    : TextEditField(parent, static_cast<int>(controlId), options), m_parent(parent), m_receiver(receiver)
{
    // The cell's own lines frame it.
    platform::ui::EditorControls::setFrameShown(*this, false);
    onKeyDown([this](unsigned key, bool) { return preTranslateKey(key); });
    onButtonDown([this] { m_clicked = true; });
    onFocusIn([this] { onSetFocus(); });
    onFocusOut([this](platform::ui::Widget* to) { onKillFocus(to); });
    platform::ui::ChildColors::requestBeforePaint(*this, [this] { return InPlaceColors::of(m_grid); });
}

JOZPropInPlaceEdit::~JOZPropInPlaceEdit()
{
    platform::ui::ChildColors::requestBeforePaint(*this, nullptr);
}

void JOZPropInPlaceEdit::setItem(JOZPropertyItem* item)
{
    m_item = item;
    m_grid = item ? item->getGrid() : nullptr;
    m_generation = m_grid ? m_grid->getGeneration() : 0;
}

bool JOZPropInPlaceEdit::preTranslateKey(unsigned virtualKey)
{
    const int key = static_cast<int>(virtualKey);
    if (key == VirtualKeys::kTab || key == VirtualKeys::kUp || key == VirtualKeys::kDown) {
        // The parent moves on to the next or previous row.
        m_parent.setFocus();
        return false;
    }
    if (key == VirtualKeys::kEnter || key == VirtualKeys::kEscape) {
        m_parent.setFocus();
        return true;
    }
    return false;
}

void JOZPropInPlaceEdit::onSetFocus()
{
    if (m_clicked) {
        // The click placed the caret where it was.
        m_clicked = false;
        return;
    }
    setSelection(0, kToEnd);
    scrollCaretIntoView();
}

void JOZPropInPlaceEdit::onKillFocus(platform::ui::Widget* to)
{
    // A press that ended elsewhere leaves no click behind.
    m_clicked = false;
    const GridMessages& messages = GridMessages::get();
    // After removeAllItems the row is gone: nothing is written.
    if (m_grid && m_item && m_grid->getGeneration() == m_generation && m_item->getValue()) {
        JOZPropertyValue* value = m_item->getValue();
        const std::string before = value->getText();
        if (!readOnly()) {
            value->setText(text());
            // The value's own form of what was typed.
            setTextQuietly(value->getText());
        }
        if (auto* window = dynamic_cast<platform::ui::ChildWindow*>(&m_parent))
            window->invalidate();
        if (value->getText() != before) {
            m_receiver.send(messages.propertyChanged, MessageWord::number(value->getID()), MessageWord::number(0));
            // A refused text was put back in the row: the editor holds what
            // the row shows, or the next focus change would hand the refused
            // text in again.
            if (m_grid->getGeneration() == m_generation && m_item->getValue())
                setTextQuietly(m_item->getValue()->getText());
        }
    }
    if (!to || (to != &m_parent && !to->isOwnedBy(m_parent)))
        m_receiver.send(messages.inPlaceLooseFocus, MessageWord::pointer(to), MessageWord::number(0));
    setSelection(0, 0);
    scrollCaretIntoView();
}
