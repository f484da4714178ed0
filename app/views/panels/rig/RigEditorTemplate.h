#pragma once

#include "app/views/panels/rig/RigEditor.h"
#include "platform/ui/dialogs/DialogTemplate.h"

// The rig editor's template (830) in dialog units: both tabs' controls side
// by side, connections on the left and strengths on the right, the tab
// control behind them; the pane lays out the tab it shows
// (`RigEditorLayout`).
class RigEditorTemplate {
public:
    // The buttons the editor draws in the scheme's button colours.
    static constexpr int kColourButtonIds[] = {RigEditor::kAddGroupId,    RigEditor::kCopyGroupId,
                                               RigEditor::kDeleteGroupsId, RigEditor::kRenameGroupId,
                                               RigEditor::kConnectId,      RigEditor::kDisconnectId,
                                               RigEditor::kSaveGroupsId};

    static platform::ui::DialogTemplate make();
    // The template's entry of that control; null for an id it lacks.
    static const platform::ui::DialogControlTemplate* control(const platform::ui::DialogTemplate& made,
                                                              int controlId);
};
