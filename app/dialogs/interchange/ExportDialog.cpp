/*
 * Shows the export options of a file format and puts the user's choices into m_options. The
 * constructor ties the template's controls to handlers, OnInitDialog fills and enables them from
 * what QXFileIO offers, and OnOK checks the typed values before it stores them. The transfer box,
 * the template box and the template browser store their choices in m_options at once, so OnOK does
 * not store these again. The reference character picked by browsing waits in m_referencePath and
 * m_referenceName, from which the reference controls are refilled.
 */
#include "app/dialogs/interchange/ExportDialog.h"

#include "app/controls/ProgramIcons.h"
#include "app/controls/PanelLook.h"
#include "app/dialogs/interchange/DialogNumber.h"
#include "app/dialogs/interchange/MadeTextEdit.h"
#include "app/dialogs/interchange/ReferenceCharacterChoice.h"
#include "base/core/util/StringUtils.h"
#include "fileio/IOVocabulary.h"
#include "fileio/QXFileIO.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Font.h"
#include "platform/ui/Widget.h"
#include "platform/ui/editing/EditorControls.h"
#include "platform/ui/editing/TextEditField.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {


// Rectangles are left, top, width and height. The right-hand groups start at 184 and are 181 wide,
// so they end at 365, which leaves a margin of 7 in the width of 372. Controls of kind Window are
// placeholders, whose widgets come from the factories registered in the constructor.
platform::ui::DialogTemplate exportDialogTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdCancel;
    using platform::ui::kDialogIdOk;
    using platform::ui::kDialogIdStatic;
    using E = ExportDialog;
    platform::ui::DialogControlTemplate startFrame{DialogControlKind::Edit, E::kStartFrameEditId, "", {246, 34, 50, 12}};
    // Limits what can be typed but not how large it is: 9999999999 is all digits and still beyond
    // an int, so OnOK checks the range.
    startFrame.digitsOnly = true;
    platform::ui::DialogControlTemplate endFrame{DialogControlKind::Edit, E::kEndFrameEditId, "", {246, 50, 50, 12}};
    endFrame.digitsOnly = true;
    // The frame-rate edit and list share one place; the dialog shows one.
    return {E::kTemplateId,
            "Export Options",
            372,
            262,
            {{DialogControlKind::Label, E::kFileLabelId, "", {7, 7, 358, 10}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Size and Orientation", {7, 20, 170, 92}},
             {DialogControlKind::Label, kDialogIdStatic, "Linear Units:", {14, 34, 56, 8}},
             {DialogControlKind::DropDownList, E::kLinearUnitsId, "", {74, 32, 96, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Angular Units:", {14, 50, 58, 8}},
             {DialogControlKind::DropDownList, E::kAngularUnitsId, "", {74, 48, 96, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Scale:", {14, 66, 56, 8}},
             {DialogControlKind::Edit, E::kScaleEditId, "", {74, 64, 96, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Space:", {14, 82, 56, 8}},
             {DialogControlKind::DropDownList, E::kSpaceListId, "", {74, 80, 96, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Orientation:", {14, 98, 56, 8}},
             {DialogControlKind::DropDownList, E::kOrientationListId, "", {74, 96, 96, 12}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Animation", {184, 20, 181, 64}},
             {DialogControlKind::Label, kDialogIdStatic, std::string(E::kStartFrameBox) + ":", {191, 36, 52, 8}},
             startFrame,
             {DialogControlKind::Label, kDialogIdStatic, std::string(E::kEndFrameBox) + ":", {191, 52, 52, 8}},
             endFrame,
             {DialogControlKind::Label, kDialogIdStatic, "Frame Rate:", {191, 68, 52, 8}},
             {DialogControlKind::Window, E::kFrameRateEditId, "", {246, 66, 50, 12}},
             {DialogControlKind::DropDownList, E::kFrameRateListId, "", {246, 66, 50, 12}},
             {DialogControlKind::Label, E::kFrameRateNoteId, "", {300, 68, 60, 8}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "General", {184, 88, 181, 52}},
             {DialogControlKind::CheckBox, E::kCleanupBoxId, "Cleanup animation curves", {191, 100, 168, 10}},
             {DialogControlKind::CheckBox, E::kEnvironmentBoxId, "Export Environment character", {191, 112, 168, 10}},
             {DialogControlKind::CheckBox, E::kAsciiBoxId, "Export as ASCII file", {191, 124, 168, 10}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Password", {7, 116, 170, 60}},
             {DialogControlKind::CheckBox, E::kPasswordBoxId, "Password protect file", {14, 128, 156, 10}},
             {DialogControlKind::Label, kDialogIdStatic, "Password:", {14, 144, 60, 8}},
             {DialogControlKind::Window, E::kPasswordEditId, "", {84, 142, 86, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Check Password:", {14, 160, 69, 8}},
             {DialogControlKind::Window, E::kCheckPasswordEditId, "", {84, 158, 86, 12}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Auto Motion Transfer", {184, 144, 181, 86}},
             {DialogControlKind::CheckBox, E::kTransferBoxId, "Transfer to reference character:", {191, 156, 168, 10}},
             {DialogControlKind::Edit, E::kReferenceEditId, "", {191, 169, 116, 12}},
             {DialogControlKind::Button, E::kReferenceBrowseId, "Browse...", {311, 168, 48, 14}},
             {DialogControlKind::Label, kDialogIdStatic, "Reference character settings:", {191, 185, 168, 8}},
             {DialogControlKind::Label, kDialogIdStatic, "Accuracy:", {191, 197, 40, 8}},
             {DialogControlKind::DropDownList, E::kAccuracyListId, "", {232, 195, 127, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Rig Type:", {191, 213, 38, 8}},
             {DialogControlKind::DropDownList, E::kRigTypeListId, "", {232, 211, 46, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Rig Group:", {281, 213, 44, 8}},
             {DialogControlKind::DropDownList, E::kRigGroupListId, "", {326, 211, 33, 12}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Create File From Template", {7, 180, 170, 50}},
             {DialogControlKind::CheckBox, E::kTemplateBoxId, "Use template file:", {14, 192, 156, 10}},
             {DialogControlKind::Edit, E::kTemplateEditId, "", {14, 206, 104, 12}},
             {DialogControlKind::Button, E::kTemplateBrowseId, "Browse...", {122, 205, 48, 14}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {254, 240, 50, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {315, 240, 50, 14}}}};
}


// A rate of the program's own list, which holds numbers only.
float exportDialogFloat(const std::string& text)
{
    // Text without a number, such as that of an empty selection, reads as 0 with no error. That is
    // why typed boxes go through DialogNumber instead.
    return std::strtof(text.c_str(), nullptr);
}

// Keeps the last part of the path, so "exports/walk.fbx" becomes "walk.fbx". An empty path gives
// an empty name, which is how a forgotten template file clears its box.
std::string exportDialogFileNameAndExt(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

// m_takeFrameRate keeps the rate found on opening. OnOK may overwrite the one in m_options, while
// the resampling note has to compare against the take's own.
ExportDialog::ExportDialog(QXFileIO& io, std::string fileName)
    : m_io(io), m_options(io.getExportOptions()), m_fileName(std::move(fileName)),
      m_takeFrameRate(io.getExportOptions().frameRate), m_dialog(exportDialogTemplate())
{
    // The handlers capture this, so the object must stay at one address for as long as m_dialog
    // can call them.
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
    m_dialog.onClick(kPasswordBoxId, [this] { onPasswordBox(); });
    m_dialog.onClick(kTemplateBoxId, [this] { onTemplateBox(); });
    m_dialog.onClick(kTransferBoxId, [this] { onTransferBox(); });
    m_dialog.onClick(kTemplateBrowseId, [this] { onTemplateBrowse(); });
    m_dialog.onClick(kReferenceBrowseId, [this] { onReferenceBrowse(); });
    // Only the groups are refilled. Refilling the types as well would select the stored type again
    // and undo the choice that brought us here.
    m_dialog.onSelectionChange(kRigTypeListId, [this] { fillReferenceGroup(false, true); });
    m_dialog.onSelectionChange(kFrameRateListId, [this] { updateFrameRateNote(); });
    // These three are the Window controls of the template. The id is captured by value, as the
    // factory may run long after the loop variable is gone.
    for (const int id : {kPasswordEditId, kCheckPasswordEditId, kFrameRateEditId}) {
        m_dialog.onCreateWindow(id, [this, id](platform::ui::Widget& parent) {
            return std::make_unique<MadeTextEdit>(parent, m_dialog, id,
                                                  id == kFrameRateEditId ? MadeTextEdit::Kind::ReadOnly
                                                                         : MadeTextEdit::Kind::Password);
        });
    }
    m_dialog.onWindowMade([this] { onWindowMade(); });
}

ExportDialog::~ExportDialog() = default;

int ExportDialog::DoModal()
{
    return m_dialog.run();
}

// Fills the controls itself, since DoModal's run is not involved. Drawing a picture therefore has
// the same effects as opening the dialog, such as forgetting a template file that no longer
// exists.
platform::ui::Image ExportDialog::render()
{
    OnInitDialog();
    return m_dialog.render();
}

void ExportDialog::updateFileLabel()
{
    const char* caption = m_options.targetExists ? IOVocabulary::kReplaceCaption : IOVocabulary::kExportCaption;
    // Nothing is put between the two parts, so any space before the file name has to be part of
    // the caption.
    m_dialog.setText(kFileLabelId, caption + exportDialogFileNameAndExt(m_fileName));
}

void ExportDialog::OnInitDialog()
{
    const FileDialogOffers offers = m_io.getDialogOffers();
    ProgramIcons().applyTo(m_dialog);
    updateFileLabel();

    m_dialog.setItems(kLinearUnitsId, {IOVocabulary::kLengthUnits.begin(), IOVocabulary::kLengthUnits.end()});
    // The option is a position in this list, and OnOK stores the selection back the same way.
    // Reordering kLengthUnits would change what a stored value means; the angular units below
    // follow the same rule.
    m_dialog.setSelection(kLinearUnitsId, m_options.distanceUnit);
    m_dialog.setItems(kAngularUnitsId, {IOVocabulary::kAngleUnits.begin(), IOVocabulary::kAngleUnits.end()});
    m_dialog.setSelection(kAngularUnitsId, m_options.angleUnit);

    // refFrame is a position in the list as built here: Character is entry 2 when the character
    // offset is offered and entry 1 when it is not.
    std::vector<std::string> spaces{IOVocabulary::kSpaceWorld};
    if (m_io.canExportCharacterOffset())
        spaces.emplace_back(IOVocabulary::kSpaceCharacterOffset);
    spaces.emplace_back(IOVocabulary::kSpaceCharacter);
    m_dialog.setItems(kSpaceListId, spaces);
    m_dialog.setSelection(kSpaceListId, m_options.refFrame);

    m_dialog.setEnabled(kCleanupBoxId, offers.cleanupCurves);
    // This box carries exportUnboundedAngles without inverting it, and OnOK stores it back the
    // same way.
    m_dialog.setChecked(kCleanupBoxId, m_options.exportUnboundedAngles);

    m_dialog.setNumber(kStartFrameEditId, m_options.startFrame);
    m_dialog.setNumber(kEndFrameEditId, m_options.endFrame);
    m_dialog.setText(kScaleEditId, floatToString(m_options.scale));

    m_dialog.setEnabled(kLinearUnitsId, offers.exportUnits);
    m_dialog.setEnabled(kAngularUnitsId, offers.exportUnits);
    m_dialog.setEnabled(kScaleEditId, offers.exportScale);
    m_dialog.setEnabled(kSpaceListId, offers.exportSpace);
    m_dialog.setEnabled(kEnvironmentBoxId, offers.exportEnvironment);

    // Where both are offered, the edit wins: the rate stays as it is.
    const bool editable = offers.editExportFrameRate;
    const bool listed = offers.exportFrameRateList;
    // Names the control that supplies the rate: the list, the edit, or 0 for neither. OnOK and
    // updateFrameRateNote go by this value and not by what is visible. With 0 the edit stays in
    // view but disabled.
    m_frameRateControl = 0;
    m_dialog.setVisible(kFrameRateListId, false);
    m_dialog.setVisible(kFrameRateEditId, true);
    if (listed && !editable) {
        m_dialog.setVisible(kFrameRateEditId, false);
        m_dialog.setVisible(kFrameRateListId, true);
        m_frameRateControl = kFrameRateListId;
        std::vector<float> rates;
        // The current rate is passed as a whole number, so 29.97 goes in as 29. The call fills
        // rates and returns the entry to select.
        const int preselected = m_io.getFrameRates(static_cast<int>(m_options.frameRate), rates);
        std::vector<std::string> shown;
        for (const float rate : rates)
            shown.push_back(floatToString(rate));
        m_dialog.setItems(kFrameRateListId, shown);
        m_dialog.setSelection(kFrameRateListId, preselected);
    } else if (editable) {
        m_frameRateControl = kFrameRateEditId;
    } else {
        m_dialog.setEnabled(kFrameRateEditId, false);
    }
    // The list shows its preselected entry instead.
    if (m_frameRateControl == kFrameRateEditId)
        m_dialog.setText(kFrameRateEditId, floatToString(m_options.frameRate));
    // Has to follow the filling of the list, because the note is worked out from the selected
    // rate.
    updateFrameRateNote();

    // Without motion there is no range or rate to choose. The frame boxes are only disabled, so
    // OnOK still reads the numbers put into them above.
    if ((m_io.getContentKind() & FileIOInterface::kMotionContent) == 0) {
        for (const int id : {kStartFrameEditId, kEndFrameEditId, kFrameRateEditId, kFrameRateListId})
            m_dialog.setEnabled(id, false);
    }

    m_dialog.setEnabled(kOrientationListId, offers.exportUpAxis);
    m_dialog.setItems(kOrientationListId, {IOVocabulary::kUpAxes.begin(), IOVocabulary::kUpAxes.end()});
    // Entry 0 stands for Y up. OnOK compares the selected text with kUpAxes[0], so that entry must
    // remain the Y axis.
    m_dialog.setSelection(kOrientationListId, m_options.isYUp ? 0 : 1);

    if (!offers.exportPassword) {
        m_dialog.setEnabled(kPasswordBoxId, false);
        setPasswordEditsEnabled(false);
    } else {
        setPasswordEditsEnabled(m_dialog.isChecked(kPasswordBoxId));
    }

    if (offers.exportAscii) {
        m_dialog.setChecked(kAsciiBoxId, m_options.useAscii);
        m_dialog.setEnabled(kAsciiBoxId, true);
    } else {
        // Where there is no choice the box is shown checked and locked, and OnOK then stores
        // useAscii as true.
        m_dialog.setChecked(kAsciiBoxId, true);
        m_dialog.setEnabled(kAsciiBoxId, false);
    }

    if (offers.exportToTemplate) {
        std::error_code error;
        // A stored template that is gone, or is not a regular file, is forgotten: the box opens
        // unchecked and the name empty. The error_code overload returns false on a file system
        // error instead of throwing.
        const bool exists =
            !m_options.exportMergeFile.empty() && std::filesystem::is_regular_file(m_options.exportMergeFile, error);
        if (!exists)
            m_options.exportMergeFile.clear();
        const bool use = m_options.exportMerging && exists;
        m_dialog.setChecked(kTemplateBoxId, use);
        m_dialog.setEnabled(kTemplateBoxId, true);
        m_dialog.setEnabled(kTemplateEditId, use);
        m_dialog.setEnabled(kTemplateBrowseId, use);
        m_dialog.setText(kTemplateEditId, exportDialogFileNameAndExt(m_options.exportMergeFile));
    } else {
        m_dialog.setChecked(kTemplateBoxId, false);
        for (const int id : {kTemplateBoxId, kTemplateEditId, kTemplateBrowseId})
            m_dialog.setEnabled(id, false);
        m_dialog.setText(kTemplateEditId, "");
    }

    // The reference character stored beside the selected character's file.
    const ReferenceCharacter beside = referenceBeside(m_characterFile);
    m_referencePath = beside.path;
    m_referenceName = beside.name;
    const bool transfer = m_io.canExportMotionTransfer();
    // The rig lists are looked up only if the format can transfer motion. The box, the name and
    // the accuracy are filled either way.
    fillReferenceGroup(transfer, transfer);
    updateReferenceEnables();
}

// Only the list can pick a rate other than the take's, so with the edit, or with no rate control,
// the note is emptied without asking m_io.
void ExportDialog::updateFrameRateNote()
{
    const bool resampled = m_frameRateControl == kFrameRateListId &&
                           m_io.resamplesTakeAt(m_takeFrameRate, exportDialogFloat(m_dialog.selectedText(kFrameRateListId)));
    m_dialog.setText(kFrameRateNoteId, resampled ? kResampledNote : "");
}

// Puts the stored options into the reference controls. Opening the dialog passes both flags
// according to the format, a new reference passes both as true, and a new rig type asks for the
// groups alone.
void ExportDialog::fillReferenceGroup(bool rigTypes, bool rigGroups)
{
    m_dialog.setChecked(kTransferBoxId, m_options.useRetargeting);
    m_dialog.setText(kReferenceEditId, m_referenceName);
    m_dialog.setItems(kAccuracyListId, {IOVocabulary::kAccuracies.begin(), IOVocabulary::kAccuracies.end()});
    m_dialog.setSelection(kAccuracyListId, m_options.retargetAccuracy);
    if (rigTypes) {
        m_io.updateRigTypeNames(m_referencePath);
        selectItemNamed(m_dialog, kRigTypeListId, m_io.getRigTypeNames(), m_options.retargetType);
    }
    if (rigGroups) {
        // The groups depend on the type selected at this moment, so this has to come after the
        // type list is filled. When rigTypes is false it reads the type the user has just picked.
        m_io.updateRigGroupNamesFromFile(m_dialog.selectedText(kRigTypeListId), m_referencePath);
        selectItemNamed(m_dialog, kRigGroupListId, m_io.getRigGroupNames(), m_options.retargetTweak);
    }
}

// Works in three steps: the format must offer the transfer for the box, the box must be on for the
// name and Browse, and the reference file must exist for the three lists. With the box on and no
// reference yet, Browse works while the lists stay grey.
void ExportDialog::updateReferenceEnables()
{
    const bool offered = m_io.canExportMotionTransfer();
    const bool on = offered && m_options.useRetargeting;
    std::error_code error;
    // The empty path is ruled out first, and the error_code overload makes a file system error
    // count as a missing file instead of throwing.
    const bool reference = on && !m_referencePath.empty() && std::filesystem::exists(m_referencePath, error);
    m_dialog.setEnabled(kTransferBoxId, offered);
    m_dialog.setEnabled(kReferenceEditId, on);
    m_dialog.setEnabled(kReferenceBrowseId, on);
    for (const int id : {kAccuracyListId, kRigTypeListId, kRigGroupListId})
        m_dialog.setEnabled(id, reference);
}

// A world set on the dialog comes before the shared instance. The result can be null, so callers
// have to check it.
WorldAccessor* ExportDialog::world() const
{
    return m_world ? m_world : WorldAccessor::getInstance();
}

// Any switch of the transfer box, on or off, sets the scale back to 1, replacing a number typed
// before. Only switching it on touches lengthScale: a reference factor of 0.5 gives 1 / 0.5 = 2.
// Switching it off again leaves lengthScale as it is.
void ExportDialog::updateScaleForReference(bool transferChecked)
{
    m_options.scale = 1.0f;
    if (transferChecked) {
        WorldAccessor* scene = world();
        QXData::CharacterData* character = scene ? scene->findCharacter(m_characterName) : nullptr;
        // A factor of 0 has no reciprocal: the length scale stays.
        if (character && !character->isSpecialCharacter() && character->getRefScaleFactor() != 0.0f)
            m_options.lengthScale = 1.0f / character->getRefScaleFactor();
    }
    m_dialog.setText(kScaleEditId, floatToString(m_options.scale));
}

void ExportDialog::onTransferBox()
{
    // Stored first, because updateReferenceEnables decides from the option and not from the box.
    m_options.useRetargeting = m_dialog.isChecked(kTransferBoxId);
    updateReferenceEnables();
    updateScaleForReference(m_options.useRetargeting);
}

void ExportDialog::OnOK()
{
    // Every check comes first: a refused OK leaves the options as they
    // were, so Cancel afterwards keeps nothing of what was typed.
    const bool protect = m_dialog.isChecked(kPasswordBoxId);
    const std::string password = protect ? fieldText(kPasswordEditId) : std::string();
    if (protect && password != fieldText(kCheckPasswordEditId)) {
        platform::ui::messageBox({m_dialog.title(), kPasswordMismatch, platform::ui::MessageIcon::Warning});
        // Returning without end() keeps the dialog open, so the user can correct the entry.
        return;
    }
    // Every number box is one number of its type within the type's range,
    // or it is refused before anything is written.
    using Type = DialogNumber::Type;
    // Read in every case but judged only if the edit supplies the rate. For a listed or fixed rate
    // the edit may be empty, and its refusal must not block OK.
    const DialogNumber::Reading typedRate = DialogNumber::read(Type::Real, kFrameRateBox, fieldText(kFrameRateEditId));
    const DialogNumber::Reading scale = DialogNumber::read(Type::Real, kScaleBox, m_dialog.text(kScaleEditId));
    const DialogNumber::Reading startFrame =
        DialogNumber::read(Type::Whole, kStartFrameBox, m_dialog.text(kStartFrameEditId));
    const DialogNumber::Reading endFrame = DialogNumber::read(Type::Whole, kEndFrameBox, m_dialog.text(kEndFrameEditId));
    // The order here decides which refusal is shown, as the loop stops at the first one: start
    // frame, end frame, rate, scale. A null entry stands for a rate edit that is not in use and is
    // skipped.
    const std::initializer_list<const DialogNumber::Reading*> typed{
        &startFrame, &endFrame, m_frameRateControl == kFrameRateEditId ? &typedRate : nullptr, &scale};
    for (const DialogNumber::Reading* box : typed) {
        if (box && !box->value) {
            platform::ui::messageBox({m_dialog.title(), box->refusal, platform::ui::MessageIcon::Warning});
            return;
        }
    }
    // From here on nothing is refused. The loop has made sure that these values are present, and
    // the ranges set by DialogNumber keep the casts to int and float within bounds.
    m_options.startFrame = static_cast<int>(*startFrame.value);
    m_options.endFrame = static_cast<int>(*endFrame.value);
    // With no rate control in use neither branch runs and the rate stays as it was. typedRate may
    // be empty unless the edit is in use, so it is read in that branch only.
    if (m_frameRateControl == kFrameRateListId)
        m_options.frameRate = exportDialogFloat(m_dialog.selectedText(kFrameRateListId));
    else if (m_frameRateControl == kFrameRateEditId)
        m_options.frameRate = static_cast<float>(*typedRate.value);
    m_options.scale = static_cast<float>(*scale.value);
    m_options.angleUnit = m_dialog.selection(kAngularUnitsId);
    m_options.distanceUnit = m_dialog.selection(kLinearUnitsId);
    m_options.refFrame = m_dialog.selection(kSpaceListId);
    m_options.exportUnboundedAngles = m_dialog.isChecked(kCleanupBoxId);
    // If the format offers no choice of axis, the stored one is kept whatever the disabled list
    // shows.
    if (m_io.getDialogOffers().exportUpAxis)
        m_options.isYUp = m_dialog.selectedText(kOrientationListId) == IOVocabulary::kUpAxes[0];
    // Without protection setPassword is not called at all, not even with an empty text.
    if (protect)
        m_io.setPassword(password);
    m_options.exportEnvironment = m_dialog.isChecked(kEnvironmentBoxId);
    m_options.useAscii = m_dialog.isChecked(kAsciiBoxId);
    // Unchecked, the reference settings of an earlier export stay stored. The switch itself was
    // already stored by onTransferBox.
    if (m_dialog.isChecked(kTransferBoxId)) {
        m_options.retargetRefFile = m_referencePath;
        m_options.setRetargetAccuracy(m_dialog.selection(kAccuracyListId));
        m_options.retargetType = m_dialog.selectedText(kRigTypeListId);
        m_options.retargetTweak = m_dialog.selectedText(kRigGroupListId);
    }
    m_dialog.end(platform::ui::kDialogIdOk);
}

void ExportDialog::onPasswordBox()
{
    setPasswordEditsEnabled(m_dialog.isChecked(kPasswordBoxId));
}

// Unchecking disables the name and Browse but keeps exportMergeFile, so checking the box again
// brings back the same template.
void ExportDialog::onTemplateBox()
{
    const bool checked = m_dialog.isChecked(kTemplateBoxId);
    m_options.exportMerging = checked;
    const bool enabled = checked && m_io.getDialogOffers().exportToTemplate;
    m_dialog.setEnabled(kTemplateEditId, enabled);
    m_dialog.setEnabled(kTemplateBrowseId, enabled);
}

std::string ExportDialog::fieldText(int controlId) const
{
    return m_dialog.text(controlId);
}

// Any id other than the two password edits is ignored without an error.
void ExportDialog::typeIntoField(int controlId, const std::string& text)
{
    // The rate edit is read-only: rates are picked, never typed.
    if (controlId == kPasswordEditId || controlId == kCheckPasswordEditId)
        m_dialog.typeText(controlId, text);
}

void ExportDialog::onReferenceBrowse()
{
    if (!m_io.canExportMotionTransfer())
        return;
    // Cancelling leaves the present reference and its rig lists untouched.
    const std::optional<ReferenceCharacter> chosen = chooseReferenceCharacter(m_referenceLibrary);
    if (!chosen)
        return;
    m_referencePath = chosen->path;
    m_referenceName = chosen->name;
    // Both rig lists come from the reference file, so a new one needs both refilled. The new path
    // has to be set by then, because the lookups and the enabling read it.
    fillReferenceGroup(true, true);
    updateReferenceEnables();
}

void ExportDialog::onTemplateBrowse()
{
    std::string filter;
    std::string expected;
    // The first format that matches decides both the filter shown and the extension accepted
    // below.
    if (m_io.usesFBXTemplate()) {
        filter = kFBXTemplateFilter;
        expected = "FBX";
    } else if (m_io.usesXSITemplate()) {
        filter = kXSITemplateFilter;
        expected = "XSI";
    } else if (m_io.usesAMCTemplate()) {
        filter = kAMCTemplateFilter;
        expected = "AMC";
    }
    platform::ui::FileRequest request;
    request.filter = filter;
    request.mustExist = true;
    const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
    if (!choice)
        return;
    // extension() includes the dot, so ".fbx" becomes "fbx" and then "FBX". With both sides in
    // capitals, "Walk.Fbx" is accepted too.
    std::string extension = choice->file.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    toUpperCase(extension);
    toUpperCase(expected);
    // A file of another kind is ignored without a word.
    if (extension == expected) {
        // The full path is stored for the export, while the box shows only the file name.
        m_options.exportMergeFile = choice->file.string();
        m_dialog.setText(kTemplateEditId, choice->file.filename().string());
    }
    updateFileLabel();
}

void ExportDialog::onWindowMade()
{
    // The font can be set only once the label's widget exists, which is why this waits for the
    // window. A label that is not there is skipped.
    if (platform::ui::Widget* label = m_dialog.shownControl(kFileLabelId))
        platform::ui::EditorControls::setFont(*label,
                                              platform::ui::Font(PanelLook::kBoldTypeface, PanelLook::kTextPoints));
}

// The password and its check are switched together, as OnOK compares the two.
void ExportDialog::setPasswordEditsEnabled(bool enabled)
{
    m_dialog.setEnabled(kPasswordEditId, enabled);
    m_dialog.setEnabled(kCheckPasswordEditId, enabled);
}
