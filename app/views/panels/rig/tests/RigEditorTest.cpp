/*
 * Checks what the rig editor lists, enables and writes back for an edited character. The tests
 * drive the editor by selecting rows, clicking and typing, then compare the list rows, the edits
 * and the character's own rig nodes. The group and node selections together decide which rig nodes
 * are shown and changed, while the connection and body part lists follow each other. Several tests
 * run a table of cases on one editor, so each case starts from the state the one before it left
 * and their order matters.
 */
#include "app/views/panels/rig/tests/RigEditorTestSupport.h"

#include "app/controls/PanelLook.h"
#include "platform/ui/Font.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/os/SuiteFolders.h"
#include "base/core/xml/XMLSchema.h"
#include "scene/model/characters/BackGroundData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rigeditortest::kDefaultGroup;
using rigeditortest::kStandardRig;
using RigRows = std::vector<std::string>;
using RigSelection = std::vector<int>;

class RigEditorListsTest : public rigeditortest::RigEditorTest {};

// Measures with the typeface and size of the panels, so the expected list widths follow the font
// in use instead of fixed pixel numbers.
int rigTextWidth(const std::string& text)
{
    return platform::ui::Font(PanelLook::kTypeface, PanelLook::kTextPoints).textExtent(text).width;
}

TEST_F(RigEditorListsTest, TheCharacterChoiceFollowsTheDocumentKind)
{
    QXData::CharacterData& first = hero("Hero");
    QXData::CharacterData& second = makeCharacter("Other");
    QXData::CharacterData& prop = makeCharacter("Box");
    prop.setTypeName(QXData::CharacterData::kPropTypeName);
    QXData::BackGroundData environment;
    // One row of a running sequence. The field changes is the expected return value, and
    // editedAfter is the character expected after the call, which for a refused choice is the one
    // from the row before.
    struct Case {
        const char* what;
        bool scene;
        bool character;
        std::vector<PropertySource*> selection;
        QXData::CharacterData* active;
        bool changes;
        QXData::CharacterData* editedAfter;
    };
    // The edited character goes from none to first, then to second in the next row, and back to
    // first at the active character row. The other five rows must leave it as it is.
    const Case cases[] = {
        {"scene: one character", true, false, {&first}, nullptr, true, &first},
        {"scene: the environment is skipped", true, false, {&environment, &second}, nullptr, true, &second},
        {"scene: two characters change nothing", true, false, {&first, &second}, nullptr, false, &second},
        {"scene: the same character again", true, false, {&second}, nullptr, false, &second},
        {"character document: a prop is refused", false, true, {&first}, &prop, false, &second},
        {"character document: the active character", false, true, {}, &first, true, &first},
        {"character document: none active", false, true, {&second}, nullptr, false, &first},
        {"another document", false, false, {&second}, &second, false, &first},
    };
    editor = std::make_unique<RigEditor>(&frame, &scene);
    editor->OnInitDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.sceneDocument = c.scene;
        frame.characterDocument = c.character;
        scene.active = c.active;
        // An active character also means that character editing is on, which the caption check
        // after the loop depends on.
        scene.editingKind = c.active ? RigEditorScene::Editing::Single : RigEditorScene::Editing::None;
        EXPECT_EQ(c.changes, editor->selectCharacterFromSelection(c.selection));
        EXPECT_EQ(c.editedAfter, editor->getEditedCharacter());
        // The rig manager must hold the same character as the editor after each step, or the lists
        // would describe one character and the edits change another.
        EXPECT_EQ(c.editedAfter, editor->getRigManager().getCharacter());
    }
    // A character change names the character in the pane's caption unless
    // character editing is active.
    EXPECT_EQ((std::vector<std::string>{"Motion Transfer Editor - Hero", "Motion Transfer Editor - Other",
                                        "Motion Transfer Editor"}),
              frame.captions);
    // The last row left character editing on, which by itself gives the plain caption. It is
    // switched off so that the plain caption below comes from having no character.
    scene.editingKind = RigEditorScene::Editing::None;
    editor->onCharacterRemoved(&second);
    EXPECT_EQ(&first, editor->getEditedCharacter()) << "another character's removal";
    editor->onCharacterRemoved(&first);
    EXPECT_EQ(nullptr, editor->getEditedCharacter());
    EXPECT_EQ("Motion Transfer Editor", editor->getCaption());
    // Without a character even the header row is gone.
    EXPECT_TRUE(rows(RigEditor::kConnectionListId).empty());
}

TEST_F(RigEditorListsTest, ARefreshFillsEveryListOfTheCharacter)
{
    RigEditor& shown = editorFor(hero());
    EXPECT_EQ((RigRows{"Arm", kStandardRig}), shown.dialog().items(RigEditor::kRigTypeListId));
    // The standard rig is chosen at the start although Arm comes first in the list.
    EXPECT_EQ(1, shown.getRigTypeIndex());
    EXPECT_EQ(1, shown.dialog().selection(RigEditor::kRigTypeListId));
    EXPECT_EQ(RigEditor::kMassObjectLabel, shown.dialog().text(RigEditor::kMassObjectLabelId));

    // Indented by depth; the joint without a body part hides "Tip".
    EXPECT_EQ((RigRows{"  Pelvis", "    Chest", "      Head", "    Thigh"}), rows(RigEditor::kMassObjectListId));
    const RigEditorList& massObjects = shown.list(RigEditor::kMassObjectListId);
    std::vector<bool> bold;
    for (int row = 0; row < massObjects.count(); ++row)
        bold.push_back(massObjects.row(row)->bold);
    // Bold marks a body part that some rig node drives: Hips drives Pelvis and Spine drives Chest,
    // while Head and Thigh are free.
    EXPECT_EQ((std::vector<bool>{true, true, false, false}), bold);
    EXPECT_TRUE(selected(RigEditor::kMassObjectListId).empty());
    // The leading spaces count towards the width, which makes the deepest row the widest one here.
    EXPECT_EQ(rigTextWidth("      Head"), massObjects.horizontalExtent());

    // A tab separates the two columns. A rig node without a body part has a single space in the
    // second one, not an empty text.
    const RigRows connections = {"Rig Node\tMass Object", "Hips\tPelvis", "Spine\tChest", "Head\t ", "LeftLeg\t "};
    EXPECT_EQ(connections, rows(RigEditor::kConnectionListId));
    const RigEditorList& connectionList = shown.list(RigEditor::kConnectionListId);
    EXPECT_TRUE(connectionList.row(0)->bold);
    // The header row carries no rig node, so code that takes a node from a selected row must
    // expect null here.
    EXPECT_EQ(nullptr, connectionList.row(0)->node);
    EXPECT_EQ(node(*characters.front(), kDefaultGroup, "Spine"), connectionList.row(2)->node);
    EXPECT_TRUE(selected(RigEditor::kConnectionListId).empty());
    // Two columns: the widest first and second parts side by side.
    int first = 0;
    int rest = 0;
    for (const std::string& row : connections) {
        first = std::max(first, rigTextWidth(row.substr(0, row.find('\t'))));
        rest = std::max(rest, rigTextWidth(row.substr(row.find('\t') + 1)));
    }
    // The columns stand 5 pixels apart, and the tab stop is nine tenths of the first column,
    // rounded down. With widths of 65 and 80 the extent is 150 and the tab stop 58.
    EXPECT_EQ(first + rest + 5, connectionList.horizontalExtent());
    EXPECT_EQ(static_cast<int>(0.9 * first), connectionList.tabStop());

    // This list has no header, so Hips is row 0 here but row 1 in the connection list.
    EXPECT_EQ((RigRows{"Hips", "Spine", "Head", "LeftLeg"}), rows(RigEditor::kNodeListId));
    EXPECT_EQ((RigSelection{0}), selected(RigEditor::kNodeListId));
    EXPECT_EQ((RigRows{kDefaultGroup, "Run"}), rows(RigEditor::kGroupListId));
    EXPECT_EQ((RigSelection{0}), selected(RigEditor::kGroupListId));
    EXPECT_EQ(rigTextWidth(kDefaultGroup), shown.list(RigEditor::kGroupListId).horizontalExtent());

    // Another rig type: its characterization is made from its rig file.
    shown.chooseRigType(0);
    EXPECT_EQ(0, shown.getRigTypeIndex());
    // Choosing the rig type adds its characterization to the character itself, not just to the
    // display.
    EXPECT_NE(nullptr, characters.front()->findCharacterization("Arm"));
    EXPECT_EQ((RigRows{"Rig Node\tMass Object", "Hips\t "}), rows(RigEditor::kConnectionListId));
    EXPECT_EQ((RigRows{kDefaultGroup}), rows(RigEditor::kGroupListId));
    // Nothing of the other rig type drives a body part.
    for (int row = 0; row < shown.list(RigEditor::kMassObjectListId).count(); ++row)
        EXPECT_FALSE(shown.list(RigEditor::kMassObjectListId).row(row)->bold);
}

TEST_F(RigEditorListsTest, ConnectAndDisconnectUpdateTheBoldMarksWithoutRebuildingTheList)
{
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    const RigEditorList& massObjects = shown.list(RigEditor::kMassObjectListId);
    // The address of the row is kept to be compared later. A rebuilt list would hold other row
    // objects, so an equal address shows that the row was updated in place.
    const RigEditorList::Row* thighBefore = massObjects.row(3);
    EXPECT_FALSE(enabled(RigEditor::kConnectId));
    // The header shifts the connection rows by one: row 4 is LeftLeg, while row 3 of the body
    // parts is Thigh. Neither is connected yet, so selecting one does not move the selection of
    // the other.
    shown.selectRows(RigEditor::kConnectionListId, {4});
    shown.selectRows(RigEditor::kMassObjectListId, {3});
    ASSERT_TRUE(enabled(RigEditor::kConnectId));
    EXPECT_FALSE(enabled(RigEditor::kDisconnectId)) << "LeftLeg drives nothing yet";
    shown.dialog().click(RigEditor::kConnectId);
    EXPECT_EQ("Thigh", node(character, kDefaultGroup, "LeftLeg")->getMetaBodyName());
    EXPECT_EQ("LeftLeg\tThigh", rows(RigEditor::kConnectionListId)[4]);
    EXPECT_EQ(thighBefore, massObjects.row(3)) << "the rows stay";
    EXPECT_TRUE(massObjects.row(3)->bold);
    EXPECT_EQ((RigSelection{4}), selected(RigEditor::kConnectionListId));
    EXPECT_EQ((RigSelection{3}), selected(RigEditor::kMassObjectListId));
    // Connect is refused for a pair that is already joined, and Disconnect becomes available for
    // the same selection.
    EXPECT_FALSE(enabled(RigEditor::kConnectId)) << "already connected";
    ASSERT_TRUE(enabled(RigEditor::kDisconnectId));

    shown.dialog().click(RigEditor::kDisconnectId);
    // Disconnecting stores an empty body name; the single space in the list row is display only.
    EXPECT_EQ("", node(character, kDefaultGroup, "LeftLeg")->getMetaBodyName());
    EXPECT_FALSE(massObjects.row(3)->bold);
    EXPECT_EQ("LeftLeg\t ", rows(RigEditor::kConnectionListId)[4]);
}

TEST_F(RigEditorListsTest, TheTwoListsFollowEachOther)
{
    RigEditor& shown = editorFor(hero());
    // The two last fields are the expected selections of both lists after the step, whichever of
    // them was touched.
    struct Case {
        const char* what;
        int list;
        RigSelection rows;
        RigSelection connectionAfter;
        RigSelection massObjectAfter;
    };
    // Spine in row 2 drives Chest, row 1; Pelvis in row 0 is driven by Hips, row 1. Head has no
    // partner on either side, so the other list keeps its earlier row. Row 9 lies past the last
    // row, 4, and both selections stay.
    const Case cases[] = {
        {"a connection selects its body part", RigEditor::kConnectionListId, {2}, {2}, {1}},
        {"a body part selects its connection", RigEditor::kMassObjectListId, {0}, {1}, {0}},
        {"an unconnected rig node moves nothing", RigEditor::kConnectionListId, {3}, {3}, {0}},
        {"an undriven body part moves nothing", RigEditor::kMassObjectListId, {2}, {3}, {2}},
        {"a row beyond the last changes nothing", RigEditor::kConnectionListId, {9}, {3}, {2}},
        {"the header row", RigEditor::kConnectionListId, {0}, {0}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.selectRows(c.list, c.rows);
        EXPECT_EQ(c.connectionAfter, selected(RigEditor::kConnectionListId));
        EXPECT_EQ(c.massObjectAfter, selected(RigEditor::kMassObjectListId));
    }
    // A body part is still selected at this point, so the missing rig node of the header row is
    // what keeps Connect off.
    EXPECT_FALSE(enabled(RigEditor::kConnectId)) << "a header row is no connection";
}

TEST_F(RigEditorListsTest, TheStrengthDisplayFollowsTheSelectedGroupsAndNodes)
{
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    // Run's LeftLeg strengths differ from its Hips by less than, then more
    // than, the tolerance.
    node(character, "Run", "LeftLeg")->setHoldMode(QXData::RigNode::RotationHold);
    // holdMode is the row expected in the mode list, with -1 for no common mode. The texts are the
    // three position strengths followed by the three angular ones.
    struct Case {
        const char* what;
        RigSelection groups;
        RigSelection nodes;
        float leftLegAngular;
        int holdMode;
        RigRows texts;
    };
    // An edit is filled when the hold mode uses its strength and all selected nodes agree on it.
    // Floats near 8 are about 0.00000095 apart: 8.0000005 is stored one step above 8 and still
    // counts as equal, 8.000002 is stored two steps above and does not. In the last case the Hips
    // of the two groups differ in hold mode, which leaves the mode list without a selection.
    const Case cases[] = {
        {"one node shows the strengths its mode uses", {1}, {0}, 12.0f, 2, {"", "", "", "8.0", "8.0", "8.0"}},
        {"a partial hold of both", {0}, {1}, 12.0f, 3, {"1.0", "1.0", "1.0", "2.0", "2.0", "2.0"}},
        {"a full hold hides both", {0}, {2}, 12.0f, 4, {"", "", "", "", "", ""}},
        {"several nodes show what they agree on", {1}, {0, 3}, 12.0f, 2, {"", "", "", "", "", ""}},
        {"within the tolerance", {1}, {0, 3}, 8.0000005f, 2, {"", "", "", "8.0", "8.0", "8.0"}},
        {"beyond the tolerance", {1}, {0, 3}, 8.000002f, 2, {"", "", "", "", "", ""}},
        {"groups that disagree", {0, 1}, {0}, 12.0f, -1, {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The strengths are written straight into the node, so this has to come before the
        // selections that make the editor read them.
        node(character, "Run", "LeftLeg")->setAngularStrength(QX::Vector3(c.leftLegAngular, c.leftLegAngular,
                                                                           c.leftLegAngular));
        // These position strengths differ from those of Hips, yet they do not matter: both nodes
        // hold rotation alone, and the position edits stay empty.
        node(character, "Run", "LeftLeg")->setPositionStrength(QX::Vector3(1.0f, 2.0f, 3.0f));
        shown.selectRows(RigEditor::kGroupListId, c.groups);
        shown.selectRows(RigEditor::kNodeListId, c.nodes);
        EXPECT_EQ(c.holdMode, shown.dialog().selection(RigEditor::kHoldModeId));
        RigRows texts;
        for (int id : RigEditor::kStrengthEditIds)
            texts.push_back(shown.strengthText(id));
        EXPECT_EQ(c.texts, texts);
    }
}

// A click on rig nodes shows them in the property editor: the nodes of the
// selected groups.
TEST_F(RigEditorListsTest, ARigNodeClickedReachesThePropertyEditor)
{
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    // Building the editor may already have sent something to the property editor; clearing the
    // record ties the entries below to the selections made here.
    scene.propertyEditor.clear();
    shown.selectRows(RigEditor::kGroupListId, {1});
    shown.selectRows(RigEditor::kNodeListId, {0, 3});
    ASSERT_FALSE(scene.propertyEditor.empty());
    // The whole node selection arrives as one entry, in row order, and with the nodes of Run
    // rather than the nodes of the same name in the default group.
    EXPECT_EQ((std::vector<PropertySource*>{node(character, "Run", "Hips"), node(character, "Run", "LeftLeg")}),
              scene.propertyEditor.back());
    shown.selectRows(RigEditor::kGroupListId, {0});
    shown.selectRows(RigEditor::kNodeListId, {2});
    EXPECT_EQ((std::vector<PropertySource*>{node(character, kDefaultGroup, "Head")}), scene.propertyEditor.back());
}

// The mode list shows the hold modes as the property editor does: the
// schema's display names, in the order of the modes.
TEST_F(RigEditorListsTest, TheModeListShowsTheHoldModesDisplayNames)
{
    XMLSchema schema;
    schema.load((platform::os::SuiteFolders::find().data / "schema" / "xmlSchema.xml").string());
    const RigRows shownNames = {"No Hold",
                                "Translation Hold",
                                "Rotation Hold",
                                "Translation and Rotation Hold",
                                "Full Hold",
                                "Full Translation Hold",
                                "Full Rotation Hold"};
    EXPECT_EQ(shownNames, RigEditor::holdModeNames(&schema));
    // The schema has to be in the scene before the editor is built, because the mode list is
    // filled at that time.
    scene.shownSchema = &schema;
    RigEditor& shown = editorFor(hero());
    EXPECT_EQ(shownNames, shown.dialog().items(RigEditor::kHoldModeId));
    // Without a schema the stored names stand.
    RigRows stored;
    for (int mode = 0; mode < QXData::RigNode::HoldModeCount; ++mode)
        stored.push_back(QXData::RigNode::holdModeName(mode));
    // A null schema is a valid argument and leads to the names the rig node class itself supplies,
    // in the same order.
    EXPECT_EQ(stored, RigEditor::holdModeNames(nullptr));
}

TEST_F(RigEditorListsTest, HoldModesAndStrengthsAreWrittenIntoEverySelectedPair)
{
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    shown.selectRows(RigEditor::kGroupListId, {1});
    shown.selectRows(RigEditor::kNodeListId, {0, 3});
    // The choice goes to the chosen nodes of the selected group. Hips of the default group has the
    // same name but keeps its translation hold.
    shown.dialog().choose(RigEditor::kHoldModeId, QXData::RigNode::TranslationAndRotationHold);
    for (const char* name : {"Hips", "LeftLeg"})
        EXPECT_EQ(QXData::RigNode::TranslationAndRotationHold, node(character, "Run", name)->getHoldMode()) << name;
    EXPECT_EQ(QXData::RigNode::TranslationHold, node(character, kDefaultGroup, "Hips")->getHoldMode());

    // The two nodes disagree in every strength, so every edit is empty;
    // typing one component and pressing Enter leaves the others alone.
    ASSERT_EQ("", shown.strengthText(RigEditor::kAngularYId));
    shown.typeStrength(RigEditor::kPositionYId, "2.5");
    // Typing changes the text alone; Enter with the id of a strength edit applies it. The return
    // value true means the key is used up.
    EXPECT_TRUE(shown.PreTranslateKeyDown(platform::ui::VirtualKeys::kEnter, RigEditor::kPositionYId));
    for (const char* name : {"Hips", "LeftLeg"}) {
        SCOPED_TRACE(name);
        EXPECT_FLOAT_EQ(2.5f, node(character, "Run", name)->getPositionStrength()[1]);
    }
    // Hips keeps 4 and LeftLeg keeps 6 in the components that were not typed. An empty edit stands
    // for differing values and must not be written back as a number.
    EXPECT_FLOAT_EQ(4.0f, node(character, "Run", "Hips")->getPositionStrength()[0]);
    EXPECT_FLOAT_EQ(8.0f, node(character, "Run", "Hips")->getAngularStrength()[2]);
    EXPECT_FLOAT_EQ(6.0f, node(character, "Run", "LeftLeg")->getPositionStrength()[2]);
    EXPECT_FLOAT_EQ(12.0f, node(character, "Run", "LeftLeg")->getAngularStrength()[0]);
    EXPECT_EQ("2.5", shown.strengthText(RigEditor::kPositionYId));
    EXPECT_TRUE(frame.offeredKeys.empty()) << "Enter is the editor's own";

    // Other keys go to the main frame first.
    frame.takenKeys = {platform::ui::VirtualKeys::kF1};
    // For keys other than Enter the answer is that of the main frame: F1 is taken, A is offered as
    // well but left for the control.
    EXPECT_TRUE(shown.PreTranslateKeyDown(platform::ui::VirtualKeys::kF1, RigEditor::kPositionYId));
    EXPECT_FALSE(shown.PreTranslateKeyDown(platform::ui::VirtualKeys::kA, RigEditor::kPositionYId));
    EXPECT_EQ((std::vector<int>{platform::ui::VirtualKeys::kF1, platform::ui::VirtualKeys::kA}), frame.offeredKeys);
    // Enter outside an edit is used up without applying anything.
    shown.typeStrength(RigEditor::kPositionYId, "3.5");
    // The id names the group list, so the 3.5 waiting in the edit stays unapplied and the node
    // keeps 2.5.
    EXPECT_TRUE(shown.PreTranslateKeyDown(platform::ui::VirtualKeys::kEnter, RigEditor::kGroupListId));
    EXPECT_FLOAT_EQ(2.5f, node(character, "Run", "Hips")->getPositionStrength()[1]);

    // A text that is no finite number ("abc" once wrote 0, "1e40" an endless
    // strength) is refused naming the edit and the text: nothing is
    // written and the edits show the strengths in use again.
    const struct {
        int edit;
        const char* typed;
        const char* message;
    } refused[] = {
        {RigEditor::kPositionYId, "abc", "Position Strength Y cannot be \"abc\": it must be one number."},
        {RigEditor::kAngularZId, "12abc", "Angular Strength Z cannot be \"12abc\": it must be one number."},
        {RigEditor::kPositionYId, "nan", "Position Strength Y cannot be \"nan\": it must be a finite number."},
        {RigEditor::kPositionYId, "1e40",
         "Position Strength Y cannot be \"1e40\": it must be a number from -3.40282e+38 to 3.40282e+38."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        // Answers the message box with Ok and records its text. A new one for each case keeps the
        // list at a single message.
        rigeditortest::MessageAnswers answers(platform::ui::MessageAnswer::Ok);
        shown.typeStrength(c.edit, c.typed);
        // A refused text still uses up Enter.
        EXPECT_TRUE(shown.PreTranslateKeyDown(platform::ui::VirtualKeys::kEnter, c.edit));
        EXPECT_EQ(std::vector<std::string>{c.message}, answers.texts);
        EXPECT_FLOAT_EQ(2.5f, node(character, "Run", "Hips")->getPositionStrength()[1]);
        EXPECT_FLOAT_EQ(8.0f, node(character, "Run", "Hips")->getAngularStrength()[2]);
        // Both nodes have 2.5 as position Y, so that edit shows it again. Their angular Z values
        // differ, so that edit goes back to being empty.
        EXPECT_EQ(c.edit == RigEditor::kPositionYId ? "2.5" : "", shown.strengthText(c.edit));
    }
}

TEST_F(RigEditorListsTest, EnableRulesFollowTheEditorsState)
{
    QXData::CharacterData& character = hero();
    // Built directly and not through editorFor, because this part needs an initialised editor that
    // has no character.
    editor = std::make_unique<RigEditor>(&frame, &scene);
    editor->OnInitDialog();
    const int everyControl[] = {RigEditor::kMassObjectListId, RigEditor::kConnectionListId, RigEditor::kGroupListId,
                                RigEditor::kNodeListId,       RigEditor::kAddGroupId,       RigEditor::kCopyGroupId,
                                RigEditor::kDeleteGroupsId,   RigEditor::kRenameGroupId,    RigEditor::kHoldModeId,
                                RigEditor::kPositionXId,      RigEditor::kSaveGroupsId,     RigEditor::kConnectId};
    for (int id : everyControl)
        EXPECT_FALSE(enabled(id)) << "no character: " << id;
    EXPECT_FALSE(enabled(RigEditor::kRigTypeListId));

    RigEditor& shown = editorFor(character);
    // The default group alone: Copy only.
    EXPECT_EQ((RigSelection{0}), selected(RigEditor::kGroupListId));
    EXPECT_TRUE(enabled(RigEditor::kAddGroupId));
    EXPECT_TRUE(enabled(RigEditor::kCopyGroupId));
    for (int id : {RigEditor::kDeleteGroupsId, RigEditor::kRenameGroupId, RigEditor::kHoldModeId,
                   RigEditor::kPositionXId, RigEditor::kAngularZId, RigEditor::kSaveGroupsId})
        EXPECT_FALSE(enabled(id)) << id;
    // A double click on a group asks for a new name, as the Rename button does. The empty request
    // list shows that the default group is protected on this path too and not just by the disabled
    // button.
    shown.onGroupDoubleClicked();
    EXPECT_TRUE(names.requests.empty()) << "the default group is not renamed";

    shown.selectRows(RigEditor::kGroupListId, {1});
    for (int id : {RigEditor::kCopyGroupId, RigEditor::kDeleteGroupsId, RigEditor::kRenameGroupId,
                   RigEditor::kHoldModeId, RigEditor::kAngularZId, RigEditor::kSaveGroupsId})
        EXPECT_TRUE(enabled(id)) << id;
    // Changing the frame's flags does not reach the editor by itself; selecting the same row again
    // makes it work out the enabled controls anew.
    frame.sceneDocument = false;
    frame.characterDocument = true;
    shown.selectRows(RigEditor::kGroupListId, {1});
    EXPECT_FALSE(enabled(RigEditor::kSaveGroupsId)) << "a character document";
    EXPECT_TRUE(enabled(RigEditor::kDeleteGroupsId));
    // With the default group among the selected ones, Delete and Rename are off as for that group
    // alone. Copy is off too, although either group can be copied by itself.
    shown.selectRows(RigEditor::kGroupListId, {0, 1});
    EXPECT_FALSE(enabled(RigEditor::kCopyGroupId));
    EXPECT_FALSE(enabled(RigEditor::kDeleteGroupsId));
    EXPECT_FALSE(enabled(RigEditor::kRenameGroupId));
}

TEST_F(RigEditorListsTest, WithoutTheStandardRigTheEditorOffersOnlyTheRigTypes)
{
    // The rig file must be gone before the editor is built, since the list of rig types comes from
    // the files found then.
    std::filesystem::remove(dir / "CharacterRigs" / (std::string(kStandardRig) + ".kpc"));
    RigEditor& shown = editorFor(hero());
    EXPECT_EQ((RigRows{"Arm"}), shown.dialog().items(RigEditor::kRigTypeListId));
    // No row is chosen in place of the missing standard rig: Arm is offered, but the user has to
    // pick it.
    EXPECT_EQ(-1, shown.dialog().selection(RigEditor::kRigTypeListId));
    EXPECT_FALSE(shown.isRigTypeValid());
    EXPECT_TRUE(enabled(RigEditor::kRigTypeListId)) << "the user can still pick a rig type";
    for (int id : {RigEditor::kMassObjectListId, RigEditor::kConnectionListId, RigEditor::kGroupListId,
                   RigEditor::kNodeListId, RigEditor::kAddGroupId, RigEditor::kCopyGroupId})
        EXPECT_FALSE(enabled(id)) << id;
    // Picking a rig type by hand makes the editor usable again without building a new one.
    shown.chooseRigType(0);
    EXPECT_TRUE(shown.isRigTypeValid());
    EXPECT_TRUE(enabled(RigEditor::kAddGroupId));
}

TEST_F(RigEditorListsTest, TheAutoCreateSettingIsTheCheckBoxs)
{
    RigEditor& shown = editorFor(hero());
    EXPECT_TRUE(shown.getAutoCreateConnections());
    EXPECT_TRUE(shown.dialog().isChecked(RigEditor::kAutoCreateId));
    // The setting and the box are tested in both directions: the setter clears the box, then a
    // click on the box changes the setting back to true.
    shown.setAutoCreateConnections(false);
    EXPECT_FALSE(shown.dialog().isChecked(RigEditor::kAutoCreateId));
    shown.dialog().click(RigEditor::kAutoCreateId);
    EXPECT_TRUE(shown.getAutoCreateConnections());
}

} // namespace
