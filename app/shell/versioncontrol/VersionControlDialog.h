#pragma once

#include "platform/ui/dialogs/TemplateDialog.h"

class VersionControlObserver;

// Chooses the version-control system among the available ones. The choice
// is written to the preferences as soon as it is made; OK only closes.
class VersionControlDialog {
public:
    static constexpr const char* kNoSystemEntry = "None";

    explicit VersionControlDialog(VersionControlObserver& observer);

    // Runs the dialog modally; returns the id of the button that ended it.
    int DoModal();

    // The handlers, as the dialog calls them.
    void OnInitDialog();
    void OnSelchangeSystem();
    void OnSettings();

    platform::ui::TemplateDialog& dialog() { return m_dialog; }

private:
    VersionControlObserver& m_observer;
    platform::ui::TemplateDialog m_dialog;
};
