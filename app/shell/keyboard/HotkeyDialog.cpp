/*
 * Runs a modal dialog that edits the keyboard profiles held by a KeyMappingManager. Handlers wired
 * in the constructor change the manager's live profiles directly, then refill the lists from it,
 * so the lists are copies and the manager is the source. The profile list exists twice, as rows
 * and a selection in the template dialog and as an icon view in the window, and the first must be
 * set before it is copied to the second. F2 and double-clicks arrive through the window's input
 * pre-translator, Enter and Escape through the dialog's key handlers. The profiles file is written
 * only on OK.
 */
#include "app/shell/keyboard/HotkeyDialog.h"

#include "app/controls/BitmapResources.h"
#include "app/controls/ProgramIcons.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/keyboard/KeyMappingManager.h"
#include "app/shell/keyboard/HotkeyEditDialog.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/StringUtils.h"
#include "fileio/IOVocabulary.h"
#include "runtime/PreferencesLocation.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/keys/InputPreTranslator.h"
#include "platform/ui/lists/IconListView.h"

#include <algorithm>
#include <memory>
#include <utility>

using platform::ui::DialogControlKind;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

constexpr const char* kHotkeyInvalidMessage = "Shortcut is not a valid Windows shortcut";
constexpr const char* kHotkeyDuplicateStart = "Shortcut already exists for the ";
constexpr const char* kHotkeyDuplicateEnd = " command.\nPlease change this one first.";
constexpr const char* kHotkeyProfileExistsStart = "A hotkey profile called ";
constexpr const char* kHotkeyProfileExistsEnd = " already exists!";
constexpr const char* kHotkeyCantDeleteStart = "Can't delete ";
constexpr const char* kHotkeyCantDeleteEnd = " profile.";
// Starts the edit of the selected profile's label.
constexpr int kHotkeyRenameKey = VirtualKeys::kF1 + 1;
// The binding list's cells for a set modifier.
constexpr const char* kHotkeyCtrlCell = "Ctrl";
constexpr const char* kHotkeyAltCell = "Alt";
constexpr const char* kHotkeyShiftCell = "Shift";

void showHotkeyMessage(const std::string& text)
{
    platform::ui::messageBox({kApplicationTitle, text});
}

// The profile list as the dialog's window shows it (an icon view), with
// the dialog's first look at the input of its window.
class HotkeyProfileListWindow : public platform::ui::DialogWindowControl {
public:
    // The callbacks hold the owner by reference, so the dialog object has to outlive this control.
    HotkeyProfileListWindow(platform::ui::Widget& parent, HotkeyDialog& owner)
        : m_list(parent),
          m_preTranslator(parent, [&owner](const platform::ui::InputPreTranslator::Message& message) {
              // A message of any other kind is handed on as a key press.
              if (message.kind == platform::ui::InputPreTranslator::Message::Kind::LeftDoubleClick)
                  return owner.PreTranslateDoubleClick();
              return owner.PreTranslateKeyDown(message.virtualKey);
          })
    {
        const BitmapResources icons(ProgramIcons::defaultFolder());
        std::vector<platform::ui::Image> images;
        // The images are loaded in the order of kProfileIconIds, so an image index in
        // m_profileImages is a position in that array. Reordering the ids changes which icon a
        // profile gets.
        for (unsigned id : HotkeyDialog::kProfileIconIds)
            images.push_back(icons.load(id));
        m_list.setImages(images);
        // A selection in the window is passed to the dialog's own list, whose selection handler
        // fills the bindings. A negative row means nothing is selected and is dropped, so the
        // dialog keeps its last choice.
        m_list.onSelectionChange([this, &owner] {
            const int row = m_list.selectedRow();
            if (row >= 0)
                owner.dialog().choose(HotkeyDialog::kProfileListId, row);
        });
        m_list.onBeginLabelEdit([&owner](int) { owner.onBeginLabelEdit(); });
        m_list.onEndLabelEdit([&owner](const platform::ui::IconListView::LabelEdit& edit) {
            owner.onEndLabelEdit(edit.oldText, edit.newText, edit.cancelled);
            // The refilled list shows what the profiles are called now.
            return false;
        });
    }

    platform::ui::Widget& widget() override { return m_list; }

private:
    // Members are destroyed in reverse order, so the pre-translator goes before the list does.
    platform::ui::IconListView m_list;
    platform::ui::InputPreTranslator m_preTranslator;
};

// Gives null when there is no shown control or it is not an icon view, so callers test the result
// before using it.
platform::ui::IconListView* shownProfileList(platform::ui::TemplateDialog& dialog)
{
    return dynamic_cast<platform::ui::IconListView*>(dialog.shownControl(HotkeyDialog::kProfileListId));
}

} // namespace

const platform::ui::DialogTemplate& HotkeyDialog::dialogTemplate()
{
    // Built on the first call and kept, so the returned reference stays valid. Rectangles are
    // left, top, width and height with a margin of 7: the lists end at 7 + 289 = 296, as does OK
    // at 246 + 50, in a width of 303.
    static const platform::ui::DialogTemplate kDialog = [] {
        platform::ui::DialogTemplate made{kDialogId, kTitle, 303, 310, {}};
        made.controls.push_back({DialogControlKind::Label, platform::ui::kDialogIdStatic, "Profiles:", {7, 7, 120, 8}});
        // A window control has no content of its own here; the create-window handler set in the
        // constructor supplies it.
        made.controls.push_back({DialogControlKind::Window, kProfileListId, "", {7, 18, 289, 84}});
        made.controls.push_back(
            {DialogControlKind::Label, platform::ui::kDialogIdStatic, "Hotkeys:", {7, 108, 120, 8}});
        platform::ui::DialogControlTemplate bindings{DialogControlKind::ListView, kBindingListId, "", {7, 119, 289, 160}};
        // selectedBindingRow reads just the first selected row, which relies on there being at
        // most one.
        bindings.singleSelection = true;
        made.controls.push_back(bindings);
        made.controls.push_back({DialogControlKind::Button, kEditHotkeyId, "Edit Hotkey...", {7, 287, 70, 14}});
        made.controls.push_back({DialogControlKind::Button, kAddProfileId, "Add Profile", {84, 287, 60, 14}});
        made.controls.push_back({DialogControlKind::Button, kDeleteProfileId, "Delete Profile", {151, 287, 60, 14}});
        made.controls.push_back({DialogControlKind::Button, platform::ui::kDialogIdOk, "OK", {246, 287, 50, 14}, true});
        return made;
    }();
    return kDialog;
}

// The manager is not owned; it must be non-null and outlive the dialog. The handlers below capture
// this, so the object must stay where it was built.
HotkeyDialog::HotkeyDialog(KeyMappingManager* manager, std::string profilesFile)
    : m_manager(manager),
      m_profilesFile(std::move(profilesFile)),
      m_dialog(dialogTemplate()),
      m_displayedProfileName(KeyMappingManager::kStandardProfileName)
{
    if (m_profilesFile.empty())
        m_profilesFile = FileProject::getInstance().getImportPath(KeyMappingManager::kProfilesFileType,
                                                                  KeyMappingManager::kProfilesFileName);
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
    m_dialog.onClick(kAddProfileId, [this] { onAddProfile(); });
    m_dialog.onClick(kDeleteProfileId, [this] { onDeleteProfile(); });
    m_dialog.onClick(kEditHotkeyId, [this] { onEditHotkey(); });
    // A new binding row affects only the buttons, while a new profile replaces all the binding
    // rows.
    m_dialog.onSelectionChange(kBindingListId, [this] { exchangeButtonState(); });
    m_dialog.onSelectionChange(kProfileListId, [this] { fillBindingList(m_dialog.selectedText(kProfileListId)); });
    m_dialog.onKey(platform::ui::DialogKey::Enter, [this] { pressEnter(); });
    m_dialog.onKey(platform::ui::DialogKey::Escape, [this] { pressEscape(); });
    // The window may be created after the rows were filled, so it starts from the stored rows,
    // images and selection. Later changes reach it through showProfileList.
    m_dialog.onCreateWindow(kProfileListId, [this](platform::ui::Widget& parent) {
        auto shown = std::make_unique<HotkeyProfileListWindow>(parent, *this);
        auto& list = static_cast<platform::ui::IconListView&>(shown->widget());
        std::vector<platform::ui::IconListView::Item> items;
        // m_profileRows and m_profileImages run in parallel: one image index for each name, always
        // added together.
        for (std::size_t row = 0; row < m_profileRows.size(); ++row)
            items.push_back({m_profileRows[row], m_profileImages[row]});
        list.setItems(items);
        list.setSelectedRow(m_dialog.selection(kProfileListId));
        return shown;
    });
}

int HotkeyDialog::DoModal()
{
    return m_dialog.run();
}

void HotkeyDialog::setEditDialogRunner(EditDialogRunner runner)
{
    m_editRunner = std::move(runner);
}

void HotkeyDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    // Adding half the divisor rounds the unit to the nearest pixel. A list 433 wide gives (433 +
    // 10) / 20 = 22, so the columns are 154, 44, 44, 44 and 154 wide.
    const int unit = (m_dialog.clientWidth(kBindingListId) + kBindingColumnUnitsPerList / 2) /
                     kBindingColumnUnitsPerList;
    std::vector<platform::ui::DialogListColumn> columns;
    for (std::size_t i = 0; i < kBindingColumns.size(); ++i)
        columns.push_back({kBindingColumns[i], kBindingColumnUnits[i] * unit});
    m_dialog.setColumns(kBindingListId, columns);
    const std::string& current = m_manager->getCurrentProfileName();
    fillProfileList(current);
    // Renaming the current profile leaves the manager's current name behind
    // until the next OK; the list's selection is shown then.
    if (m_manager->getProfiles().find(current))
        fillBindingList(current);
}

void HotkeyDialog::fillProfileList(const std::string& nameToSelect)
{
    m_profileRows.clear();
    m_profileImages.clear();
    const KeyMappingManager::Profiles& profiles = m_manager->getProfiles();
    // These two names lead the list in this order, each only if the profile exists; the loop after
    // this one skips them so they are not listed twice.
    for (const char* standard : {KeyMappingManager::kStandardProfileName, kUserDefinedProfileName}) {
        if (profiles.find(standard)) {
            m_profileRows.push_back(standard);
            m_profileImages.push_back(kStandardProfileImage);
        }
    }
    for (const auto& entry : profiles) {
        const std::string& name = entry.first;
        if (name == KeyMappingManager::kStandardProfileName || name == kUserDefinedProfileName)
            continue;
        // The first application name contained in the profile's name wins, so the order of
        // kProfileApplications decides when a name contains several.
        const auto& applications = IOVocabulary::kProfileApplications;
        const auto found = std::find_if(applications.begin(), applications.end(), [&name](const char* application) {
            return containsSubstring(name, application);
        });
        // A profile of no application's name (every profile Add Profile
        // makes) is listed too, with the program's icon: hidden, it could be
        // neither renamed, edited nor deleted, yet would be saved.
        m_profileRows.push_back(name);
        // Image 0 is the program's, so applications start at 1: a match at position 2 gives image
        // 3, which is icon 520. Each application therefore needs its own entry in kProfileIconIds
        // after the first.
        m_profileImages.push_back(found == applications.end()
                                      ? kStandardProfileImage
                                      : kStandardProfileImage + 1 + static_cast<int>(found - applications.begin()));
    }
    const auto chosen = std::find(m_profileRows.begin(), m_profileRows.end(), nameToSelect);
    // Row 0 is also the result for an empty list, which is why the bindings are filled only after
    // a test for rows.
    const int row = chosen == m_profileRows.end() ? 0 : static_cast<int>(chosen - m_profileRows.begin());
    m_dialog.setItems(kProfileListId, m_profileRows);
    m_dialog.setSelection(kProfileListId, row);
    showProfileList();
    // The list tells of its new selection, which shows that profile.
    if (!m_profileRows.empty())
        fillBindingList(m_profileRows[static_cast<std::size_t>(row)]);
}

// Does nothing while there is no window; the create-window handler then builds the same items from
// the same vectors.
void HotkeyDialog::showProfileList()
{
    platform::ui::IconListView* shown = shownProfileList(m_dialog);
    if (!shown)
        return;
    std::vector<platform::ui::IconListView::Item> items;
    for (std::size_t row = 0; row < m_profileRows.size(); ++row)
        items.push_back({m_profileRows[row], m_profileImages[row]});
    shown->setItems(items);
    shown->setSelectedRow(m_dialog.selection(kProfileListId));
}

void HotkeyDialog::fillBindingList(const std::string& profileName)
{
    m_displayedProfileName = profileName;
    exchangeButtonState();
    // Read before the rows are deleted, so the same row is selected again after an edit: row 5
    // stays row 5. With no selection, -1 becomes 0.
    const int remembered = std::max(0, selectedBindingRow());
    // Fetched before the old rows are deleted, so a name without a profile throws while they are
    // still in place.
    const KeyMapping& profile = m_manager->getProfile(profileName);
    m_dialog.deleteAllRows(kBindingListId);
    int row = 0;
    for (const KeyPressInfo& binding : profile.getBindings()) {
        // The first cell must stay the command's name, since exchangeButtonState and onEditHotkey
        // find the command by that text. A binding without a command gets an empty cell.
        m_dialog.insertRow(kBindingListId, row++,
                           {binding.command ? *binding.command : std::string(), binding.ctrl ? kHotkeyCtrlCell : "",
                            binding.alt ? kHotkeyAltCell : "", binding.shift ? kHotkeyShiftCell : "", binding.key});
    }
    m_dialog.setRowSelected(kBindingListId, remembered, true);
    // The button state depends on the selected row's command, so it is worked out again now that
    // rows and selection are new.
    exchangeButtonState();
}

int HotkeyDialog::selectedBindingRow() const
{
    const std::vector<int> selected = m_dialog.selectedRows(kBindingListId);
    return selected.empty() ? -1 : selected.front();
}

std::string HotkeyDialog::selectedProfileName() const
{
    return m_dialog.selectedText(kProfileListId);
}

void HotkeyDialog::exchangeButtonState()
{
    const int row = selectedBindingRow();
    bool enabled = false;
    // The row test comes first because the row indexes the list below. Bindings of the standard
    // profile cannot be edited, whatever the command.
    if (row >= 0 && m_displayedProfileName != KeyMappingManager::kStandardProfileName) {
        const std::string command = m_dialog.rows(kBindingListId)[static_cast<std::size_t>(row)].front();
        enabled = KeyMappingManager::isRemappable(command);
    }
    m_dialog.setEnabled(kEditHotkeyId, enabled);
    // The standard profile is never removed.
    m_dialog.setEnabled(kDeleteProfileId, m_displayedProfileName != KeyMappingManager::kStandardProfileName);
}

void HotkeyDialog::onEditHotkey()
{
    const int row = selectedBindingRow();
    if (row < 0)
        return;
    // The row holds only text, so it is turned back into the command's pointer. That pointer, not
    // a copy of the name, is what bindings are stored and compared by below.
    const std::string* command =
        KeyMappingManager::findCommand(m_dialog.rows(kBindingListId)[static_cast<std::size_t>(row)].front());
    if (!command)
        return;
    const std::string profileName = selectedProfileName();
    KeyMapping& profile = m_manager->getProfile(profileName);
    HotkeyEditDialog edit;
    edit.prepare(*command, profile.getBinding(command), profileName);
    // Both ways return the id of the ending button, and only OK changes the binding.
    const int answer = m_editRunner ? m_editRunner(edit) : edit.DoModal();
    if (answer == platform::ui::kDialogIdOk) {
        const KeyPressInfo& captured = edit.result();
        switch (m_manager->setBinding(profileName, command, captured)) {
        case KeyMapping::kBindingInvalid:
            showHotkeyMessage(kHotkeyInvalidMessage);
            break;
        case KeyMapping::kBindingNotUnique: {
            const auto& bindings = profile.getBindings();
            // Looks for the command that already has the captured keys, leaving out the one being
            // edited, so the message can name it. The name stays empty if none is found.
            const auto other = std::find_if(bindings.begin(), bindings.end(), [&](const KeyPressInfo& binding) {
                return binding.command != command && binding.sameKeyPress(captured);
            });
            const std::string otherName = other != bindings.end() && other->command ? *other->command : std::string();
            showHotkeyMessage(kHotkeyDuplicateStart + otherName + kHotkeyDuplicateEnd);
            break;
        }
        default:
            break;
        }
    }
    // Runs after every answer, cancel and refusal included, so the rows match what the profile now
    // holds.
    fillBindingList(profileName);
}

void HotkeyDialog::onBeginLabelEdit()
{
    // While this is set, Enter and Escape act on the label instead of closing the dialog.
    m_editingLabel = true;
}

void HotkeyDialog::onEndLabelEdit(const std::string& oldText, const std::string& newText, bool cancelled)
{
    m_editingLabel = false;
    // A refused rename says nothing: the list shows the names as they are.
    if (!cancelled)
        m_manager->renameProfile(oldText, newText);
    // After a refused rename the new text is still the name looked for: if another profile has it,
    // that one is selected, otherwise row 0.
    fillProfileList(cancelled ? oldText : newText);
}

void HotkeyDialog::onAddProfile()
{
    std::string name = kNewProfileName;
    // The name is adjusted in place, so creation, message and selection below all use the same
    // one.
    m_manager->makeUniqueProfileName(name);
    if (!m_manager->createProfile(name, KeyMappingManager::kStandardProfileName))
        showHotkeyMessage(kHotkeyProfileExistsStart + name + kHotkeyProfileExistsEnd);
    fillProfileList(name);
}

void HotkeyDialog::onDeleteProfile()
{
    const std::string name = selectedProfileName();
    if (!m_manager->removeProfile(name)) {
        showHotkeyMessage(kHotkeyCantDeleteStart + name + kHotkeyCantDeleteEnd);
        return;
    }
    // The deleted name can no longer be selected, so the manager's current profile is, or row 0 if
    // that is not listed.
    fillProfileList(m_manager->getCurrentProfileName());
}

bool HotkeyDialog::PreTranslateDoubleClick()
{
    // The button's state is the gate, so a double-click can edit only what the button could. The
    // click counts as taken even when the button is disabled.
    if (m_dialog.isEnabled(kEditHotkeyId))
        onEditHotkey();
    return true;
}

bool HotkeyDialog::PreTranslateKeyDown(int virtualKey)
{
    // Other keys are left for the usual handling.
    if (virtualKey != kHotkeyRenameKey)
        return false;
    if (platform::ui::IconListView* shown = shownProfileList(m_dialog))
        shown->editLabel(m_dialog.selection(kProfileListId));
    return true;
}

void HotkeyDialog::pressEnter()
{
    if (m_editingLabel) {
        // Ends the edit and keeps the text. The flag is cleared by onEndLabelEdit, not here, so a
        // following Enter reaches OK.
        if (platform::ui::IconListView* shown = shownProfileList(m_dialog))
            shown->endLabelEdit(false);
        return;
    }
    m_dialog.click(platform::ui::kDialogIdOk);
}

void HotkeyDialog::pressEscape()
{
    if (m_editingLabel) {
        // Passing true cancels the edit, so the label goes back to its old name and the dialog
        // stays open.
        if (platform::ui::IconListView* shown = shownProfileList(m_dialog))
            shown->endLabelEdit(true);
        return;
    }
    // The edits stay in the live profiles; nothing is written.
    m_dialog.end(platform::ui::kDialogIdCancel);
}

void HotkeyDialog::OnOK()
{
    // Comes before the save, so the manager is already on the chosen profile when it writes.
    m_manager->setProfile(selectedProfileName());
    try {
        m_manager->save(PreferencesLocation::forWriting(m_profilesFile));
    } catch (const QXException& error) {
        // The profiles stay as edited: reading back a file that was not
        // written would lose them.
        showHotkeyMessage(error.what());
        m_dialog.end(platform::ui::kDialogIdOk);
        return;
    }
    // Reached only after a successful save, because the profiles are then replaced by what the
    // file holds.
    m_manager->reset();
    try {
        m_manager->load(PreferencesLocation::forReading(m_profilesFile));
    } catch (const QXException& error) {
        // A failed read is reported, and the dialog still closes with the OK id.
        showHotkeyMessage(error.what());
    }
    m_dialog.end(platform::ui::kDialogIdOk);
}
