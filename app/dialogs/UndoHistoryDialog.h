#pragma once

#include "app/controls/SpinButtonModel.h"
#include "base/core/commands/CommandHistoryChangedListener.h"
#include "platform/ui/editing/EditField.h"
#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <cstdint>
#include <memory>

class EditBox;

// "Undo history": the tool window that lists the history's undo and redo
// entries and edits its size limit. It listens to the history for its whole
// life and rebuilds its lists only when painted after a change, so a burst
// of changes costs one rebuild.
class UndoHistoryDialog : public CommandHistoryChangedListener, public SpinButtonModel {
public:
    static constexpr int kTemplateId = 371;
    static constexpr int kLimitEditId = 1070;
    static constexpr int kUndoListId = 1074;
    static constexpr int kRedoListId = 1075;
    static constexpr int kLimitUndoCheckId = 1080;
    // The limit's check box label, as shown and as a refusal of the limit
    // field names it.
    static constexpr const char* kLimitLabel = "Limit undo";
    static constexpr int kLimitGroupId = 1081;
    static constexpr int kLimitSpinId = 1086;
    static constexpr int kUndoLabelId = 1087;
    static constexpr int kRedoLabelId = 1088;
    static constexpr int kClearHistoryId = 1089;
    static constexpr const char* kClearQuestion = "Are you sure you want to clear all undo/redo history?";

    UndoHistoryDialog();
    ~UndoHistoryDialog() override;
    UndoHistoryDialog(const UndoHistoryDialog&) = delete;
    UndoHistoryDialog& operator=(const UndoHistoryDialog&) = delete;

    // Makes the hidden window once (false when it was made already).
    bool Create();
    // Shows the window painted up to date; hides it.
    void show();
    void hide();

    void historyChanged() override;
    void spinUp(int controlId) override;
    void spinDown(int controlId) override;
    void spinEnded(int controlId) override;

    // The paint: rebuilds the lists and labels when the history changed since
    // the last one.
    void OnPaint();
    bool listsStale() const { return m_stale; }

    std::int64_t limitValue() const { return m_limitValue; }
    std::int64_t appliedLimit() const { return m_appliedLimit; }
    // The limit field while the window exists, else null.
    platform::ui::EditField* limitField() const;

    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // The window as it would be shown now.
    platform::ui::Image render();

private:
    void OnInitDialog();
    void OnNotify(const platform::ui::ControlNotification& notification);
    void OnLimitUndoClicked();
    void OnClearHistory();
    bool applyLimit();
    void showLimitValue();
    void showLimitField();

    platform::ui::TemplateDialog m_dialog;
    EditBox* m_limitBox = nullptr; // owned by the window's control
    std::int64_t m_limitValue = 0;
    std::int64_t m_appliedLimit = 0;
    bool m_stale = true;
    bool m_paintQueued = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
