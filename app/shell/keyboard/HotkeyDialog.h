#pragma once

#include "platform/ui/dialogs/TemplateDialog.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class HotkeyEditDialog;
class KeyMappingManager;

// "Keyboard Options": the keyboard profiles by application, with their
// icons, and the bindings of the profile shown. "Add Profile" adds a copy of
// the standard profile, "Delete Profile" removes the one shown; a profile
// is renamed by editing its label; a binding is changed one at a time in
// "Edit Hotkey".
// OK makes the chosen profile current, writes the profiles file and reads
// it back; Escape closes it and keeps the edits in memory only.
class HotkeyDialog {
public:
    static constexpr int kDialogId = 518;
    static constexpr int kProfileListId = 1075;
    static constexpr int kBindingListId = 1139;
    static constexpr int kEditHotkeyId = 1140;
    static constexpr int kAddProfileId = 1137;
    static constexpr int kDeleteProfileId = 1089;
    static constexpr const char* kTitle = "Keyboard Options";
    static constexpr const char* kUserDefinedProfileName = "kestrova User-Defined";
    static constexpr const char* kNewProfileName = "New Profile";
    // The binding list's columns and their widths in twentieths of the
    // list's width.
    static constexpr std::array<const char*, 5> kBindingColumns = {"Command", "Ctrl", "Alt", "Shift", "Key"};
    static constexpr std::array<int, 5> kBindingColumnUnits = {7, 2, 2, 2, 7};
    static constexpr int kBindingColumnUnitsPerList = 20;
    // The icons of the profile list by image index: the program's, then
    // one per application name (IOVocabulary::kProfileApplications).
    static constexpr std::array<unsigned, 6> kProfileIconIds = {252, 519, 522, 520, 521, 524};
    static constexpr int kStandardProfileImage = 0;

    static const platform::ui::DialogTemplate& dialogTemplate();

    // Runs the "Edit Hotkey" dialog that onEditHotkey prepared; returns the
    // id of the button that ended it.
    using EditDialogRunner = std::function<int(HotkeyEditDialog& dialog)>;

    // The profiles file is the file project's "KeyboardProfile" /
    // "defaultKeyMapping" unless one is given.
    explicit HotkeyDialog(KeyMappingManager* manager, std::string profilesFile = std::string());

    // Runs the dialog modally; returns the id of the button that ended it.
    int DoModal();
    // In place of the modal "Edit Hotkey" (an empty runner restores it).
    void setEditDialogRunner(EditDialogRunner runner);

    void OnInitDialog();
    void OnOK();
    // The profiles, standard ones first, then the others by name, each
    // with the icon of the first application name it contains (the
    // program's for none); selects the row of that name (row 0 when none)
    // and shows its bindings.
    void fillProfileList(const std::string& nameToSelect);
    // Throws NotFoundException for a profile that does not exist.
    void fillBindingList(const std::string& profileName);
    void onEditHotkey();
    // A profile label edit began, or ended (cancelled, or with the new text).
    void onBeginLabelEdit();
    void onEndLabelEdit(const std::string& oldText, const std::string& newText, bool cancelled);
    void onAddProfile();
    void onDeleteProfile();
    // The binding list's selection into "Edit Hotkey..."'s state, and the
    // profile shown into "Delete Profile"'s.
    void exchangeButtonState();

    // The dialog's first look at input in its window: a left double-click,
    // or a key; true when it took it.
    bool PreTranslateDoubleClick();
    bool PreTranslateKeyDown(int virtualKey);

    // The profile list as shown: names and image indexes, row by row.
    const std::vector<std::string>& profileRows() const { return m_profileRows; }
    const std::vector<int>& profileImages() const { return m_profileImages; }
    const std::string& displayedProfileName() const { return m_displayedProfileName; }
    const std::string& profilesFile() const { return m_profilesFile; }
    bool editingProfileLabel() const { return m_editingLabel; }

    platform::ui::TemplateDialog& dialog() { return m_dialog; }

private:
    void showProfileList();
    void pressEnter();
    void pressEscape();
    std::string selectedProfileName() const;
    int selectedBindingRow() const;

    KeyMappingManager* m_manager;
    std::string m_profilesFile;
    platform::ui::TemplateDialog m_dialog;
    std::string m_displayedProfileName;
    std::vector<std::string> m_profileRows;
    std::vector<int> m_profileImages;
    bool m_editingLabel = false;
    EditDialogRunner m_editRunner;
};
