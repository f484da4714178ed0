/*
 * Lets the person tick which parts of a pose to load and hands the ticks over as options. The
 * constructor ties the window's start and its OK button to OnInitDialog() and OnOK(). Only OnOK()
 * writes the options, so callers should check the result of DoModal() before using them.
 */
#include "app/dialogs/LoadPoseDialog.h"

#include "app/controls/ProgramIcons.h"

namespace {

platform::ui::DialogTemplate loadPoseDialogTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdCancel;
    using platform::ui::kDialogIdOk;
    using platform::ui::kDialogIdStatic;
    using L = LoadPoseDialog;
    // Both groups use the same captions, so the ids alone tell the character's boxes from the
    // root's.
    return {L::kTemplateId,
            "Load Pose",
            129,
            138,
            {{DialogControlKind::GroupBox, kDialogIdStatic, "Character", {7, 7, 115, 46}},
             {DialogControlKind::CheckBox, L::kCharacterTranslationId, "Use Translation", {16, 20, 96, 10}},
             {DialogControlKind::CheckBox, L::kCharacterOrientationId, "Use Orientation", {16, 35, 96, 10}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Root", {7, 60, 115, 46}},
             {DialogControlKind::CheckBox, L::kRootTranslationId, "Use Translation", {16, 73, 96, 10}},
             {DialogControlKind::CheckBox, L::kRootOrientationId, "Use Orientation", {16, 88, 96, 10}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {7, 117, 50, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {72, 117, 50, 14}}}};
}

} // namespace

LoadPoseDialog::LoadPoseDialog() : m_dialog(loadPoseDialogTemplate())
{
    // The callbacks hold this, so the object must stay at its address while the dialog can call
    // them.
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
}

int LoadPoseDialog::DoModal()
{
    return m_dialog.run();
}

void LoadPoseDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    // Runs at each opening, so ticks from an earlier run are not carried over.
    for (const int box : {kCharacterTranslationId, kCharacterOrientationId, kRootTranslationId, kRootOrientationId})
        m_dialog.setChecked(box, true);
}

void LoadPoseDialog::OnOK()
{
    // The boxes are read before end() is called, while the dialog is still open.
    m_options.characterTranslation = m_dialog.isChecked(kCharacterTranslationId);
    m_options.characterOrientation = m_dialog.isChecked(kCharacterOrientationId);
    m_options.rootTranslation = m_dialog.isChecked(kRootTranslationId);
    m_options.rootOrientation = m_dialog.isChecked(kRootOrientationId);
    m_dialog.end(platform::ui::kDialogIdOk);
}

platform::ui::Image LoadPoseDialog::render()
{
    // Initialising here ticks all four boxes again, whatever they held before.
    OnInitDialog();
    return m_dialog.render();
}
