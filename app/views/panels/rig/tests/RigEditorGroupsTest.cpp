/*
 * Checks adding, copying, deleting, renaming and saving rig groups through the editor's buttons. A
 * test picks rows in the group list, sets the answer that the name question or message box will
 * give, clicks, and then compares the rows, the character's groups and the question asked. Two
 * events in the scene share one journal, which shows that a change refreshes the motion-transfer
 * event and that a cancelled question tells nobody.
 */
#include "app/views/panels/rig/tests/RigEditorTestSupport.h"

#include "app/views/panels/rig/RigEditorTemplate.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "scene/model/services/TriggeredEventInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <string>
#include <vector>

namespace {

using rigeditortest::kDefaultGroup;
using rigeditortest::kStandardRig;
using RigGroupRows = std::vector<std::string>;
using RigGroupSelection = std::vector<int>;
using RigEventKind = QXData::TriggeredEventInterface::Kind;

// The fixture with a motion-transfer event and a force event in the scene.
class RigEditorGroupsTest : public rigeditortest::RigEditorTest {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so it has to be called by name or the base
        // fixture's own setup would be skipped.
        RigEditorTest::SetUp();
        const std::pair<const char*, int> events[] = {{"transfer", RigEventKind::RIG},
                                                      {"force", RigEventKind::FORCE}};
        for (const auto& [name, kind] : events) {
            scene.timelineEvents.push_back(std::make_unique<scenetest::TestTriggeredEvent>(name, kind, 0, 10, 0));
            // Both events write into the same journal, so a refresh that wrongly reached the force
            // event would show up as an extra line.
            scene.timelineEvents.back()->journal = &eventJournal;
        }
    }

    // Counts the lines that start with the word refresh and a space. The search is limited to
    // position 0, which makes it a test of the prefix.
    int refreshCount() const
    {
        int count = 0;
        for (const std::string& line : eventJournal)
            if (line.rfind("refresh ", 0) == 0)
                ++count;
        return count;
    }

    // The bottom-left corner of a button of the template, in pixels.
    static RigGroupNameQuestion::ScreenPoint belowButton(int id)
    {
        // The expected point is worked out from the template and not asked of the editor: left
        // edge, and top plus height. An id that the template lacks gives -1, -1.
        for (const platform::ui::DialogControlTemplate& control : RigEditorTemplate::make().controls) {
            if (control.id == id) {
                const platform::ui::PixelBounds bounds = platform::ui::toPixels(control.bounds);
                return {bounds.left, bounds.top + bounds.height};
            }
        }
        return {-1, -1};
    }

    std::vector<std::string> eventJournal;
};

TEST_F(RigEditorGroupsTest, AddCopiesTheDefaultGroupUnderAUniqueName)
{
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    shown.dialog().click(RigEditor::kAddGroupId);
    ASSERT_EQ(1u, names.requests.size());
    // A reference into the list of requests, so it is used only before the next click adds to that
    // list.
    const RigGroupNameQuestion::Request& asked = names.requests.front();
    EXPECT_EQ(RigEditor::kAddTitle, asked.title);
    EXPECT_EQ("MotionTransferRigGroup01", asked.groupName);
    EXPECT_EQ("Hero", asked.characterDisplayName);
    EXPECT_EQ(kStandardRig, asked.rigTypeName);
    EXPECT_EQ((RigGroupRows{kDefaultGroup, "Run"}), asked.existingNames);
    EXPECT_EQ(belowButton(RigEditor::kAddGroupId), asked.position);
    EXPECT_EQ((RigGroupRows{kDefaultGroup, "Run", "MotionTransferRigGroup01"}), rows(RigEditor::kGroupListId));
    // The new group is appended as row 2 and becomes the whole selection.
    EXPECT_EQ((RigGroupSelection{2}), selected(RigEditor::kGroupListId));
    ASSERT_NE(nullptr, node(character, "MotionTransferRigGroup01", "Hips"));
    EXPECT_EQ(QXData::RigNode::TranslationHold, node(character, "MotionTransferRigGroup01", "Hips")->getHoldMode());
    // Named groups are stored below the default one, as the character file in the save test shows.
    // A plain deep copy of the default group would therefore bring Run along as a child.
    EXPECT_EQ(nullptr, character.findCharacterizationForRig(kStandardRig, "MotionTransferRigGroup01")->getChild("Run"));
    // The strengths of the new group's first node are shown.
    EXPECT_EQ("0.5", shown.strengthText(RigEditor::kPositionXId));
    // Only the motion-transfer event is told.
    EXPECT_EQ((std::vector<std::string>{"refresh transfer 0"}), eventJournal);

    // The proposal is made unique again; a cancelled question adds nothing.
    names.confirm = false;
    shown.dialog().click(RigEditor::kAddGroupId);
    EXPECT_EQ("MotionTransferRigGroup02", names.requests.back().groupName);
    // Three rows and one refresh are still the result of the first click, so the cancelled
    // question has changed nothing.
    EXPECT_EQ(3u, rows(RigEditor::kGroupListId).size());
    EXPECT_EQ(1, refreshCount());
}

TEST_F(RigEditorGroupsTest, CopyTakesTheSourceGroupsModesAndStrengths)
{
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    // Row 0 is the default group and row 1 is Run.
    shown.selectRows(RigEditor::kGroupListId, {1});
    shown.dialog().click(RigEditor::kCopyGroupId);
    ASSERT_EQ(1u, names.requests.size());
    EXPECT_EQ(RigEditor::kCopyTitle, names.requests.back().title);
    EXPECT_EQ("Copy of Run", names.requests.back().groupName);
    // The question for a copy opens below the Add button, although Copy was clicked.
    EXPECT_EQ(belowButton(RigEditor::kAddGroupId), names.requests.back().position);
    EXPECT_EQ((RigGroupRows{kDefaultGroup, "Run", "Copy of Run"}), rows(RigEditor::kGroupListId));
    EXPECT_EQ((RigGroupSelection{2}), selected(RigEditor::kGroupListId));
    QXData::RigNode* hips = node(character, "Copy of Run", "Hips");
    ASSERT_NE(nullptr, hips);
    // This is the mode of Run; a group made by Add has TranslationHold from the default group
    // instead.
    EXPECT_EQ(QXData::RigNode::RotationHold, hips->getHoldMode());
    EXPECT_FLOAT_EQ(8.0f, hips->getAngularStrength()[0]);
    EXPECT_EQ("Pelvis", hips->getMetaBodyName());
    EXPECT_EQ(1, refreshCount());

    // Copying again proposes a numbered name.
    shown.selectRows(RigEditor::kGroupListId, {1});
    shown.dialog().click(RigEditor::kCopyGroupId);
    // Copy of Run exists by now, so the proposal gets the first counter, 01.
    EXPECT_EQ("Copy of Run01", names.requests.back().groupName);
}

TEST_F(RigEditorGroupsTest, DeleteAsksFirstAndRemovesTheSelectedGroups)
{
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    // The answer replaces the proposed name, so the two clicks make the groups Walk and Jump in
    // rows 2 and 3.
    names.answer = "Walk";
    shown.dialog().click(RigEditor::kAddGroupId);
    names.answer = "Jump";
    shown.dialog().click(RigEditor::kAddGroupId);
    // The two additions have refreshed the event already; clearing the journal lets the count
    // below start at zero.
    eventJournal.clear();
    struct Case {
        const char* what;
        RigGroupSelection selection;
        platform::ui::MessageAnswer answer;
        std::string question;
        RigGroupRows left;
    };
    // The cases build on each other and must stay in this order. The cancelled one leaves four
    // groups, the next removes Walk from row 2, and so rows 1 and 2 of the last are Run and Jump.
    // One group is named in the question, several are not.
    const Case cases[] = {
        {"cancelled", {1}, platform::ui::MessageAnswer::Cancel,
         "Are you sure you want to delete the \"Run\" rig group?", {kDefaultGroup, "Run", "Walk", "Jump"}},
        {"one", {2}, platform::ui::MessageAnswer::Ok, "Are you sure you want to delete the \"Walk\" rig group?",
         {kDefaultGroup, "Run", "Jump"}},
        {"several", {1, 2}, platform::ui::MessageAnswer::Ok,
         "Are you sure you want to delete the selected rig groups?", {kDefaultGroup}},
    };
    int told = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so its texts hold the question of this case alone.
        rigeditortest::MessageAnswers answers(c.answer);
        shown.selectRows(RigEditor::kGroupListId, c.selection);
        shown.dialog().click(RigEditor::kDeleteGroupsId);
        EXPECT_EQ((std::vector<std::string>{c.question}), answers.texts);
        EXPECT_EQ(platform::ui::MessageButtons::OkCancel, answers.buttons.front());
        EXPECT_EQ(c.left, rows(RigEditor::kGroupListId));
        if (c.answer == platform::ui::MessageAnswer::Ok) {
            // A confirmed deletion counts once, however many groups it removes, and the selection
            // then falls back to the default group in row 0.
            ++told;
            EXPECT_EQ((RigGroupSelection{0}), selected(RigEditor::kGroupListId));
        }
        EXPECT_EQ(told, refreshCount());
    }
    EXPECT_EQ(nullptr, character.findCharacterizationForRig(kStandardRig, "Run"));
    // The default group can't be among the deleted ones and has to survive the removal of all
    // named groups.
    EXPECT_NE(nullptr, character.findCharacterizationForRig(kStandardRig, kDefaultGroup));
}

TEST_F(RigEditorGroupsTest, RenameKeepsTheRowAndTellsTheEvents)
{
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    names.answer = "Walk";
    shown.dialog().click(RigEditor::kAddGroupId);
    eventJournal.clear();
    shown.selectRows(RigEditor::kGroupListId, {1});
    names.answer = "Sprint";
    // A double click on a group asks the same question as the Rename button, which is used further
    // down.
    shown.onGroupDoubleClicked();
    // The first request came from adding Walk.
    ASSERT_EQ(2u, names.requests.size());
    EXPECT_EQ(RigEditor::kRenameTitle, names.requests.back().title);
    EXPECT_EQ("Run", names.requests.back().groupName) << "the own name, not made unique";
    EXPECT_EQ(belowButton(RigEditor::kRenameGroupId), names.requests.back().position);
    // Sprint stays in row 1 ahead of Walk, so the group is renamed in place and not removed and
    // added at the end.
    EXPECT_EQ((RigGroupRows{kDefaultGroup, "Sprint", "Walk"}), rows(RigEditor::kGroupListId));
    EXPECT_EQ((RigGroupSelection{1}), selected(RigEditor::kGroupListId));
    EXPECT_NE(nullptr, character.findCharacterizationForRig(kStandardRig, "Sprint"));
    EXPECT_EQ(1, refreshCount());

    // The answer is still Sprint, but the question is now cancelled, so neither the rows nor the
    // refresh count may move.
    names.confirm = false;
    shown.dialog().click(RigEditor::kRenameGroupId);
    EXPECT_EQ((RigGroupRows{kDefaultGroup, "Sprint", "Walk"}), rows(RigEditor::kGroupListId));
    EXPECT_EQ(1, refreshCount());
}

TEST_F(RigEditorGroupsTest, SaveIsRefusedWithoutAUsableCharacterFile)
{
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    shown.selectRows(RigEditor::kGroupListId, {1});
    // An unset path and a path to a file that does not exist get the same message, with OK as its
    // one button. The selected group is a named one, so the file is what stops the save.
    for (const std::string& path : {std::string(), (dir / "missing.kpc").string()}) {
        SCOPED_TRACE(path);
        character.setPathName(path);
        rigeditortest::MessageAnswers answers(platform::ui::MessageAnswer::Ok);
        shown.dialog().click(RigEditor::kSaveGroupsId);
        EXPECT_EQ((std::vector<std::string>{RigEditor::kNoCharacterFileMessage}), answers.texts);
        EXPECT_EQ(platform::ui::MessageButtons::Ok, answers.buttons.front());
    }
}

TEST_F(RigEditorGroupsTest, SaveWritesTheSelectedGroupsIntoTheCharactersFile)
{
    QXData::CharacterData& character = hero();
    std::filesystem::create_directories(dir / "work");
    const std::filesystem::path file = dir / "work" / "hero.kpc";
    // Run starts as an empty element, so rig nodes and a hold mode found in it later can come only
    // from the save. The note on the MetaBodies element marks content that the save has to leave
    // in place.
    TempDir::writeFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Character name=\"Hero\">\n"
                             "\t<ChildNodes>\n"
                             "\t\t<Characterization name=\"Standard Character Rig\">\n"
                             "\t\t\t<ChildNodes>\n"
                             "\t\t\t\t<Characterization name=\"Run\"/>\n"
                             "\t\t\t</ChildNodes>\n"
                             "\t\t</Characterization>\n"
                             "\t</ChildNodes>\n"
                             "\t<MetaBodies note=\"kept\"/>\n"
                             "</Character>\n");
    character.setPathName(file.string());
    RigEditor& shown = editorFor(character);
    shown.selectRows(RigEditor::kGroupListId, {1});
    {
        // Each prepared answer has its own block, so the one that cancels is gone before the one
        // that confirms is made.
        rigeditortest::MessageAnswers answers(platform::ui::MessageAnswer::Cancel);
        shown.dialog().click(RigEditor::kSaveGroupsId);
        EXPECT_EQ((std::vector<std::string>{"Are you sure you want to save the \"Run\" rig group into \"hero.kpc\"?"}),
                  answers.texts);
    }
    // The file as written above has no RigNode text, so finding it here would mean that the group
    // was saved despite the cancel.
    EXPECT_EQ(std::string::npos, TempDir::readFile(file).find("RigNode")) << "cancelled: nothing written";
    {
        rigeditortest::MessageAnswers answers(platform::ui::MessageAnswer::Ok);
        shown.dialog().click(RigEditor::kSaveGroupsId);
    }
    const std::string saved = TempDir::readFile(file);
    // The group replaced its old element, with its rig nodes; the rest of
    // the file stays.
    const auto group = saved.find("<Characterization name=\"Run\"");
    // Stops the test if the element is missing, since the searches below start from this position.
    ASSERT_NE(std::string::npos, group) << saved;
    // Starts one character past the first hit, so a second Run element, appended instead of
    // replaced, would be found.
    EXPECT_EQ(std::string::npos, saved.find("<Characterization name=\"Run\"", group + 1)) << saved;
    EXPECT_NE(std::string::npos, saved.find("name=\"LeftLeg\"", group)) << saved;
    // The hold mode is the one Run has in memory, which shows that the values of the nodes are
    // written and not just their names.
    EXPECT_NE(std::string::npos, saved.find("holdMode=\"RotationHold\"", group)) << saved;
    EXPECT_NE(std::string::npos, saved.find("<MetaBodies note=\"kept\"/>")) << saved;
}

} // namespace
