/*
 * Lets a person set a format object's import options before a file is read. The constructor wires
 * the controls to handlers; OnInitDialog scans the file, then fills or disables each control by
 * what the format offers and the scan found. Handlers keep dependent controls in step, and OnOK
 * validates what was typed before copying the controls into the options. The node tree exists
 * twice, once in a hidden form and once in a shown window, with m_tree pointing at the one in use.
 * A locked file keeps OK disabled until onPasswordChange manages a scan with the typed password.
 */
#include "app/dialogs/interchange/ImportDialog.h"

#include "app/controls/ProgramIcons.h"
#include "app/dialogs/interchange/DialogNumber.h"
#include "app/dialogs/interchange/MadeTextEdit.h"
#include "app/controls/PanelLook.h"
#include "app/dialogs/interchange/ReferenceCharacterChoice.h"
#include "app/views/panels/tree/NodeViewIcons.h"
#include "app/views/panels/tree/TransformNodeViewCtrl.h"
#include "base/core/util/StringUtils.h"
#include "fileio/IOVocabulary.h"
#include "fileio/QXFileIO.h"
#include "platform/ui/Application.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/Widget.h"
#include "platform/ui/editing/EditorControls.h"
#include "platform/ui/editing/TextEditField.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/TransformNode.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using ImportDialogItem = platform::ui::TreeItem;

// The angle unit of a scene's settings before anyone changes it.
constexpr int kImportDialogDefaultAngleUnit = IOOptions::kAngleDegrees;

// Lays out the dialog as a table: kind, control id, text, then x, y, width and height. The entries
// of kind Window (password, reference character and node tree) have no ready-made control; the
// constructor registers a factory under the same id for each, so an id changed here has to stay
// matched there.
platform::ui::DialogTemplate importDialogTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdCancel;
    using platform::ui::kDialogIdOk;
    using platform::ui::kDialogIdStatic;
    using I = ImportDialog;
    // A label is 8 units high and the control beside it 12, so the label sits 2 units lower to
    // share its middle: "Linear Units:" at y 34 and its list at y 32 both centre on 38. Rows moved
    // later should keep that offset.
    return {I::kTemplateId,
            "Import Options",
            512,
            290,
            {{DialogControlKind::Label, I::kFileLabelId, "", {7, 7, 358, 10}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Size and Orientation", {7, 20, 170, 92}},
             {DialogControlKind::Label, kDialogIdStatic, "Linear Units:", {14, 34, 56, 8}},
             {DialogControlKind::DropDownList, I::kLinearUnitsId, "", {74, 32, 96, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Angular Units:", {14, 50, 58, 8}},
             {DialogControlKind::DropDownList, I::kAngularUnitsId, "", {74, 48, 96, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Scale:", {14, 66, 56, 8}},
             {DialogControlKind::Edit, I::kScaleEditId, "", {74, 64, 96, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Space:", {14, 82, 56, 8}},
             {DialogControlKind::DropDownList, I::kSpaceListId, "", {74, 80, 96, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Orientation:", {14, 98, 56, 8}},
             {DialogControlKind::DropDownList, I::kOrientationListId, "", {74, 96, 96, 12}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Joint Limits", {7, 116, 170, 72}},
             {DialogControlKind::CheckBox, I::kAutoStretchBoxId, "Auto stretch", {14, 128, 156, 10}},
             {DialogControlKind::CheckBox, I::kHingeBoxId, I::kHingeBox, {14, 142, 56, 10}},
             {DialogControlKind::Edit, I::kHingeEditId, "", {74, 141, 96, 12}},
             {DialogControlKind::CheckBox, I::kTwistBoxId, I::kTwistBox, {14, 156, 56, 10}},
             {DialogControlKind::Edit, I::kTwistEditId, "", {74, 155, 96, 12}},
             {DialogControlKind::CheckBox, I::kSwingBoxId, I::kSwingBox, {14, 170, 56, 10}},
             {DialogControlKind::Edit, I::kSwingEditId, "", {74, 169, 96, 12}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "General", {7, 192, 170, 74}},
             {DialogControlKind::CheckBox, I::kParentTransformsBoxId, "Include parent transforms", {14, 204, 156, 10}},
             {DialogControlKind::CheckBox, I::kSelectedNodeOnlyBoxId, "Import selected node only", {14, 216, 156, 10}},
             {DialogControlKind::Label, kDialogIdStatic, "Take:", {14, 232, 56, 8}},
             {DialogControlKind::DropDownList, I::kTakeListId, "", {74, 230, 96, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Password:", {14, 248, 56, 8}},
             {DialogControlKind::Window, I::kPasswordEditId, "", {74, 246, 96, 12}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Animation", {184, 20, 181, 100}},
             {DialogControlKind::Label, kDialogIdStatic, "Frame Rate:", {191, 34, 56, 8}},
             {DialogControlKind::Edit, I::kFrameRateEditId, "", {250, 32, 50, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Frame Offset:", {191, 50, 56, 8}},
             {DialogControlKind::Edit, I::kFrameOffsetEditId, "", {250, 48, 50, 12}},
             {DialogControlKind::CheckBox, I::kAllTranslationsBoxId, "Import all joint translations", {191, 64, 168, 10}},
             {DialogControlKind::CheckBox, I::kAnimationEventBoxId, "Create animation event", {191, 76, 168, 10}},
             {DialogControlKind::CheckBox, I::kSimulationEventsBoxId, "Create simulation events", {191, 88, 168, 10}},
             {DialogControlKind::CheckBox, I::kDeleteKeysBoxId, "Delete existing keys", {191, 100, 168, 10}},
             {DialogControlKind::GroupBox, kDialogIdStatic, "Auto Motion Transfer", {184, 124, 181, 100}},
             {DialogControlKind::CheckBox, I::kTransferBoxId, "Transfer from reference character:", {191, 136, 168, 10}},
             {DialogControlKind::Window, I::kReferenceEditId, "", {191, 149, 116, 12}},
             {DialogControlKind::Button, I::kReferenceBrowseId, "Browse...", {311, 148, 48, 14}},
             {DialogControlKind::Label, kDialogIdStatic, "Simulation character settings:", {191, 165, 168, 8}},
             {DialogControlKind::Label, kDialogIdStatic, "Accuracy:", {191, 177, 40, 8}},
             {DialogControlKind::DropDownList, I::kAccuracyListId, "", {232, 175, 127, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Rig Type:", {191, 193, 38, 8}},
             {DialogControlKind::DropDownList, I::kRigTypeListId, "", {232, 191, 46, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Rig Group:", {281, 193, 44, 8}},
             {DialogControlKind::DropDownList, I::kRigGroupListId, "", {326, 191, 33, 12}},
             {DialogControlKind::CheckBox, I::kCheckLimitsBoxId, "Check limits", {191, 208, 168, 10}},
             {DialogControlKind::Label, kDialogIdStatic, "Select import root node:", {372, 20, 133, 8}},
             {DialogControlKind::Window, I::kNodeTreeId, "", {372, 30, 133, 236}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {398, 272, 50, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {455, 272, 50, 14}}}};
}

// The path of a scanned node as the tree shows it: the names from the
// scan's root down, joined as the tree joins them.
std::string importDialogScanPath(ObjectNode& node)
{
    // Builds the path from the node upwards, putting each parent's name in front: for c below b
    // below a it grows from c to b and c, then to a, b and c. The result has to match what
    // findItemByPath compares with, hence the tree's own separator.
    std::string path = node.getName();
    for (ObjectNode* above = node.getParent(); above; above = above->getParent())
        path = above->getName() + TransformNodeViewCtrl::kPathSeparator + path;
    return path;
}

// Gives `to` the items of the scanned tree and every expansion, highlight
// and the caret `from` shows; both show the same scan.
void copyImportTree(TransformNodeViewCtrl& from, TransformNodeViewCtrl& to, TransformNode* scan)
{
    platform::ui::TreeView& source = from.tree();
    platform::ui::TreeView& target = to.tree();
    // With no scan, or nothing shown in the source, the target is emptied instead, so that it does
    // not go on showing items from before.
    if (!scan || !source.rootItem()) {
        target.deleteItem(nullptr);
        return;
    }
    // The target is rebuilt from the scan first, because the walk below pairs items purely by
    // position and relies on both trees having the same shape.
    to.showNodeTree(*scan);
    // Walks the two trees in step, one call for each level of siblings, and stops a level as soon
    // as either side runs out.
    std::function<void(ImportDialogItem*, ImportDialogItem*)> copy = [&](ImportDialogItem* a, ImportDialogItem* b) {
        for (; a && b; a = source.nextSibling(a), b = target.nextSibling(b)) {
            // Children are handled before their parent, so a parent's expansion is set after any
            // selection made below it.
            copy(source.firstChild(a), target.firstChild(b));
            target.setItemState(b, source.itemState(a));
            target.expand(b, source.isExpanded(a));
            if (source.selectedItem() == a)
                target.selectItem(b);
        }
    };
    copy(source.rootItem(), target.rootItem());
}

// Shared by the held tree and the window's tree, so that a node looks the same in both.
void giveImportTreeIcons(TransformNodeViewCtrl& tree)
{
    tree.tree().setImageList(NodeViewIcons::make(), NodeViewIcons::kMask);
}

} // namespace

// The node tree in a window showing the dialog: it takes over from the
// dialog's own tree while the window lives and gives its state back after.
class ImportDialog::NodeTreeControl : public platform::ui::DialogWindowControl {
public:
    // Copies the held tree's state into the window's tree before m_tree is switched over, so code
    // reading m_tree from then on finds the same selection that was there before the window
    // opened.
    NodeTreeControl(platform::ui::Widget& parent, ImportDialog& owner) : m_control(parent), m_owner(owner)
    {
        giveImportTreeIcons(m_control);
        if (owner.m_heldTree)
            copyImportTree(*owner.m_heldTree, m_control, owner.m_scanData);
        owner.m_tree = &m_control;
    }
    ~NodeTreeControl() override
    {
        // If m_tree already points at another tree, this control is no longer the one in use, and
        // copying its state back would overwrite newer choices.
        if (m_owner.m_tree != &m_control)
            return;
        // The state goes back while both trees still exist; m_control is destroyed only after this
        // body ends. It also needs the scan itself, since copyImportTree rebuilds the target from
        // it.
        if (m_owner.m_heldTree)
            copyImportTree(m_control, *m_owner.m_heldTree, m_owner.m_scanData);
        // Becomes null when there is no held tree, a case showScannedTree and OnOK both test for.
        m_owner.m_tree = m_owner.m_heldTree.get();
    }
    platform::ui::Widget& widget() override { return m_control.tree(); }
    void showEnabled(bool enabled) override { m_control.tree().setEnabled(enabled); }

private:
    TransformNodeViewCtrl m_control;
    ImportDialog& m_owner;
};

// Wires every handler but shows nothing and scans nothing yet; that waits for OnInitDialog. The
// options are held by reference, so whatever is written to m_options changes the format object's
// own import options.
ImportDialog::ImportDialog(QXFileIO& io, std::string fileName)
    : m_io(io), m_options(io.getImportOptions()), m_fileName(std::move(fileName)), m_dialog(importDialogTemplate())
{
    // The held tree is a real widget and is made only when an application object exists. The form
    // comes first because the tree is constructed on it as its parent.
    if (platform::ui::Application::instance()) {
        m_treeHolder = std::make_unique<platform::ui::Form>(m_dialog.title());
        m_heldTree = std::make_unique<TransformNodeViewCtrl>(*m_treeHolder);
        giveImportTreeIcons(*m_heldTree);
        m_tree = m_heldTree.get();
    }
    m_dialog.setEnabled(kCheckLimitsBoxId, false);
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
    m_dialog.onClick(kTransferBoxId, [this] { onTransferBox(); });
    m_dialog.onClick(kAutoStretchBoxId, [this] { onAutoStretch(); });
    m_dialog.onClick(kHingeBoxId, [this] { updateLimitEdit(Limit::Hinge); });
    m_dialog.onClick(kTwistBoxId, [this] { updateLimitEdit(Limit::Twist); });
    m_dialog.onClick(kSwingBoxId, [this] { updateLimitEdit(Limit::Swing); });
    m_dialog.onClick(kReferenceBrowseId, [this] { onReferenceBrowse(); });
    m_dialog.onClick(kAnimationEventBoxId, [this] { onAnimationEventBox(); });
    // The groups on offer depend on the chosen rig type, so a new type refills the group list.
    m_dialog.onSelectionChange(kRigTypeListId, [this] { fillRigGroups(); });
    // Fires as the password is edited, so the file is scanned again on each change and no separate
    // confirm button is needed.
    m_dialog.onEditChange(kPasswordEditId, [this] { onPasswordChange(); });
    m_dialog.onCreateWindow(kPasswordEditId, [this](platform::ui::Widget& parent) {
        return std::make_unique<MadeTextEdit>(parent, m_dialog, kPasswordEditId, MadeTextEdit::Kind::Password);
    });
    m_dialog.onCreateWindow(kReferenceEditId, [this](platform::ui::Widget& parent) {
        return std::make_unique<MadeTextEdit>(parent, m_dialog, kReferenceEditId, MadeTextEdit::Kind::ReadOnly);
    });
    m_dialog.onCreateWindow(kNodeTreeId,
                            [this](platform::ui::Widget& parent) { return std::make_unique<NodeTreeControl>(parent, *this); });
    // A font can only be given to a control that exists, so the bold file label waits until the
    // window is made. The label is looked up and skipped if it is not shown.
    m_dialog.onWindowMade([this] {
        if (platform::ui::Widget* label = m_dialog.shownControl(kFileLabelId))
            platform::ui::EditorControls::setFont(*label,
                                                  platform::ui::Font(PanelLook::kBoldTypeface, PanelLook::kTextPoints));
    });
}

// The scanned nodes belong to the format object, which is told here to let them go; m_scanData
// must not be used after this.
ImportDialog::~ImportDialog()
{
    m_io.releaseScanData();
}

int ImportDialog::DoModal()
{
    return m_dialog.run();
}

// Calls OnInitDialog directly, so drawing the picture also scans the file and resets the controls
// from the options.
platform::ui::Image ImportDialog::render()
{
    OnInitDialog();
    return m_dialog.render();
}

// A scene set on the dialog wins over the live one. The result can still be null, and callers
// check for that.
WorldAccessor* ImportDialog::world() const
{
    return m_world ? m_world : WorldAccessor::getInstance();
}

int ImportDialog::angleUnit() const
{
    WorldAccessor* scene = world();
    return scene ? scene->getAngleUnit() : kImportDialogDefaultAngleUnit;
}

// Twist and swing share one capability of the format, so they are offered or withheld together;
// hinge has its own.
bool ImportDialog::limitOffered(Limit limit) const
{
    return limit == Limit::Hinge ? m_io.canCreateHingeLimits() : m_io.canCreateTwistSwingLimits();
}

// Gives the text last typed for a limit, held while its edit shows a word such as kAutoLimit or
// kNoLimit instead of a size. It is returned by reference because callers store into it as well as
// read it.
std::string& ImportDialog::keptText(Limit limit)
{
    switch (limit) {
    case Limit::Hinge:
        return m_hingeText;
    case Limit::Twist:
        return m_twistText;
    case Limit::Swing:
    default:
        return m_swingText;
    }
}

namespace {

// Ties a limit to its check box and its size edit, so that the three limits can be handled by one
// loop.
struct ImportDialogLimitIds {
    ImportDialog::Limit limit;
    int box;
    int edit;
};

// The rows must stand in the order of the Limit enumerators: importDialogLimitIds uses the
// enumerator as an index here, and OnInitDialog indexes its size and create arrays the same way. A
// new limit needs its place in all of them.
constexpr ImportDialogLimitIds kImportDialogLimits[] = {
    {ImportDialog::Limit::Hinge, ImportDialog::kHingeBoxId, ImportDialog::kHingeEditId},
    {ImportDialog::Limit::Twist, ImportDialog::kTwistBoxId, ImportDialog::kTwistEditId},
    {ImportDialog::Limit::Swing, ImportDialog::kSwingBoxId, ImportDialog::kSwingEditId},
};

const ImportDialogLimitIds& importDialogLimitIds(ImportDialog::Limit limit)
{
    return kImportDialogLimits[static_cast<int>(limit)];
}

} // namespace

// Sets every control from the format's offers, the scan and the current options. The scan has to
// come before the content, password, take and tree steps, which read its results. A control the
// format cannot use is disabled here, and OnOK tests the offers again before reading most of them.
void ImportDialog::OnInitDialog()
{
    const FileDialogOffers offers = m_io.getDialogOffers();
    using platform::ui::kDialogIdCancel;
    using platform::ui::kDialogIdOk;
    ProgramIcons().applyTo(m_dialog);
    // Shows the file name without its folders, so "clips/walk.fbx" appears as the caption followed
    // by "walk.fbx".
    m_dialog.setText(kFileLabelId,
                     IOVocabulary::kImportCaption + std::filesystem::path(m_fileName).filename().string());

    // A failed scan ends the dialog once the set-up is over, which then
    // works on whatever the scan left.
    if (m_io.scanFile(m_fileName) == QXFileIO::kScanFailed)
        m_dialog.end(kDialogIdCancel);
    // Points into the format object's scan, so it is fetched again after a later scan, as
    // onPasswordChange does.
    m_scanData = &m_io.getNodeTree();
    // Motion controls need both: motion found in the file's content and a format able to apply it.
    const bool motion =
        (m_io.getContentKind() & FileIOInterface::kMotionContent) != 0 && m_io.getCanApplyMotion();

    // The same condition, the other way round, is readsRate in OnOK; the two must stay alike, or
    // OnOK would read a box that was never filled.
    if (!m_io.canEditImportFrameRate() || m_characterDocument)
        m_dialog.setEnabled(kFrameRateEditId, false);
    else
        m_dialog.setText(kFrameRateEditId, floatToString(m_options.frameRate));

    // A format may offer an offset while this file holds no motion. OnOK then still reads the box
    // because the offer stands, and the "0" put here gives it a valid whole number.
    const bool offset = offers.importFrameOffset && motion;
    if (offset)
        m_dialog.setNumber(kFrameOffsetEditId, m_options.frameOffset);
    else
        m_dialog.setText(kFrameOffsetEditId, "0");
    m_dialog.setEnabled(kFrameOffsetEditId, offset);
    m_dialog.setChecked(kDeleteKeysBoxId, offset);
    m_dialog.setEnabled(kDeleteKeysBoxId, offset);

    if (offers.animationEvent && motion) {
        m_dialog.setEnabled(kAnimationEventBoxId, true);
        m_dialog.setChecked(kAnimationEventBoxId, m_options.mustCreateAnimEvent);
        // Creating an animation event fixes the offset at 0 and forces existing keys to be
        // deleted, so both controls are preset and locked. The ticked branch of
        // onAnimationEventBox does the same and should change along with this.
        if (m_options.mustCreateAnimEvent) {
            m_dialog.setText(kFrameOffsetEditId, "0");
            m_dialog.setEnabled(kFrameOffsetEditId, false);
            m_dialog.setChecked(kDeleteKeysBoxId, true);
            m_dialog.setEnabled(kDeleteKeysBoxId, false);
        }
    } else {
        m_dialog.setChecked(kAnimationEventBoxId, false);
        m_dialog.setEnabled(kAnimationEventBoxId, false);
    }

    const bool simulationEvents = offers.simulationEvents && motion;
    m_dialog.setChecked(kSimulationEventsBoxId, simulationEvents);
    m_dialog.setEnabled(kSimulationEventsBoxId, simulationEvents);

    m_dialog.setChecked(kAllTranslationsBoxId, false);
    m_dialog.setEnabled(kAllTranslationsBoxId, motion);

    // The list positions double as the stored values: angleUnit selects the entry here and OnOK
    // stores the selected position back. Reordering the names would change what a stored option
    // means. The linear units below work the same way.
    if (offers.importAngleUnits) {
        m_dialog.setItems(kAngularUnitsId, {IOVocabulary::kAngleUnits.begin(), IOVocabulary::kAngleUnits.end()});
        m_dialog.setSelection(kAngularUnitsId, m_options.angleUnit);
    } else {
        m_dialog.setItems(kAngularUnitsId, {});
        m_dialog.setEnabled(kAngularUnitsId, false);
    }
    if (offers.importLengthUnits) {
        m_dialog.setItems(kLinearUnitsId, {IOVocabulary::kLengthUnits.begin(), IOVocabulary::kLengthUnits.end()});
        m_dialog.setSelection(kLinearUnitsId, m_options.distanceUnit);
    } else {
        m_dialog.setItems(kLinearUnitsId, {});
        m_dialog.setEnabled(kLinearUnitsId, false);
    }

    // The character offset entry appears only for formats that can import it, so the list has two
    // or three entries. refFrame is used as a position in this list, here and in OnOK.
    if (offers.importSpace) {
        std::vector<std::string> spaces{IOVocabulary::kSpaceWorld};
        if (m_io.canImportCharacterOffset())
            spaces.emplace_back(IOVocabulary::kSpaceCharacterOffset);
        spaces.emplace_back(IOVocabulary::kSpaceCharacter);
        m_dialog.setItems(kSpaceListId, spaces);
        m_dialog.setSelection(kSpaceListId, m_options.refFrame);
    } else {
        m_dialog.setItems(kSpaceListId, {IOVocabulary::kSpaceWorld});
        m_dialog.setSelection(kSpaceListId, 0);
        m_dialog.setEnabled(kSpaceListId, false);
    }

    // The box shows the inverse of the stored factor: a lengthScale of 0.5 reads as 2, and OnOK
    // turns a typed 2 back into 0.5.
    if (offers.importScale)
        m_dialog.setText(kScaleEditId, floatToString(1.0f / m_options.lengthScale));
    else
        m_dialog.setEnabled(kScaleEditId, false);

    if (offers.importUpAxis) {
        m_dialog.setEnabled(kOrientationListId, true);
        m_dialog.setItems(kOrientationListId, {IOVocabulary::kUpAxes.begin(), IOVocabulary::kUpAxes.end()});
        m_dialog.setSelection(kOrientationListId, m_options.isYUp ? 0 : 1);
    } else {
        m_dialog.setEnabled(kOrientationListId, false);
    }

    // Motion transfer needs a character to transfer to, so without a selected one the whole group
    // is off even if the format offers it.
    if (!offers.importMotionTransfer || !m_characterSelected) {
        m_dialog.setChecked(kTransferBoxId, false);
        for (const int id : {kTransferBoxId, kReferenceEditId, kReferenceBrowseId, kAccuracyListId,
                             kCheckLimitsBoxId, kRigTypeListId, kRigGroupListId})
            m_dialog.setEnabled(id, false);
    } else {
        // Must precede fillRigTypes, which asks for the rig types of the file in m_referencePath.
        presetReference();
        const bool transfer = m_options.useRetargeting;
        m_dialog.setChecked(kTransferBoxId, transfer);
        m_dialog.setEnabled(kTransferBoxId, true);
        m_dialog.setText(kReferenceEditId, m_referenceName);
        m_dialog.setEnabled(kReferenceEditId, transfer);
        m_dialog.setEnabled(kReferenceBrowseId, transfer);
        m_dialog.setItems(kAccuracyListId, {IOVocabulary::kAccuracies.begin(), IOVocabulary::kAccuracies.end()});
        m_dialog.setSelection(kAccuracyListId, m_options.retargetAccuracy);
        m_dialog.setEnabled(kAccuracyListId, transfer);
        // Types come before groups, because the groups are looked up for the type that is
        // selected.
        fillRigTypes();
        fillRigGroups();
    }

    // Read after the scan, which is what can tell that the file is protected. While it is locked
    // neither the tree nor OK can be used; nothing further down enables them again, and only a
    // successful scan in onPasswordChange does.
    const bool locked = offers.importPassword && m_options.passwordProtected;
    m_dialog.setEnabled(kPasswordEditId, locked);
    if (locked) {
        m_dialog.setEnabled(kNodeTreeId, false);
        m_dialog.setEnabled(kDialogIdOk, false);
    }

    if (offers.selectTake) {
        if (!m_options.passwordProtected) {
            const std::vector<std::string>& takes = m_options.takeNames;
            // The first scanned take is left out, with a guard so that an empty list is not
            // stepped past its end. For takes A, B and C the list shows B and C; choosing B is
            // position 0, which OnOK stores as takeIndex 1.
            m_dialog.setItems(kTakeListId, {takes.begin() + (takes.empty() ? 0 : 1), takes.end()});
            m_dialog.setSelection(kTakeListId, 0);
        }
    } else {
        m_dialog.setEnabled(kTakeListId, false);
    }

    // A format without a root choice gets no tree, and the two boxes that only make sense with a
    // chosen node go off with it.
    if (m_io.canSelectRootNode()) {
        showScannedTree(true);
        m_dialog.setChecked(kParentTransformsBoxId, m_options.useParentTransforms);
        m_dialog.setChecked(kSelectedNodeOnlyBoxId, m_options.singleNode);
    } else {
        for (const int id : {kNodeTreeId, kParentTransformsBoxId, kSelectedNodeOnlyBoxId})
            m_dialog.setEnabled(id, false);
    }

    // Both arrays follow the order hinge, twist, swing, since the loop indexes them by the
    // enumerator.
    const float sizes[] = {m_options.hingeLimitSize, m_options.twistLimitSize, m_options.swingLimitSize};
    const bool created[] = {m_options.createHingeLimits, m_options.createTwistLimits, m_options.createSwingLimits};
    for (const ImportDialogLimitIds& ids : kImportDialogLimits) {
        const int index = static_cast<int>(ids.limit);
        // Limit settings apply only when no character is selected; otherwise the box is cleared
        // and the edit shows kNotApplicable.
        if (limitOffered(ids.limit) && !m_characterSelected) {
            m_dialog.setChecked(ids.box, created[index]);
            // Sizes are shown in the scene's angle unit, and OnOK converts them back using the
            // same angleUnit().
            const std::string shown = floatToString(TransformNode::toDisplayAngle(sizes[index], angleUnit()));
            m_dialog.setText(ids.edit, shown);
            // The kept text must be set before updateLimitEdit runs: for a ticked box that method
            // writes the kept text into the edit, and an empty one would wipe the size just shown.
            keptText(ids.limit) = shown;
            updateLimitEdit(ids.limit);
        } else {
            m_dialog.setChecked(ids.box, false);
            m_dialog.setEnabled(ids.box, false);
            m_dialog.setText(ids.edit, kNotApplicable);
            m_dialog.setEnabled(ids.edit, false);
        }
    }

    // Comes after the limits because onAutoStretch goes through the ticked limit boxes: with
    // stretching on it saves each size shown and replaces it with kAutoLimit.
    if (offers.autoStretchLimits && !m_characterSelected) {
        m_dialog.setChecked(kAutoStretchBoxId, m_options.autoStretchLimits);
        onAutoStretch();
    } else {
        m_dialog.setChecked(kAutoStretchBoxId, false);
        m_dialog.setEnabled(kAutoStretchBoxId, false);
    }
}

// Fills the tree in use from the current scan. With expandAndSelect it also opens the first two
// levels and picks a starting node; onPasswordChange passes false and leaves the choice of a root
// to the person, which OnOK insists on. Without a tree or a scan it does nothing.
void ImportDialog::showScannedTree(bool expandAndSelect)
{
    if (!m_tree || !m_scanData)
        return;
    m_tree->showNodeTree(*m_scanData);
    if (!expandAndSelect)
        return;
    platform::ui::TreeView& tree = m_tree->tree();
    ImportDialogItem* root = tree.rootItem();
    if (!root)
        return;
    tree.expand(root, true);
    for (ImportDialogItem* child = tree.firstChild(root); child; child = tree.nextSibling(child))
        tree.expand(child, true);
    // The root is the starting choice, so that OK has a node to work with even if the person never
    // touches the tree.
    tree.selectItem(root);
    tree.setItemState(root, {true, true});
    const std::vector<ObjectNode*>& preselected = m_io.getPreselectedNodes();
    // A preselection counts only if it is exactly one node, since a single root is imported; with
    // none or several the scan's root stays chosen.
    if (preselected.size() != 1 || !preselected.front())
        return;
    // Takes the highlight off the root before the preselected node gets its own, so that the two
    // are not highlighted together.
    m_tree->clearHighlights();
    if (ImportDialogItem* item = m_tree->findItemByPath(importDialogScanPath(*preselected.front()))) {
        tree.selectItem(item);
        tree.setItemState(item, {true, true});
    }
}

// Looks for a reference beside the selected character's file. Without a selected character both
// path and name become empty, which clears any earlier choice.
void ImportDialog::presetReference()
{
    const ReferenceCharacter beside = m_characterSelected ? referenceBeside(m_characterFile) : ReferenceCharacter{};
    m_referencePath = beside.path;
    m_referenceName = beside.name;
}

// Sets the length scale from the selected character's reference factor, writing the option at once
// and not on OK. A factor of 2 gives a lengthScale of 0.5, and the box, showing the inverse, reads
// 2. With transfer off, no scene, no such character or a special character, the scale goes back to
// 1.
void ImportDialog::updateScaleForReference(bool transferChecked)
{
    m_options.lengthScale = 1.0f;
    if (transferChecked && m_characterSelected) {
        WorldAccessor* scene = world();
        QXData::CharacterData* character = scene ? scene->findCharacter(m_characterName) : nullptr;
        // A factor of 0 has no reciprocal: the scale stays 1.
        if (character && !character->isSpecialCharacter() && character->getRefScaleFactor() != 0.0f)
            m_options.lengthScale = 1.0f / character->getRefScaleFactor();
    }
    m_dialog.setText(kScaleEditId, floatToString(1.0f / m_options.lengthScale));
}

// Asks the format for the rig types of the current reference file and offers them with the stored
// type as the preferred choice. Callers follow it with fillRigGroups, as the groups shown belong
// to the type selected before.
void ImportDialog::fillRigTypes()
{
    m_io.updateRigTypeNames(m_referencePath);
    selectItemNamed(m_dialog, kRigTypeListId, m_io.getRigTypeNames(), m_options.retargetType);
    m_dialog.setEnabled(kRigTypeListId, m_dialog.isChecked(kTransferBoxId));
}

void ImportDialog::fillRigGroups()
{
    // Emptied first, so that with no type selected the list stays empty and is disabled below,
    // instead of showing another type's groups.
    m_dialog.setItems(kRigGroupListId, {});
    if (m_dialog.selection(kRigTypeListId) >= 0) {
        m_io.updateRigGroupNames(m_dialog.selectedText(kRigTypeListId));
        selectItemNamed(m_dialog, kRigGroupListId, m_io.getRigGroupNames(), m_options.retargetTweak);
    }
    m_dialog.setEnabled(kRigGroupListId,
                        m_dialog.isChecked(kTransferBoxId) && !m_dialog.items(kRigGroupListId).empty());
}

// Brings one limit's edit in line with its check box. Typing 30 and clearing the box stores "30"
// and shows kNoLimit; ticking it again brings back "30". Under auto stretch a ticked box shows
// kAutoLimit, and its edit stays disabled from when the box was cleared.
void ImportDialog::updateLimitEdit(Limit limit)
{
    if (!limitOffered(limit))
        return;
    const ImportDialogLimitIds& ids = importDialogLimitIds(limit);
    const bool stretch = m_dialog.isChecked(kAutoStretchBoxId);
    if (!m_characterSelected && m_dialog.isChecked(ids.box)) {
        if (!stretch) {
            m_dialog.setText(ids.edit, keptText(limit));
            m_dialog.setEnabled(ids.edit, true);
        } else {
            m_dialog.setText(ids.edit, kAutoLimit);
        }
        return;
    }
    // Under auto stretch the edit holds a word, not a size; storing it would lose the size
    // onAutoStretch put aside.
    if (!stretch)
        keptText(limit) = m_dialog.text(ids.edit);
    m_dialog.setText(ids.edit, kNoLimit);
    m_dialog.setEnabled(ids.edit, false);
}

// Swaps the sizes of the ticked limits for kAutoLimit when stretching goes on, and puts them back
// when it goes off. The text is saved before it is overwritten, so 45 typed before ticking returns
// after clearing. Unticked limits are skipped: they show kNoLimit, and their sizes are already
// kept.
void ImportDialog::onAutoStretch()
{
    const bool restore = !m_characterSelected && !m_dialog.isChecked(kAutoStretchBoxId);
    for (const ImportDialogLimitIds& ids : kImportDialogLimits) {
        if (!limitOffered(ids.limit) || !m_dialog.isChecked(ids.box))
            continue;
        if (restore) {
            m_dialog.setText(ids.edit, keptText(ids.limit));
            m_dialog.setEnabled(ids.edit, true);
        } else {
            keptText(ids.limit) = m_dialog.text(ids.edit);
            m_dialog.setText(ids.edit, kAutoLimit);
            m_dialog.setEnabled(ids.edit, false);
        }
    }
}

// Switches the group's controls with the box but leaves the chosen reference in place, so ticking
// it again finds the same one. The scale follows: off means 1, on means the character's own
// reference factor.
void ImportDialog::onTransferBox()
{
    const bool on = m_dialog.isChecked(kTransferBoxId);
    for (const int id :
         {kReferenceEditId, kReferenceBrowseId, kAccuracyListId, kCheckLimitsBoxId, kRigTypeListId, kRigGroupListId})
        m_dialog.setEnabled(id, on);
    updateScaleForReference(on);
}

void ImportDialog::onAnimationEventBox()
{
    // Without an offset to import there is nothing for this box to lock or release.
    if (!m_io.getDialogOffers().importFrameOffset)
        return;
    const bool checked = m_dialog.isChecked(kAnimationEventBoxId);
    if (!checked) {
        // The offset comes back from the options, not from what was typed before the box was
        // ticked, since that text was replaced by "0".
        m_dialog.setNumber(kFrameOffsetEditId, m_options.frameOffset);
        m_dialog.setEnabled(kFrameOffsetEditId, true);
        m_dialog.setChecked(kDeleteKeysBoxId, m_options.deleteExisting);
    } else {
        m_dialog.setText(kFrameOffsetEditId, "0");
        m_dialog.setEnabled(kFrameOffsetEditId, false);
        m_dialog.setChecked(kDeleteKeysBoxId, true);
    }
    // Deleting keys is a free choice only while no event is created; with one it stays ticked and
    // locked.
    m_dialog.setEnabled(kDeleteKeysBoxId, !checked);
}

// Hands over the password as typed so far and scans again. A successful scan replaces the tree and
// the takes and unlocks OK.
void ImportDialog::onPasswordChange()
{
    m_io.setPassword(m_dialog.text(kPasswordEditId));
    // A wrong password changes nothing: the next key tries again.
    if (m_io.scanFile(m_fileName) != QXFileIO::kScanDone)
        return;
    // The new scan has its own result, so the pointer is taken afresh before the tree is filled
    // from it.
    m_scanData = &m_io.getNodeTree();
    m_dialog.setEnabled(kNodeTreeId, true);
    m_dialog.setEnabled(kParentTransformsBoxId, true);
    showScannedTree(false);
    // The list shows this scan's takes only: an earlier successful scan's
    // are replaced, not added to.
    const std::vector<std::string>& scanned = m_options.takeNames;
    m_dialog.setItems(kTakeListId, {scanned.begin() + (scanned.empty() ? 0 : 1), scanned.end()});
    m_dialog.setSelection(kTakeListId, 0);
    m_dialog.setChecked(kParentTransformsBoxId, m_options.useParentTransforms);
    // Comes last, once the tree and takes match the unlocked file.
    m_dialog.setEnabled(platform::ui::kDialogIdOk, true);
}

void ImportDialog::onReferenceBrowse()
{
    if (!m_io.getDialogOffers().importMotionTransfer)
        return;
    const std::optional<ReferenceCharacter> chosen = chooseReferenceCharacter(m_referenceLibrary);
    // Backing out of the choice keeps the previous reference and its rig lists.
    if (!chosen)
        return;
    m_referencePath = chosen->path;
    m_referenceName = chosen->name;
    m_dialog.setText(kReferenceEditId, m_referenceName);
    // Path and name are already stored by now, because the types are read for the new path and the
    // groups for the type then selected.
    fillRigTypes();
    fillRigGroups();
}

// Works in two halves: first it reads and checks, then it writes the options and closes. A refusal
// shows a warning and returns without ending the dialog, so the person can correct the entry and
// press OK again.
void ImportDialog::OnOK()
{
    // Every check comes first: a refused OK leaves the options as they
    // were, so Cancel afterwards keeps nothing of what was chosen.
    const FileDialogOffers offers = m_io.getDialogOffers();
    // Stays empty when no node is selected, or when a format with a root choice has no tree; both
    // are refused below.
    const std::string root = m_io.canSelectRootNode() && m_tree ? m_tree->getSelectedText() : std::string();
    if (m_io.canSelectRootNode() && root.empty()) {
        platform::ui::messageBox({m_dialog.title(), kNoRootNode, platform::ui::MessageIcon::Warning});
        return;
    }
    // Every number box read is one number of its type within the type's
    // range (a scale also one whose inverse is a finite float), or it is
    // refused before anything is written.
    using Type = DialogNumber::Type;
    const bool readsRate = m_io.canEditImportFrameRate() && !m_characterDocument;
    const DialogNumber::Reading frameRate = DialogNumber::read(Type::Real, kFrameRateBox, m_dialog.text(kFrameRateEditId));
    DialogNumber::Reading scale = DialogNumber::read(Type::Real, kScaleBox, m_dialog.text(kScaleEditId));
    // Guards the inversion done when writing: 1e-39 is a valid float, but its inverse, about 1e39,
    // exceeds the largest float (about 3.4e38) and becomes infinite. 0 is let through because the
    // write below skips it.
    if (scale.value && *scale.value != 0.0 && !std::isfinite(1.0f / static_cast<float>(*scale.value))) {
        scale.refusal = std::string(kScaleBox) + " cannot be \"" + m_dialog.text(kScaleEditId) + kScaleInverseNotFinite;
        // Clearing the value is what marks the reading as refused, since the loop below tests only
        // that.
        scale.value.reset();
    }
    const DialogNumber::Reading frameOffset =
        DialogNumber::read(Type::Whole, kFrameOffsetBox, m_dialog.text(kFrameOffsetEditId));
    // A limit box shows a word ("auto", "no limit", "N/A") while it is
    // switched off, which writes no size: only a box a person can type into
    // must hold a size.
    const int unit = angleUnit();
    // Reads a limit's edit as an angle. If that fails but the edit is disabled, the word in it is
    // accepted as 0, so a limit that is off or automatic cannot block OK; in an enabled edit the
    // refusal stands.
    const auto limitSize = [this](int editId, const char* box) {
        DialogNumber::Reading size = DialogNumber::read(Type::Angle, box, m_dialog.text(editId));
        if (!size.value && !m_dialog.isEnabled(editId)) {
            size = DialogNumber::Reading();
            size.value = 0.0;
        }
        return size;
    };
    const bool readsHinge = m_io.canCreateHingeLimits();
    const bool readsTwistSwing = m_io.canCreateTwistSwingLimits();
    const DialogNumber::Reading hingeSize = limitSize(kHingeEditId, kHingeBox);
    const DialogNumber::Reading twistSize = limitSize(kTwistEditId, kTwistBox);
    const DialogNumber::Reading swingSize = limitSize(kSwingEditId, kSwingBox);
    // A null entry stands for a box that this format does not read, whose content must not block
    // OK. The order decides which refusal is shown, as the loop stops at the first: with a bad
    // scale and a bad frame rate, only the scale is reported.
    const std::initializer_list<const DialogNumber::Reading*> typed{
        offers.importScale ? &scale : nullptr,           readsRate ? &frameRate : nullptr,
        offers.importFrameOffset ? &frameOffset : nullptr, readsHinge ? &hingeSize : nullptr,
        readsTwistSwing ? &twistSize : nullptr,            readsTwistSwing ? &swingSize : nullptr};
    for (const DialogNumber::Reading* box : typed) {
        if (box && !box->value) {
            platform::ui::messageBox({m_dialog.title(), box->refusal, platform::ui::MessageIcon::Warning});
            return;
        }
    }
    // From here on the options are written and nothing can refuse any more. The values
    // dereferenced below are known to be set because the loop checked them under the same
    // conditions, so a condition changed in one place must change in the other.
    if (offers.importUpAxis)
        m_options.isYUp = m_dialog.selectedText(kOrientationListId) == IOVocabulary::kUpAxes[0];
    // A character document shows no rate, so there is none to read back.
    if (readsRate)
        m_options.frameRate = static_cast<float>(*frameRate.value);
    if (offers.importFrameOffset) {
        m_options.frameOffset = static_cast<int>(*frameOffset.value);
        m_options.deleteExisting = m_dialog.isChecked(kDeleteKeysBoxId);
    }
    if (offers.animationEvent)
        m_options.mustCreateAnimEvent = m_dialog.isChecked(kAnimationEventBoxId);
    // With m_simulationEventsFixed set, the option keeps its value whatever the box shows.
    if (offers.simulationEvents && !m_simulationEventsFixed)
        m_options.mustCreateSimulationEvents = m_dialog.isChecked(kSimulationEventsBoxId);
    m_options.includeAllChannels = m_dialog.isChecked(kAllTranslationsBoxId);
    // The list leaves out the file's first take.
    if (offers.selectTake)
        m_options.takeIndex = m_dialog.selection(kTakeListId) + 1;
    if (offers.importMotionTransfer) {
        m_options.useRetargeting = m_dialog.isChecked(kTransferBoxId);
        // The reference, accuracy and rig choices are stored only when transfer is on, so
        // importing without it leaves the earlier ones for next time.
        if (m_options.useRetargeting) {
            m_options.retargetRefFile = m_referencePath;
            m_options.setRetargetAccuracy(m_dialog.selection(kAccuracyListId));
            m_options.retargetType = m_dialog.selectedText(kRigTypeListId);
            m_options.retargetTweak = m_dialog.selectedText(kRigGroupListId);
        }
    }
    // The root was checked at the top, so the name stored here is not empty.
    if (m_io.canSelectRootNode()) {
        m_options.useParentTransforms = m_dialog.isChecked(kParentTransformsBoxId);
        m_options.rootNodeName = root;
        m_options.singleNode = m_dialog.isChecked(kSelectedNodeOnlyBoxId);
    }
    if (offers.importLengthUnits)
        m_options.distanceUnit = m_dialog.selection(kLinearUnitsId);
    if (offers.importAngleUnits)
        m_options.angleUnit = m_dialog.selection(kAngularUnitsId);
    if (offers.importScale) {
        // A scale of 0 has no reciprocal: the length scale stays as it was.
        if (*scale.value != 0.0)
            m_options.lengthScale = 1.0f / static_cast<float>(*scale.value);
    }
    if (offers.importSpace)
        m_options.refFrame = m_dialog.selection(kSpaceListId);
    // Dereferences the reading unchecked, so it may be called only under readsHinge or
    // readsTwistSwing, the conditions under which the loop made sure of a value. The unit is the
    // one read once above, the same for all three sizes.
    const auto radians = [unit](const DialogNumber::Reading& size) {
        return TransformNode::fromDisplayAngle(static_cast<float>(*size.value), unit);
    };
    if (readsHinge) {
        m_options.createHingeLimits = m_dialog.isChecked(kHingeBoxId);
        m_options.hingeLimitSize = radians(hingeSize);
    }
    if (offers.autoStretchLimits)
        m_options.autoStretchLimits = m_dialog.isChecked(kAutoStretchBoxId);
    if (readsTwistSwing) {
        m_options.createTwistLimits = m_dialog.isChecked(kTwistBoxId);
        m_options.createSwingLimits = m_dialog.isChecked(kSwingBoxId);
        m_options.twistLimitSize = radians(twistSize);
        m_options.swingLimitSize = radians(swingSize);
    }
    m_options.checkLimits = m_dialog.isChecked(kCheckLimitsBoxId);
    // Ends the dialog only after the last option is written, so an OK result means that the
    // options are complete.
    m_dialog.end(platform::ui::kDialogIdOk);
}
