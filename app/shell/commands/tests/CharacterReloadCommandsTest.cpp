/*
 * Tests the reload, upgrade and edit-in-scene commands by sending their command ids through a real
 * main frame to a live engine. The fixture copies a small project into a temporary folder, loads
 * it, and installs hooks that record message boxes and dialogs and answer them at once. A test
 * selects a character, may set answerDialog, sends the command, then checks the recorded texts,
 * the scene, the project's scene entry and the files on disk. The scopes that install process-wide
 * creators and environment variables are members, so they are in place before SetUp and outlast
 * the engine.
 */
#include "app/shell/commands/CharacterReloadCommands.h"
#include "app/shell/frame/tests/LiveEngineFrameTestSupport.h"

#include "app/dialogs/character/ReloadCharacterDialog.h"
#include "app/dialogs/character/UpgradeCharacterDialog.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/frame/MainFrame.h"
#include "app/views/CommandIds.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/persist/FileProject.h"
#include "physics/joints/RelationshipDataCreator.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/modes/OrvSModeManager.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tools/ToolEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using CRC = CharacterReloadCommands;
using RCD = ReloadCharacterDialog;
using UCD = UpgradeCharacterDialog;

// The joint library's creator for one scope, whatever an earlier test left
// installed; the one before comes back unless the scope's was replaced
// meanwhile (the first engine's registration installs the library's own).
class ReloadJointCreatorScope {
public:
    // The earlier creator is read in the initialiser, before the body replaces it; the other way
    // round it would be lost.
    ReloadJointCreatorScope() : m_previous(QXData::StoredJointCreator::getInstance())
    {
        QXData::StoredJointCreator::setInstance(&m_creator);
    }
    ~ReloadJointCreatorScope()
    {
        // Another creator found here was installed during the scope, and putting the earlier one
        // back would undo that.
        if (QXData::StoredJointCreator::getInstance() == &m_creator)
            QXData::StoredJointCreator::setInstance(m_previous);
    }
    // A copy would restore the creator a second time and, holding a creator of its own, compare
    // against the wrong address.
    ReloadJointCreatorScope(const ReloadJointCreatorScope&) = delete;
    ReloadJointCreatorScope& operator=(const ReloadJointCreatorScope&) = delete;

private:
    QXData::RelationshipDataCreator m_creator;
    QXData::StoredJointCreator* m_previous;
};

// The editing tools' engine, so that characters can be selected.
class ReloadToolEngineScope {
public:
    // The creator must be set before the runtime engine asks for its tools, so the fixture holds
    // this scope as a member, built ahead of SetUp. The destructor sets null and does not bring
    // back an earlier creator.
    ReloadToolEngineScope()
    {
        RuntimeCreators::setToolEngineCreator(
            [](RuntimeEngine& runtime) { return std::make_unique<ToolEngine>(&runtime); });
    }
    ~ReloadToolEngineScope() { RuntimeCreators::setToolEngineCreator(nullptr); }
    ReloadToolEngineScope(const ReloadToolEngineScope&) = delete;
    ReloadToolEngineScope& operator=(const ReloadToolEngineScope&) = delete;
};

// What the commands showed of one dialog.
struct ReloadShownDialog {
    std::string title;
    // The field texts as they stood when the dialog opened, in the order the hook reads them;
    // empty for a dialog with another title.
    std::vector<std::string> texts;
};

// A main frame over a loaded engine of the fixture project: the ball "Red
// Ball" (whose stored file has gone) and the crate "Crate" in the scene of
// the entry "scene01", the ball's newer file, a broken one and the default
// character of type "prop mark 3". Temporary files go to a folder of the
// test's own; dialogs and message boxes are answered here.
class CharacterReloadSceneTest : public mainframetest::MainFrameTest {
protected:
    // Order matters here: the files are copied before the project is loaded, the project before
    // the engine loads the scene from its entry, and the engine must exist before the services
    // that refer to it.
    void SetUp() override
    {
        MainFrameTest::SetUp();
        runtimetest::installRegistration();
        // Both folders are merged into one, and where they share a file name the "reload" copy,
        // coming second, wins.
        for (const char* folder : {"facade", "reload"})
            std::filesystem::copy(runtimetest::fixture(folder), sceneDir.path(),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        project = std::make_unique<FileProject>();
        project->load((sceneDir / "project.qxp").string());
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        // The scene file's contents before any command, to show later that a reload did not write
        // to it.
        userScene = TempDir::readFile(sceneDir / "scene.kps");

        auto live = std::make_unique<mainframetest::LiveEngineFrameServices>(*engine);
        // The raw pointer is taken before ownership moves through the setup into the frame; it
        // lets a test change the document kind and is valid only while the frame's services live.
        services = live.get();
        services->documentKind = OrvActionDoc::kSceneDocument;
        MainFrame::Setup setup;
        setup.caption = "kestrova";
        setup.services = std::move(live);
        setup.profile = &profile;
        frame = std::make_unique<MainFrame>(std::move(setup));

        // Each message box is recorded and answered with OK, so a test never waits for a person.
        platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
            messages.push_back(request);
            return platform::ui::MessageAnswer::Ok;
        });
        platform::ui::setDialogHook([this](platform::ui::TemplateDialog& dialog) {
            ReloadShownDialog shown{dialog.title(), {}};
            // The texts are read before the dialog is answered, so they show what the command
            // offered and not what the test typed.
            if (dialog.title() == "Reload Character") {
                shown.texts = {dialog.text(RCD::kCharacterEditId), dialog.text(RCD::kSourceFileEditId)};
            } else if (dialog.title() == "Upgrade Character") {
                shown.texts = {dialog.text(UCD::kCharacterEditId), dialog.text(UCD::kCurrentTypeEditId),
                               dialog.text(UCD::kLatestTypeEditId)};
            }
            dialogs.push_back(shown);
            // Without an answer from the test the dialog is cancelled, which also keeps a modal
            // dialog from blocking the run.
            if (answerDialog)
                answerDialog(dialog);
            else
                dialog.click(platform::ui::kDialogIdCancel);
        });
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it must not outlive it.
        platform::ui::setDialogHook({});
        engine->getRuntimeEngine()->stop();
        MainFrameTest::TearDown();
        // The engine goes last, after the base class has cleaned up, because the frame's services
        // hold a reference to it.
        engine.reset();
    }

    // The world, scene and characters are looked up on each call. A reload replaces the character,
    // so a reference taken before the command must not be used after it.
    World& world() { return *engine->getRuntimeEngine()->getWorld(); }
    QXData::SceneData& scene() { return world().getScene(); }
    QXData::CharacterData& character(const std::string& name) { return scene().getCharacter(name); }
    void select(const std::string& name)
    {
        // The cast relies on ReloadToolEngineScope having made the runtime's tool engine a
        // ToolEngine.
        auto& tools = static_cast<ToolEngine&>(*engine->getRuntimeEngine()->getToolEngine());
        // Replace drops whatever was selected before, leaving this character as the only one.
        tools.getSelection().changeSelection({&character(name)}, EditingSelection::Change::Replace);
    }
    // The path the project holds for its scene entry, read from the live project; the tests use it
    // to see that a command leaves the entry pointing at the user's scene.
    std::string sceneEntryPath()
    {
        return FileProject::getInstance()
            .findFile(FileProject::PROJECT_FILES, OrvSEngine::kSceneProjectFileType, OrvSEngine::kSceneProjectFileName)
            .path;
    }
    // The names a command left in the folder TMPDIR points to; an empty list means it removed its
    // temporary files.
    std::vector<std::string> temporaryFiles() const
    {
        std::vector<std::string> names;
        // The toolkit keeps its run-time folder there.
        for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder.path()))
            if (entry.path().filename() != "runtime-root")
                names.push_back(entry.path().filename().string());
        return names;
    }
    // The reload dialog answered with a source file and OK.
    void answerReloadWith(const std::filesystem::path& source)
    {
        // The path is captured by value, since the answer runs later, when the parameter may be
        // gone.
        answerDialog = [source](platform::ui::TemplateDialog& dialog) {
            dialog.typeText(RCD::kSourceFileEditId, source.string());
            dialog.click(platform::ui::kDialogIdOk);
        };
    }
    // The translation is in row 3 of the matrix, x in column 0 and y in column 1.
    static float currentX(ObjectNode& node) { return node.getCurrentTM()(3, 0); }
    static float currentY(ObjectNode& node) { return node.getCurrentTM()(3, 1); }

    // Members are destroyed in reverse order, so each variable is restored before the folder it
    // names is removed.
    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    TempDir sceneDir;
    TempDir temporaryFolder;
    ScopedEnv temporaryEnv{"TMPDIR", temporaryFolder.path().string()};
    // The project and the scopes below are declared ahead of the engine and so outlive it, even
    // when SetUp fails partway.
    std::unique_ptr<FileProject> project;
    ReloadJointCreatorScope joints;
    ReloadToolEngineScope tools;
    facadetest::GraphicsScope graphics{false};
    facadetest::ModeInputRenderer renderer;
    runtimetest::StarterScope starter{renderer};
    facadetest::ViewManagerScope viewManagers;
    std::unique_ptr<OrvSEngine> engine;
    std::string userScene;
    std::vector<platform::ui::MessageRequest> messages;
    std::vector<ReloadShownDialog> dialogs;
    // Empty means that the hook cancels the dialog. It stays set for the rest of the test, so one
    // answer serves several commands.
    std::function<void(platform::ui::TemplateDialog&)> answerDialog;
};

// The full successful path: the ball takes type, markers and joints from the file but keeps its
// display name, while the crate keeps its unsaved pose.
TEST_F(CharacterReloadSceneTest, AReloadReplacesTheCharacterAndKeepsItsNameTheOthersPosesAndTheUsersFile)
{
    // The starting state is asserted, as the type and dirty checks at the end prove nothing unless
    // both differ here.
    ASSERT_EQ("prop", character("Ball").getTypeName());
    ASSERT_FALSE(scene().isDirty());
    // The crate is posed away from its stored place before the reload.
    character("Crate").getCurrentTMRef()(3, 0) = 2.0f;
    select("Ball");
    const std::filesystem::path source = sceneDir / "characters" / "ball.kpc";
    answerReloadWith(source);

    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kReloadCharacter));

    // The stored file has gone, so the dialog offered no source.
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ((std::vector<std::string>{"Red Ball", ""}), dialogs[0].texts);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(CRC::kReloadedMessage, messages[0].text);
    EXPECT_EQ(kApplicationTitle, messages[0].caption);
    EXPECT_EQ(platform::ui::MessageIcon::Information, messages[0].icon);

    // Fetched again, because the character from before the reload has been replaced.
    QXData::CharacterData& ball = character("Ball");
    EXPECT_EQ("prop mark 2", ball.getTypeName());
    EXPECT_NE(nullptr, ball.findMarker("Handle"));
    EXPECT_EQ("Red Ball", ball.getDisplayName());
    EXPECT_EQ(source.string(), ball.getPathName());
    // The reloaded character's joints are the file's, its pose stored anew;
    // the crate is where it was posed.
    QXData::StoredJoint* stick = ball.findRelationship("Stick");
    ASSERT_NE(nullptr, stick);
    const QX::Matrix4* storedStick = scene().getPose("Ball").relationships.find("Stick");
    ASSERT_NE(nullptr, storedStick);
    // The live joint must agree with the pose stored in the scene, which shows the pose was stored
    // anew for the new joints.
    EXPECT_FLOAT_EQ(currentY(*stick), (*storedStick)(3, 1));
    EXPECT_FLOAT_EQ(2.0f, currentX(character("Crate")));
    EXPECT_EQ("Crate", character("Crate").getDisplayName());
    // The scene counts as changed, yet the last three checks show the entry, the temporary folder
    // and the user's file untouched: the change is in memory until the user saves.
    EXPECT_TRUE(scene().isDirty());
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine->getModeManager()->getCurrentIndex());
    EXPECT_EQ((sceneDir / "scene.kps").string(), sceneEntryPath());
    EXPECT_TRUE(temporaryFiles().empty());
    EXPECT_EQ(userScene, TempDir::readFile(sceneDir / "scene.kps"));
}

// Three cases: a new name, the name the character already has, and the name of another character.
// None may rename or number either one.
TEST_F(CharacterReloadSceneTest, TheDisplayNameIsKeptWhateverTheFileCallsTheCharacter)
{
    // A file that names the character as the scene does must not number it.
    for (const char* fileDisplayName : {"Ball Mark 2", "Red Ball", "Crate"}) {
        // The same path is rewritten on each pass, so only the display name differs between the
        // reloads.
        const std::filesystem::path source = sceneDir / "characters" / "named.kpc";
        TempDir::writeFile(source, std::string("<Character name=\"Ball\" displayName=\"") + fileDisplayName +
                                       "\" typeName=\"prop\" characterVersion=\"5\"><MetaBodies><MetaBody "
                                       "name=\"Ball\"/></MetaBodies><Skeleton name=\"root\" "
                                       "metaBody=\"Ball\"/></Character>");
        // Each pass reloads the character the previous pass put in the scene, so the new one has
        // to be selected.
        select("Ball");
        answerReloadWith(source);
        // Without this the count below would include the message of the pass before.
        messages.clear();
        frame->OnCommand(CommandIds::kReloadCharacter);
        ASSERT_EQ(1u, messages.size()) << fileDisplayName;
        EXPECT_EQ(CRC::kReloadedMessage, messages[0].text) << fileDisplayName;
        EXPECT_EQ("Red Ball", character("Ball").getDisplayName()) << fileDisplayName;
        EXPECT_EQ("Crate", character("Crate").getDisplayName()) << fileDisplayName;
    }
}

TEST_F(CharacterReloadSceneTest, AStoredFileThatExistsIsOfferedAndCancelChangesNothing)
{
    const std::string stored = (sceneDir / "characters" / "ball.kpc").string();
    // The fixture's stored file has gone, so the ball is pointed at one that exists for the dialog
    // to offer.
    character("Ball").setPathName(stored);
    select("Ball");
    const std::string entryBefore = sceneEntryPath();

    // No answer is set, so the hook cancels the dialog; the checks then look for changes to the
    // scene, the entry and the temporary folder.
    frame->OnCommand(CommandIds::kReloadCharacter);

    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ((std::vector<std::string>{"Red Ball", stored}), dialogs[0].texts);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ("prop", character("Ball").getTypeName());
    EXPECT_FALSE(scene().isDirty());
    EXPECT_EQ(entryBefore, sceneEntryPath());
    EXPECT_TRUE(temporaryFiles().empty());
}

// A file that cannot be loaded must leave no trace beyond one error box.
TEST_F(CharacterReloadSceneTest, AReloadThatThrowsIsReportedAndLeavesSceneProjectAndFolderAsTheyWere)
{
    select("Ball");
    answerReloadWith(sceneDir / "characters" / "broken.kpc");

    frame->OnCommand(CommandIds::kReloadCharacter);

    ASSERT_EQ(1u, messages.size());
    // Only the file name is looked for, so the test does not depend on the rest of the wording.
    EXPECT_NE(std::string::npos, messages[0].text.find("broken.kpc")) << messages[0].text;
    EXPECT_EQ(platform::ui::MessageIcon::Error, messages[0].icon);
    EXPECT_EQ(kApplicationTitle, messages[0].caption);
    // The scene emptied for the reload is back as it was, unmodified.
    EXPECT_EQ("prop", character("Ball").getTypeName());
    EXPECT_EQ("Red Ball", character("Ball").getDisplayName());
    // A meta body is checked as well as the names, to show that the character's contents came back
    // too.
    EXPECT_NE(nullptr, character("Ball").findMetaBody("Ball"));
    EXPECT_NE(nullptr, scene().findCharacter("Crate"));
    EXPECT_FALSE(scene().isDirty());
    EXPECT_EQ((sceneDir / "scene.kps").string(), sceneEntryPath());
    EXPECT_TRUE(temporaryFiles().empty());
    EXPECT_EQ(userScene, TempDir::readFile(sceneDir / "scene.kps"));
}

TEST_F(CharacterReloadSceneTest, WithoutASelectedCharacterReloadWarnsAndEditInSceneDoesNothing)
{
    // Nothing has been selected since SetUp, so the command has no character to work on and must
    // stop before its dialog.
    frame->OnCommand(CommandIds::kReloadCharacter);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(CRC::kReloadWithoutCharacter, messages[0].text);
    EXPECT_EQ(platform::ui::MessageIcon::Warning, messages[0].icon);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(scene().isDirty());

    // Cleared so that the next check sees only what the edit command shows, which is nothing.
    messages.clear();
    frame->OnCommand(CommandIds::kEditCharacterInScene);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(scene().getEditContext().isEditingSingle());
}

TEST_F(CharacterReloadSceneTest, EditCharacterInSceneEditsTheSelectedCharacterAlone)
{
    select("Crate");
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kEditCharacterInScene));
    EXPECT_TRUE(scene().getEditContext().isEditingSingle());
    // Compares addresses: the context must hold the scene's own character, not a copy of equal
    // content.
    EXPECT_EQ(&character("Crate"), scene().getEditContext().getCurrent());
    EXPECT_TRUE(messages.empty());
}

TEST_F(CharacterReloadSceneTest, UpgradeShowsTheLatestTypeOfTheDefaultCharacterAndMarksTheSceneChanged)
{
    select("Ball");
    // The hook cancels the dialog here, and the scene is still expected to be marked as changed.
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kUpgradeCharacter));
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ("Upgrade Character", dialogs[0].title);
    // The fields are the display name, the present type and the latest type, which comes from the
    // default character's file.
    EXPECT_EQ((std::vector<std::string>{"Red Ball", "prop", "prop mark 3"}), dialogs[0].texts);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(scene().isDirty());
}

TEST_F(CharacterReloadSceneTest, UpgradeWithoutACharacterWarnsAndStillMarksTheSceneChanged)
{
    frame->OnCommand(CommandIds::kUpgradeCharacter);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(CRC::kUpgradeWithoutCharacter, messages[0].text);
    EXPECT_EQ(platform::ui::MessageIcon::Warning, messages[0].icon);
    EXPECT_TRUE(dialogs.empty());
    // Even with no character and no dialog the command marks the scene; the test pins this down.
    EXPECT_TRUE(scene().isDirty());
}

TEST_F(CharacterReloadSceneTest, UpgradeInACharacterDocumentTakesTheEditedCharacterWithoutASelection)
{
    // Of the two characters the crate becomes the simulation member.
    ASSERT_TRUE(scene().getEditContext().beginPairEditing());
    // Set on the frame's services after pair editing has begun, so the command sees a character
    // document.
    services->documentKind = OrvActionDoc::kCharacterDocument;
    // With the selection emptied, the character named in the dialog can only come from the edit
    // context.
    engine->deselectAll();
    frame->OnCommand(CommandIds::kUpgradeCharacter);
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ((std::vector<std::string>{character("Crate").getDisplayName(), "prop", "prop mark 3"}),
              dialogs[0].texts);
    EXPECT_TRUE(messages.empty());
}

} // namespace
