/*
 * Lists a command history's undo and redo entries in two lists and edits the limit on its size.
 * The constructor registers the dialog as a listener and wires its handlers; a change only marks
 * the lists stale, and OnPaint rebuilds them from show, from render or from a call posted to the
 * GUI thread. A typed or spun number goes into m_limitValue and reaches the history through
 * applyLimit, which asks first when undo entries would be lost. m_appliedLimit holds the number
 * that was last set, so a declined spin can return to it.
 */
#include "app/dialogs/UndoHistoryDialog.h"

#include "app/controls/EditBox.h"
#include "app/controls/ProgramIcons.h"
#include "app/controls/SpinButtonView.h"
#include "base/core/commands/CommandHistory.h"
#include "base/expr/properties/TypedNumber.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/GuiThread.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The limit field and its spin button are Window entries without content of their own: the
// onCreateWindow handlers in the constructor fill them, matched by the same ids.
platform::ui::DialogTemplate undoHistoryTemplate()
{
    using platform::ui::DialogControlKind;
    using U = UndoHistoryDialog;
    return {U::kTemplateId,
            "Undo history",
            237,
            207,
            {{DialogControlKind::Label, U::kUndoLabelId, "Undo stack", {5, 3, 102, 8}},
             {DialogControlKind::ListView, U::kUndoListId, "", {4, 15, 110, 148}},
             {DialogControlKind::Label, U::kRedoLabelId, "Redo stack", {118, 3, 107, 8}},
             {DialogControlKind::ListView, U::kRedoListId, "", {120, 15, 110, 148}},
             {DialogControlKind::GroupBox, U::kLimitGroupId, "Undo limit", {7, 169, 223, 33}},
             {DialogControlKind::CheckBox, U::kLimitUndoCheckId, U::kLimitLabel, {29, 182, 56, 10}},
             {DialogControlKind::Window, U::kLimitEditId, "", {86, 182, 37, 12}},
             {DialogControlKind::Window, U::kLimitSpinId, "", {123, 183, 12, 11}},
             {DialogControlKind::Button, U::kClearHistoryId, "Clear history", {151, 182, 54, 14}}}};
}

// The limit field, made in the dialog's window.
class UndoLimitFieldWindow : public platform::ui::DialogWindowControl {
public:
    // `slot` names the field while this window lives.
    UndoLimitFieldWindow(platform::ui::Widget& parent, int controlId, EditBox*& slot) : m_slot(slot)
    {
        m_box.create(parent, controlId, {});
        // m_box is a member, so its address stays good for as long as this window lives, and the
        // dialog can reach the field through the slot from here on.
        m_slot = &m_box;
    }
    ~UndoLimitFieldWindow() override
    {
        // Cleared only while it still names this window's box. If a newer field window has taken
        // the slot, its pointer must survive the end of the older one.
        if (m_slot == &m_box)
            m_slot = nullptr;
    }
    platform::ui::Widget& widget() override { return *m_box.window(); }
    EditBox& box() { return m_box; }

private:
    EditBox m_box;
    EditBox*& m_slot;
};

// The dialog passes itself in as the model, so spin steps arrive at its spinUp, spinDown and
// spinEnded, each of which compares the id with kLimitSpinId.
class UndoLimitSpinWindow : public platform::ui::DialogWindowControl {
public:
    UndoLimitSpinWindow(platform::ui::Widget& parent, int controlId, SpinButtonModel& model)
        : m_view(parent, controlId, model)
    {
    }
    platform::ui::Widget& widget() override { return m_view.window(); }

private:
    SpinButtonView m_view;
};

} // namespace

UndoHistoryDialog::UndoHistoryDialog() : m_dialog(undoHistoryTemplate())
{
    if (CommandHistory* history = CommandHistory::getInstance()) {
        history->addListener(this);
        // Both values start from the history's present maximum; without a history they stay 0.
        m_limitValue = m_appliedLimit = history->getMaxSize();
    }
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(kLimitUndoCheckId, [this] { OnLimitUndoClicked(); });
    m_dialog.onClick(kClearHistoryId, [this] { OnClearHistory(); });
    // Enter and Escape never close the tool window. The window takes Enter
    // before its controls see it, so Enter in the limit field is handed to
    // the field, which confirms a changed text.
    m_dialog.onKey(platform::ui::DialogKey::Enter, [this] {
        platform::ui::EditField* field = limitField();
        // A field that is not null means m_limitBox is set, since limitField reads it, so the next
        // line needs no check of its own.
        if (field && field->hasFocus())
            m_limitBox->PreTranslateKeyDown(platform::ui::EditField::Key::Return);
    });
    m_dialog.onKey(platform::ui::DialogKey::Escape, [] {});
    // Tab moves the focus on only from the limit field; elsewhere the
    // focused control keeps it.
    m_dialog.onTabKey([this] {
        const platform::ui::EditField* field = limitField();
        return field && field->hasFocus();
    });
    m_dialog.onCreateWindow(kLimitEditId, [this](platform::ui::Widget& parent) {
        auto field = std::make_unique<UndoLimitFieldWindow>(parent, kLimitEditId, m_limitBox);
        field->box().window()->setDigitsOnly(true);
        field->box().setOwner([this](const platform::ui::ControlNotification& n) { OnNotify(n); });
        // Making the field window has already set m_limitBox through the slot, so this call finds
        // the new field. One made while no field existed had nothing to write to.
        showLimitField();
        return field;
    });
    m_dialog.onCreateWindow(kLimitSpinId, [this](platform::ui::Widget& parent) {
        return std::make_unique<UndoLimitSpinWindow>(parent, kLimitSpinId, *this);
    });
}

UndoHistoryDialog::~UndoHistoryDialog()
{
    // The history is asked for again rather than kept from the constructor, so one that is gone by
    // now is simply skipped.
    if (CommandHistory* history = CommandHistory::getInstance())
        history->removeListener(this);
}

bool UndoHistoryDialog::Create()
{
    return m_dialog.createModeless();
}

void UndoHistoryDialog::show()
{
    // Changes that came while the window was hidden were only marked, as historyChanged queues no
    // paint then. Painting first brings the lists up to date before they are seen.
    OnPaint();
    m_dialog.show();
}

void UndoHistoryDialog::hide()
{
    m_dialog.hide();
}

platform::ui::EditField* UndoHistoryDialog::limitField() const
{
    return m_limitBox ? m_limitBox->window() : nullptr;
}

void UndoHistoryDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    for (const int list : {kUndoListId, kRedoListId})
        m_dialog.setColumns(list, {{"", platform::ui::toPixels({0, 0, 100, 0}).width}});
    const CommandHistory* history = CommandHistory::getInstance();
    // kUnlimited stands for "no limit", so the box is ticked for any other maximum. A missing
    // history counts as unlimited.
    const bool limited = history && history->getMaxSize() != CommandHistory::kUnlimited;
    m_dialog.setChecked(kLimitUndoCheckId, limited);
    showLimitField();
    // The lists of a window just initialised need filling even if the history has not changed
    // since the last paint.
    m_stale = true;
}

void UndoHistoryDialog::showLimitField()
{
    // An unlimited history shows no number.
    if (m_dialog.isChecked(kLimitUndoCheckId))
        showLimitValue();
    else if (platform::ui::EditField* field = limitField())
        field->setText("");
}

void UndoHistoryDialog::historyChanged()
{
    m_stale = true;
    // The shown window repaints once the burst of changes is over; the token
    // keeps a queued paint from reaching a dialog that is gone.
    if (!m_dialog.shown() || m_paintQueued)
        return;
    // Set before posting, so later changes return above: three changes in a row post one paint.
    m_paintQueued = true;
    // A weak pointer, since a shared one in the queued call would itself keep the token alive and
    // expired() would not turn true.
    std::weak_ptr<bool> alive = m_alive;
    platform::ui::GuiThread::post([this, alive] {
        if (alive.expired())
            return;
        // Cleared before the paint, so a change that arrives from now on can queue another.
        m_paintQueued = false;
        OnPaint();
    });
}

void UndoHistoryDialog::OnPaint()
{
    if (!m_stale)
        return;
    // Cleared before the history is read: a change during the rebuild marks the lists stale again
    // instead of being lost.
    m_stale = false;
    const CommandHistory* history = CommandHistory::getInstance();
    const std::vector<std::string> undo = history ? history->getUndoDescriptions() : std::vector<std::string>{};
    const std::vector<std::string> redo = history ? history->getRedoDescriptions() : std::vector<std::string>{};
    const auto fill = [this](int list, const std::vector<std::string>& entries) {
        m_dialog.deleteAllRows(list);
        // The present row count is the next free index, so entries land at 0, 1, 2 and keep the
        // order the history gave them.
        for (const std::string& entry : entries)
            m_dialog.insertRow(list, static_cast<int>(m_dialog.rows(list).size()), {entry});
    };
    fill(kUndoListId, undo);
    fill(kRedoListId, redo);
    m_dialog.setText(kUndoLabelId, "Undo stack (" + std::to_string(undo.size()) + " items)");
    m_dialog.setText(kRedoLabelId, "Redo stack (" + std::to_string(redo.size()) + " items)");
}

void UndoHistoryDialog::showLimitValue()
{
    if (platform::ui::EditField* field = limitField())
        field->setText(std::to_string(m_limitValue));
}

// False means only that the person declined. With the box unticked or no history there is nothing
// to apply, and that counts as success, so callers undo nothing.
bool UndoHistoryDialog::applyLimit()
{
    if (!m_dialog.isChecked(kLimitUndoCheckId))
        return true;
    CommandHistory* history = CommandHistory::getInstance();
    if (!history)
        return true;
    const std::int64_t entries = history->getNumUndo();
    // With 50 undo entries and a limit of 20 the question names 30 items. A limit equal to the
    // count loses nothing and is set without asking.
    if (m_limitValue < entries) {
        const std::string question = "This will cause " + std::to_string(entries - m_limitValue) +
                                     " items to be deleted from undo stack. Continue?";
        platform::ui::MessageRequest request(m_dialog.title(), question, platform::ui::MessageIcon::Warning,
                                             platform::ui::MessageButtons::YesNo);
        if (platform::ui::messageBox(request) != platform::ui::MessageAnswer::Yes)
            return false;
    }
    // The cast keeps the value, as typing and spinning both hold m_limitValue within
    // 0..kUnlimited.
    history->setMaxSize(static_cast<std::uint32_t>(m_limitValue));
    // Moved on only after the history has the number, so a declined limit is not remembered as
    // applied.
    m_appliedLimit = m_limitValue;
    return true;
}

void UndoHistoryDialog::OnNotify(const platform::ui::ControlNotification& notification)
{
    // Only a confirmed text counts; until then m_limitValue keeps its earlier number.
    if (notification.controlId != kLimitEditId || notification.code != EditBox::kReturnNotification)
        return;
    platform::ui::EditField* field = limitField();
    if (!field)
        return;
    // One whole number the history can hold ("abc" once limited it to 0,
    // "12abc" to 12); any other text is refused naming the field and the
    // text, and the field shows the limit value again.
    const Properties::TypedNumber::Reading typed =
        Properties::TypedNumber::read(Properties::TypedNumber::Type::Whole,
                                      {0.0, static_cast<double>(CommandHistory::kUnlimited)}, kLimitLabel, field->text());
    if (!typed.value) {
        // The field is put right before the message opens, so the number behind it is the one
        // still in force here.
        showLimitValue();
        platform::ui::messageBox(
            platform::ui::MessageRequest(m_dialog.title(), typed.refusal + ".", platform::ui::MessageIcon::Warning));
        return;
    }
    m_limitValue = static_cast<std::int64_t>(*typed.value);
    // A refusal shows the earlier text again; the typed number stays the
    // limit value, as the next spin step starts from it.
    if (!applyLimit())
        field->undo();
}

void UndoHistoryDialog::spinUp(int controlId)
{
    if (controlId != kLimitSpinId)
        return;
    // Steps change the number and the field only; the history waits for spinEnded, so holding the
    // button does not ask at each step. At kUnlimited a further step stays there.
    m_limitValue = std::min<std::int64_t>(m_limitValue + 1, CommandHistory::kUnlimited);
    showLimitValue();
}

void UndoHistoryDialog::spinDown(int controlId)
{
    // The lower end is 0, the same as for typed numbers.
    if (controlId != kLimitSpinId || m_limitValue <= 0)
        return;
    --m_limitValue;
    showLimitValue();
}

void UndoHistoryDialog::spinEnded(int controlId)
{
    if (controlId != kLimitSpinId || applyLimit())
        return;
    // With 50 applied and 50 entries, spinning down to 47 and declining shows 50 again. This
    // differs from OnNotify, where a declined number stays in m_limitValue.
    m_limitValue = m_appliedLimit;
    showLimitValue();
}

void UndoHistoryDialog::OnLimitUndoClicked()
{
    // The click has already changed the box, so this reads the new state. Unticking leaves
    // m_limitValue alone, and ticking again applies that same number.
    if (!m_dialog.isChecked(kLimitUndoCheckId)) {
        if (CommandHistory* history = CommandHistory::getInstance())
            history->setMaxSize(CommandHistory::kUnlimited);
        return;
    }
    // The box had to be ticked for applyLimit to act, so a refusal takes the tick back.
    if (!applyLimit())
        m_dialog.setChecked(kLimitUndoCheckId, false);
}

void UndoHistoryDialog::OnClearHistory()
{
    platform::ui::MessageRequest request(m_dialog.title(), kClearQuestion, platform::ui::MessageIcon::Warning,
                                         platform::ui::MessageButtons::YesNo);
    // No is preset, so confirming the question without choosing does not clear the history.
    request.defaultButton = platform::ui::MessageAnswer::No;
    if (platform::ui::messageBox(request) != platform::ui::MessageAnswer::Yes)
        return;
    if (CommandHistory* history = CommandHistory::getInstance())
        history->clear();
}

platform::ui::Image UndoHistoryDialog::render()
{
    // A queued paint may not have run yet, so the image would otherwise show old rows.
    OnPaint();
    return m_dialog.render();
}
