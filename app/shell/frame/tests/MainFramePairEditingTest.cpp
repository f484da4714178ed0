/*
 * Checks pair editing against the scene of a loaded engine, while the frame's own calls still go
 * to recording services. A test hands the scene's edit context to the services, lets
 * refreshCharacterEditState put it into pair editing, and then reads the context, the notes editor
 * and the journal. The notes change only at a separate call of updateSceneNotesForCharacterEdit,
 * so the order of these calls matters. The batch dialog test at the end needs no engine and uses
 * the plain frame fixture.
 */
#include "app/shell/frame/tests/LiveEngineFrameTestSupport.h"

#include "app/dialogs/batch/BatchModeDialog.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/notes/SceneNotesEditor.h"
#include "app/views/panels/notes/SceneNotesFrame.h"
#include "app/views/panels/notes/SceneNotesEngine.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/Widget.h"
#include "platform/ui/docking/DockLayout.h"
#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mainframetest {

using QXData::CharacterEditContext;

namespace {

// A scene's notes as the engine hands them over; what the frame writes back
// stays visible to the test.
struct PairNotesScene : SceneNotesEngine {
    void getSceneNotes(bool& showOnOpen, std::string& text) const override
    {
        showOnOpen = show;
        text = notes;
    }
    // Stores whatever the frame writes, so text wrongly written back while the editor is emptied
    // would replace the notes the test compares.
    void setSceneNotes(bool showOnOpen, const std::string& text) override
    {
        show = showOnOpen;
        notes = text;
    }
    bool show = false;
    std::string notes;
};

} // namespace

// The frame over recording services beside a loaded engine, whose live
// scene (a ball over the environment) holds a character pair: the ball is
// its simulation member, with no reference member.
class MainFramePairTest : public LiveEngineMainFrameTest {
protected:
    void TearDown() override
    {
        // The context is reached through the engine, so the pair is cleared before the base class
        // takes its own things down.
        context().clear();
        LiveEngineMainFrameTest::TearDown();
    }

    // Follows the engine to its world at each call and keeps no reference, so the answer is the
    // scene the engine holds at that time.
    QXData::SceneData& scene() { return engine->getRuntimeEngine()->getWorld()->getScene(); }
    CharacterEditContext& context() { return scene().getEditContext(); }
};

TEST_F(MainFramePairTest, PairEditingWithAPairNamesItAndMakesItsActiveMemberActiveAgain)
{
    MainFrame& made = makeFrame();
    services->editContext = &context();
    made.setEditedCharacterName("Ball study");
    // Puts another name into the context, so the refresh must bring the frame's name back.
    context().setName("Other");

    made.refreshCharacterEditState();

    EXPECT_TRUE(context().isEditingPair());
    EXPECT_EQ("Ball study", context().getName());
    // Compared by address: the pair refers to the scene's own ball and not to a copy.
    EXPECT_EQ(&scene().getCharacter("Ball"), context().getCharacter(CharacterEditContext::kSimulationMember));
    EXPECT_EQ(nullptr, context().getCharacter(CharacterEditContext::kReferenceMember));
    // The active member is made active again without selecting it.
    EXPECT_EQ(std::vector<std::string>{"active member 0"}, services->journal);
}

TEST_F(MainFramePairTest, TheSceneNotesAreHiddenAndEmptiedDuringPairEditingAndComeBackAfterIt)
{
    MainFrame& made = makeFrame();
    services->editContext = &context();
    SceneNotesEditor& editor = *made.panes().getSceneNotesEditor();
    platform::ui::DockLayout& layout = *made.panes().getDockLayout();
    platform::ui::DockPane& notesPane = *made.panes().getSceneNotesFrame()->pane();
    PairNotesScene notes;
    notes.show = true;
    notes.notes = "Ball: keep the bounce under a metre";
    editor.setEngine(&notes);
    // Run first outside pair editing, so that the editor holds text which the later update has to
    // remove.
    made.updateSceneNotesForCharacterEdit();
    ASSERT_EQ(notes.notes, editor.notesText());

    // Puts the context into pair editing. The notes stay as they are until the next update call.
    made.refreshCharacterEditState();
    ASSERT_TRUE(context().isEditingPair());
    made.updateSceneNotesForCharacterEdit();
    EXPECT_EQ("", editor.notesText());
    EXPECT_FALSE(editor.window()->visible());
    EXPECT_EQ("Ball: keep the bounce under a metre", notes.notes) << "emptying the editor keeps the scene's notes";

    // Clearing the context ends pair editing, as closing the pair would.
    context().clear();
    // The pane is hidden by hand, so that it can only be shown again because the scene's flag asks
    // for it.
    layout.showPane(notesPane, false, false);
    made.updateSceneNotesForCharacterEdit();
    EXPECT_TRUE(editor.window()->visible());
    EXPECT_EQ(notes.notes, editor.notesText());
    EXPECT_TRUE(layout.paneShown(notesPane)) << "the scene asks for its notes";
    // The notes are a local of this test, and the editor must not keep a pointer to them.
    editor.setEngine(nullptr);
}

TEST_F(MainFrameTest, BatchModeRunsTheBatchDialogModallyAndDiscardsIt)
{
    MainFrame& made = makeFrame();
    std::vector<int> shown;
    bool activeWhileShown = false;
    // The hook takes the place of the user: it is called with the dialog while that is up and
    // clicks Cancel, so the modal run ends without input.
    const platform::ui::DialogHook previous = platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
        shown.push_back(dialog.id());
        // Read inside the hook, because the active dialog is set only while the dialog runs and is
        // null again afterwards.
        activeWhileShown = BatchModeDialog::getActive() != nullptr;
        dialog.click(BatchModeDialog::kCancelId);
    });
    const bool taken = made.OnCommand(CommandIds::kBatchMode);
    // Put back before the checks, since the hook writes to this test's local variables.
    platform::ui::setDialogHook(previous);

    EXPECT_TRUE(taken);
    EXPECT_EQ(std::vector<int>{BatchModeDialog::kTemplateId}, shown);
    EXPECT_TRUE(activeWhileShown);
    EXPECT_EQ(nullptr, BatchModeDialog::getActive());
    EXPECT_TRUE(services->journal.empty());
}

} // namespace mainframetest
