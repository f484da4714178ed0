#pragma once

// The folder app/views/panels/rig holds the rig editor:
// - its logic: `RigStrengthDisplay`, `RigEditorEnableRules`,
//   `RigGroupCommands`, `RigMassObjectRows`, `RigConnectionRows`,
//   `RigAutoConnections`, `RigCharacterChoice`, `RigListSizing`,
//   `RigEditorCaption`;
// - the editor over template 830 (`RigEditor`, its template in
//   `RigEditorTemplate`), its lists (`RigEditorList`),
//   what it reads of the live scene (`RigEditorScene`) and its pane
//   (`RigEditorFrame`);
// - its window side: where its controls go on each tab for a client size
//   (`RigEditorLayout`, laid out again whenever the window or the pane
//   changes size), which controls each tab shows and where the focus goes
//   (`RigEditorTabs`), and the lists its pane listens on
//   (`RigEditorPaneLinks`: the World's characters, the scene document's
//   events, the engine's property selection);
// - the group-name question (`RigGroupNameQuestion`) and the dialog over
//   template 1240 that answers it (`RigEditorAddRenameDialog`: at the
//   editor's screen point, its edit focused, colour buttons and the dark
//   scheme).
// Its tabs are the owner-drawn `TabControl` in "Tahoma" and "Tahoma Bold";
// its buttons and check box are the colour controls.

#include "app/views/panels/rig/RigEditorList.h"
#include "app/views/panels/rig/RigEditorScene.h"
#include "app/views/panels/rig/RigStrengthDisplay.h"
#include "app/views/panels/rig/RigGroupNameQuestion.h"
#include "app/views/panels/rig/RigEditorLayout.h"
#include "app/views/panels/rig/RigEditorTabs.h"
#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "scene/model/rigs/RigManager.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CColorButton;
class CColorCheck;
class EditBox;
class MainFrameInterface;
class PropertySource;
class XMLSchema;

namespace QXData {
class CharacterData;
class Characterization;
} // namespace QXData

namespace platform::ui {
class SizeWatch;
class TabControl;
} // namespace platform::ui

// The motion-transfer editor: which character is rigged, its rig types,
// the connections between rig nodes and body parts, and the rig groups with
// their hold modes and strengths. The state of its controls is held in its
// template dialog (830) and its four lists, so it works the same whether a
// window shows it or not; the pane that hosts it lays the controls out.
class RigEditor {
public:
    static constexpr int kTemplateId = 830;
    // The tab control behind the other controls; the template names it with
    // an id of the editor's own.
    static constexpr int kTabControlId = 1288;
    static constexpr int kRigTypeListId = 1263;
    static constexpr int kMassObjectListId = 1229;
    static constexpr int kMassObjectLabelId = 1273;
    static constexpr int kConnectionListId = 1228;
    static constexpr int kConnectionLabelId = 1286;
    static constexpr int kConnectId = 7;
    static constexpr int kDisconnectId = 8;
    static constexpr int kAutoCreateId = 1287;
    static constexpr int kGroupListId = 1227;
    static constexpr int kGroupLabelId = 1275;
    static constexpr int kAddGroupId = 4;
    static constexpr int kCopyGroupId = 1290;
    static constexpr int kDeleteGroupsId = 5;
    static constexpr int kRenameGroupId = 6;
    static constexpr int kNodeListId = 1230;
    static constexpr int kNodeLabelId = 1274;
    static constexpr int kHoldModeId = 1144;
    static constexpr int kPositionXId = 1260;
    static constexpr int kPositionYId = 1261;
    static constexpr int kPositionZId = 1262;
    static constexpr int kAngularXId = 1076;
    static constexpr int kAngularYId = 1078;
    static constexpr int kAngularZId = 1077;
    static constexpr int kSaveGroupsId = 33207;
    static constexpr int kStrengthsLabelId = 1276;
    static constexpr int kModeLabelId = 1277;
    static constexpr int kPositionLabelId = 1278;
    static constexpr int kPositionXLabelId = 1279;
    static constexpr int kPositionYLabelId = 1280;
    static constexpr int kPositionZLabelId = 1281;
    static constexpr int kAngularLabelId = 1282;
    static constexpr int kAngularXLabelId = 1283;
    static constexpr int kAngularYLabelId = 1284;
    static constexpr int kAngularZLabelId = 1285;
    // The strength edits in the order of the strength display.
    static constexpr int kStrengthEditIds[] = {kPositionXId, kPositionYId, kPositionZId,
                                               kAngularXId,  kAngularYId,  kAngularZId};

    static constexpr const char* kMassObjectLabel = "Mass Objects (connected in bold):";
    static constexpr const char* kSimulationMassObjectLabel = "Simulation Mass Objects (connected in bold):";
    static constexpr const char* kReferenceMassObjectLabel = "Reference Mass Objects (connected in bold):";
    static constexpr const char* kAddTitle = "Add New Motion Transfer Rig Group";
    static constexpr const char* kCopyTitle = "Copy Motion Transfer Rig Group";
    static constexpr const char* kRenameTitle = "Rename Motion Transfer Rig Group";
    static constexpr const char* kProposedGroupName = "MotionTransferRigGroup01";
    static constexpr const char* kCopyPrefix = "Copy of ";
    static constexpr const char* kNoCharacterFileMessage =
        "Cannot find character file. Please select File > Export and save this character to a file.";
    // Where the schema describes a rig node's hold mode.
    static constexpr const char* kRigNodeElement = "RigNode";
    static constexpr const char* kHoldModeAttribute = "mode";
    // The joint kind whose subtree the mass object list leaves out.
    static constexpr const char* kNullJointKind = "Null";

    // The hold modes as the mode list shows them: the display names the
    // schema gives the rig node's "mode", as the property editor shows
    // them; the stored names where the schema has none.
    static std::vector<std::string> holdModeNames(const XMLSchema* schema);

    // Without a scene the editor reads the current scene document and the
    // World. Neither the frame nor the scene is owned.
    explicit RigEditor(MainFrameInterface* frame = nullptr, RigEditorScene* scene = nullptr);
    ~RigEditor();
    RigEditor(const RigEditor&) = delete;
    RigEditor& operator=(const RigEditor&) = delete;

    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    const platform::ui::TemplateDialog& dialog() const { return m_dialog; }
    void setFrame(MainFrameInterface* frame) { m_frame = frame; }
    // Who names new and renamed groups; without one those commands do
    // nothing.
    void setGroupNameQuestion(RigGroupNameQuestion* question) { m_nameQuestion = question; }
    // Makes and shows the window inside the pane's; false when it exists
    // already.
    bool create(platform::ui::Widget& parent);

    // What the main frame and the pane call.
    void setAutoCreateConnections(bool on);
    bool getAutoCreateConnections() const { return m_autoCreateConnections; }
    // True when the edited character changed.
    bool selectCharacterFromSelection(const std::vector<PropertySource*>& selection);
    void refreshAll();
    void onContainerChanged();
    void onCharacterRemoved(QXData::CharacterData* character);

    // The message map.
    void OnInitDialog();
    void onRigTypeSelected();
    void onConnectionSelected();
    void onMassObjectSelected();
    void OnConnect();
    void OnDisconnect();
    void onAutoCreateClicked();
    void onGroupSelectionChanged();
    void onGroupDoubleClicked();
    void onNodeSelectionChanged();
    void onAddGroup();
    void onCopyGroup();
    // The group list filled again with its last (new) group selected.
    void showAddedGroup();
    void onDeleteGroups();
    void onRenameGroup();
    void onSaveGroups();
    void onHoldModeChanged();
    void applyStrengths();
    // A key-down before the dialog handles it: Enter is used here (in a
    // strength edit it applies the strengths); any other key goes to the
    // main frame first. True when the key is used up.
    bool PreTranslateKeyDown(int virtualKey, int focusedControlId);
    // The same with the focus read from the shown window.
    bool PreTranslateKeyDown(int virtualKey);

    // What a person does in a list: select exactly these rows (the handler
    // of the list runs).
    void selectRows(int listId, const std::vector<int>& rows);
    // The person selected a row of the rig type list.
    void chooseRigType(int index);
    // The person typed into a strength edit (its text becomes this).
    void typeStrength(int editId, const std::string& text);
    // What a strength edit shows.
    std::string strengthText(int editId) const;

    // State.
    QXData::CharacterData* getEditedCharacter() const { return m_character; }
    int getRigTypeIndex() const { return m_rigTypeIndex; }
    bool isInitialised() const { return m_initialised; }
    bool getConnectionsChanged() const { return m_connectionsChanged; }
    QXData::RigManager& getRigManager() { return m_rigManager; }
    const RigEditorList& list(int listId) const;
    const std::string& getCaption() const { return m_caption; }
    // The selected rig type's name ("Standard Character Rig" for an empty
    // list) and whether a usable rig type is selected.
    std::string selectedRigTypeName() const;
    bool isRigTypeValid() const;
    // The control that has the focus in the shown window; 0 for none.
    int focusedControlId();

    // The window as it would be shown now, drawn offscreen.
    platform::ui::Image render();

    // The tabs: the one shown, which controls it shows, and the focus.
    void selectTab(RigEditorTabs::Tab tab);
    RigEditorTabs::Tab currentTab() const { return m_tab; }
    bool isControlShown(int controlId) const;
    // Gives the current tab's list the focus while a window shows it.
    void focusCurrentTab();
    // Lays both tabs out for this client size (once initialised; again after
    // every refresh).
    void layoutControls(int width, int height);
    // Where the last layout put a control; the template's place before one.
    platform::ui::PixelBounds placement(int controlId) const;
    // The tab control and the drop-down lists, check box and colour buttons
    // as the shown window draws them; null while no window shows them.
    platform::ui::TabControl* shownTabControl();
    CColorCheck* shownAutoCreateBox();
    CColorButton* shownColourButton(int buttonId);

private:
    RigEditorList& listOf(int listId);
    void setEditedCharacter(QXData::CharacterData* character);
    void updateTitle();
    bool editingPair();
    QXData::CharacterData* otherPairCharacter();
    QXData::Characterization* defaultGroup();
    bool isDrivenInDefaultGroup(const std::string& bodyPartName);

    void refreshAfterRigTypeChange();
    void refreshAfterConnectionEdit();
    void fillRigTypeList();
    void fillMassObjectList();
    void updateMassObjectBold();
    void fillConnectionLists();
    void fillGroupList();
    void showStrengths();
    void updateEnables();
    void selectAllEditText();
    void updateMassObjectLabel();
    void tellMotionTransferEvents();
    void runAutomaticConnections();
    void repaint();
    void showTabControls();
    void relayout();
    // The looks of the shown window: colours, borders and the tabs' fonts.
    void applyLooks();
    void addShownWindowMakers();

    std::vector<std::string> selectedGroupNames() const;
    std::vector<std::string> currentGroupNames();
    RigGroupNameQuestion::ScreenPoint belowButton(int buttonId);
    bool askGroupName(const std::string& title, int buttonId, std::string& name, bool makeUnique);
    // The rig nodes of every (selected group, selected rig node) pair.
    std::vector<QXData::RigNode*> selectedPairs();
    void onListShownSelection(int listId);
    static int strengthIndex(int editId);
    void setStrengthText(int index, const std::string& text);
    void takeShownStrengthTexts();
    void enableControl(int controlId, bool enabled);

    MainFrameInterface* m_frame = nullptr;
    std::unique_ptr<RigEditorScene> m_ownScene;
    RigEditorScene* m_scene = nullptr;
    RigGroupNameQuestion* m_nameQuestion = nullptr;

    // What the editor edits and how.
    QXData::CharacterData* m_character = nullptr;
    QXData::RigManager m_rigManager;
    int m_rigTypeIndex = -1;
    bool m_initialised = false;
    bool m_autoCreateConnections = true;
    bool m_connectionsChanged = false;

    RigEditorList m_massObjects{false};
    RigEditorList m_connections{false};
    RigEditorList m_groups{true};
    RigEditorList m_nodes{true};
    std::string m_caption;
    // The strength edits, which report losing the focus: their texts, and
    // their windows while shown.
    std::array<std::string, RigStrengthDisplay::kStrengthEditCount> m_strengthTexts;
    std::array<EditBox*, RigStrengthDisplay::kStrengthEditCount> m_shownEdits{};

    RigEditorTabs::Tab m_tab = RigEditorTabs::Tab::Connections;
    std::vector<int> m_shownControls;
    // The client size of the last layout; none before the first.
    int m_layoutWidth = -1;
    int m_layoutHeight = -1;
    RigEditorLayout::Placements m_placements;
    // The windows of every view that shows the editor (its pane's, and a
    // picture's while drawn), so the program's changes reach each.
    std::vector<platform::ui::TabControl*> m_shownTabs;
    std::vector<CColorCheck*> m_shownChecks;
    std::map<int, CColorButton*> m_shownButtons;
    // Declared after everything its windows tell when they go, so those
    // are still there when the dialog's window is destroyed.
    platform::ui::TemplateDialog m_dialog;
    // The editor follows its window's size.
    std::unique_ptr<platform::ui::SizeWatch> m_sizeWatch;
};
