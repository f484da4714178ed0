#pragma once

#include "platform/ui/dialogs/TemplateDialog.h"

// Tells that the opened scene was saved on another processor type, whose
// simulation may differ. OK takes the check box's answer; Escape keeps the
// answer the dialog started with.
class ProcessorWarningDialog {
public:
    static constexpr const char* kTitle = "Processor Warning";
    // Two blanks after the first sentence, as the text has always had.
    static constexpr const char* kWarningText = "This scene was last saved on a different processor type.  There may "
                                                "be differences in simulation output.";
    static constexpr const char* kDoNotShowAgainText = "Do not show again";

    ProcessorWarningDialog();

    // Runs the dialog modally; the id of the button that ended it.
    int DoModal();
    void OnOK();

    // Whether the warning is to come again: true until OK with the box
    // ticked.
    bool getShowAgain() const { return m_showAgain; }

    platform::ui::TemplateDialog& dialog() { return m_dialog; }

private:
    platform::ui::TemplateDialog m_dialog;
    bool m_showAgain = true;
};
