#pragma once

#include "platform/ui/editing/EditField.h"

#include <functional>
#include <memory>

// An edit field that tells its owner when Enter is pressed in a changed
// field and when the focus leaves a changed field. Any key but Tab counts
// as a change, even one that changes nothing (an arrow key).
class EditBox {
public:
    // The common controls' return notification.
    static constexpr int kReturnNotification = -4;

    using NotificationTarget = std::function<void(const platform::ui::ControlNotification&)>;

    EditBox();
    virtual ~EditBox();
    EditBox(const EditBox&) = delete;
    EditBox& operator=(const EditBox&) = delete;

    // Makes the field inside `parent`; `parentTarget` hears the notifications
    // while no owner is set (empty: the parent takes none).
    void create(platform::ui::Widget& parent, int controlId, NotificationTarget parentTarget);
    platform::ui::EditField* window() const { return m_window.get(); }
    void setOwner(NotificationTarget owner) { m_owner = std::move(owner); }

    // True when the key is used up.
    virtual bool PreTranslateKeyDown(platform::ui::EditField::Key key);
    void OnKillFocus();
    void notifyReturn();

private:
    std::unique_ptr<platform::ui::EditField> m_window;
    NotificationTarget m_owner;
    NotificationTarget m_parent;
};
