#pragma once

#include "platform/ui/dialogs/TemplateDialog.h"

#include <array>
#include <string>

class VersionControlManager;

// Edits the four stored actions of revision control. OK writes them back;
// Cancel leaves the preferences as they were.
class VersionControlSettingsDialog {
public:
    // The entries of each list, by action (Never, Ask, Always). Some end in
    // a blank and some do not: the texts are kept as they are.
    static constexpr std::array<const char*, 3> kOnOpenEntries{
        "NEVER check out...", "ASK before checking out...", "ALWAYS check out..."};
    static constexpr std::array<const char*, 3> kOnSaveEntries{
        "NEVER check in... ", "ASK before checking in...", "ALWAYS check in... "};
    static constexpr std::array<const char*, 3> kOnSaveNewEntries{
        "NEVER add to database...", "ASK before adding to database...", "ALWAYS add to database..."};
    static constexpr std::array<const char*, 3> kOnCloseEntries{
        "NEVER check in...", "ASK before checking in...", "ALWAYS check in..."};

    explicit VersionControlSettingsDialog(VersionControlManager& manager);

    // Runs the dialog modally; returns the id of the button that ended it.
    int DoModal();

    void OnInitDialog();
    void OnOK();

    platform::ui::TemplateDialog& dialog() { return m_dialog; }

private:
    VersionControlManager& m_manager;
    platform::ui::TemplateDialog m_dialog;
};
