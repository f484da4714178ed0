/*
 * Turns typing into one notification per change, with the field's own modified flag as the shared
 * state: keys set it, and Return or a loss of focus clears it and calls notifyReturn. Until create
 * has made the field, the handlers do nothing.
 */
#include "app/controls/EditBox.h"

EditBox::EditBox() = default;

EditBox::~EditBox() = default;

void EditBox::create(platform::ui::Widget& parent, int controlId, NotificationTarget parentTarget)
{
    m_parent = std::move(parentTarget);
    m_window = std::make_unique<platform::ui::EditField>(parent, controlId);
    m_window->onKeyDown([this](platform::ui::EditField::Key key) { return PreTranslateKeyDown(key); });
    m_window->onFocusOut([this] { OnKillFocus(); });
}

bool EditBox::PreTranslateKeyDown(platform::ui::EditField::Key key)
{
    if (!m_window)
        return false;
    using Key = platform::ui::EditField::Key;
    // Return is used up even in an unmodified field, where nobody is told.
    if (key == Key::Return) {
        if (!m_window->modified())
            return true;
        // Cleared before the notification, so a focus loss during the owner's handler does not
        // notify twice.
        m_window->setModified(false);
        notifyReturn();
        m_window->selectAll();
        m_window->showCaret();
        return true;
    }
    if (key != Key::Tab)
        m_window->setModified(true);
    return false;
}

void EditBox::OnKillFocus()
{
    if (m_window && m_window->modified()) {
        m_window->setModified(false);
        notifyReturn();
    }
}

void EditBox::notifyReturn()
{
    if (!m_window)
        return;
    const NotificationTarget& target = m_owner ? m_owner : m_parent;
    if (!target)
        return;
    m_window->setOwner(target);
    m_window->notifyOwner(kReturnNotification);
}
