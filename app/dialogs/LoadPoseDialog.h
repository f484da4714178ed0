#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "runtime/modes/OrvSMode.h"

// "Load Pose": which parts of a loaded pose reach the character, in the
// order the mode's loadPose takes them: the character's translation and
// orientation, then the root's.
class LoadPoseDialog {
public:
    static constexpr int kTemplateId = 583;
    static constexpr int kCharacterTranslationId = 1200;
    static constexpr int kCharacterOrientationId = 1081;
    static constexpr int kRootTranslationId = 1082;
    static constexpr int kRootOrientationId = 1083;

    LoadPoseDialog();

    // Runs modally; the flags hold the boxes after OK (all set before).
    int DoModal();
    const PoseLoadOptions& getOptions() const { return m_options; }

    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // The window as it would be shown after its initialisation.
    platform::ui::Image render();

private:
    void OnInitDialog();
    void OnOK();

    platform::ui::TemplateDialog m_dialog;
    PoseLoadOptions m_options;
};
