/*
 * Tests the upgrade dialog at two levels. The first tests fill in its fields by hand and check
 * when the upgrade button is enabled and how the dialog is drawn. The scene tests load a real
 * engine over a copied project, press the button through a dialog hook, and then compare the live
 * scene, the project's scene entry, the temporary folder and the scene file on disk with their
 * state before. The fixture has to be built before the dialog is run, because the upgrade works on
 * the engine's current scene and on the project reached through FileProject::getInstance().
 */
#include "app/dialogs/character/UpgradeCharacterDialog.h"
#include "app/views/tests/MainFrameStandIn.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "physics/joints/RelationshipDataCreator.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterUpgrader.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using UCD = UpgradeCharacterDialog;

// The dialog hooks below capture locals by reference, so they have to be gone before the next
// dialog runs.
struct ClearUpgradeDialogHook {
    ~ClearUpgradeDialogHook() { platform::ui::setDialogHook({}); }
};

TEST(UpgradeCharacterDialogTest, UpgradeIsOfferedOnlyWhileTheTypesDifferExactly)
{
    ClearUpgradeDialogHook clear;
    // The comparison is exact: "biped 3" against "Biped 3" differs only in case and still offers
    // the upgrade, while two empty types are equal and offer none.
    const struct {
        std::string current;
        std::string latest;
        bool offered;
    } cases[] = {{"Biped 3", "Biped 3", false}, {"Biped 2", "Biped 3", true}, {"biped 3", "Biped 3", true},
                 {"", "", false}};
    for (const auto& c : cases) {
        UCD upgrade;
        upgrade.characterName = "hero01";
        upgrade.displayName = "Hero";
        upgrade.currentType = c.current;
        upgrade.latestType = c.latest;
        // Starts as the opposite of the expected value, so the check below fails if the hook never
        // ran.
        bool offered = !c.offered;
        std::string shown[3];
        bool anyEditable = true;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
            offered = dialog.isEnabled(UCD::kUpgradeButtonId);
            shown[0] = dialog.text(UCD::kCharacterEditId);
            shown[1] = dialog.text(UCD::kCurrentTypeEditId);
            shown[2] = dialog.text(UCD::kLatestTypeEditId);
            // One editable field is enough to make this true, so the test requires all three to be
            // read-only.
            anyEditable = dialog.isEnabled(UCD::kCharacterEditId) || dialog.isEnabled(UCD::kCurrentTypeEditId) ||
                          dialog.isEnabled(UCD::kLatestTypeEditId);
            dialog.click(platform::ui::kDialogIdOk);
        });
        EXPECT_EQ(platform::ui::kDialogIdOk, upgrade.DoModal());
        EXPECT_EQ(c.offered, offered) << c.current << " / " << c.latest;
        EXPECT_EQ("Hero", shown[0]);
        EXPECT_EQ(c.current, shown[1]);
        EXPECT_EQ(c.latest, shown[2]);
        EXPECT_FALSE(anyEditable);
    }
}

using UpgradeCharacterDialogWindowTest = UiTest;

TEST_F(UpgradeCharacterDialogWindowTest, ItIsDrawnForAPersonToLookAt)
{
    UCD upgrade;
    upgrade.displayName = "Hero";
    upgrade.currentType = "Biped 2";
    upgrade.latestType = "Biped 3";
    const platform::ui::Image picture = upgrade.render();
    // The drawn dialog may be wider than the 232 units converted to pixels, but not narrower; the
    // height is not checked.
    EXPECT_GE(picture.width(), platform::ui::toPixels({0, 0, 232, 98}).width);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "upgrade-character-dialog.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "upgrade-character-dialog.png"));
    EXPECT_EQ(std::vector<std::string>{}, upgrade.dialog().unreadableTexts());
}

// A main frame that notes the character-editing refreshes it is asked for.
class UpgradeRecordingFrame : public MainFrameStandIn {
public:
    // Exactly one of the two inherited flags is set. The parameter hides the member of the same
    // name, hence the this-> in the second assignment.
    explicit UpgradeRecordingFrame(bool characterDocument)
    {
        sceneDocument = !characterDocument;
        this->characterDocument = characterDocument;
    }
    void refreshCharacterEditState() override { ++refreshes; }

    int refreshes = 0;
};

// The joint library's creator for one scope, whatever an earlier test of
// the program left installed; the one before comes back after it, unless
// the scope's creator was replaced meanwhile: the first engine's
// registration installs the library's own, once per process, and the tests
// after this one need it.
class UpgradeJointCreatorScope {
public:
    // The previous creator is read in the initializer list, before the body replaces it.
    UpgradeJointCreatorScope() : m_previous(QXData::StoredJointCreator::getInstance())
    {
        QXData::StoredJointCreator::setInstance(&m_creator);
    }
    ~UpgradeJointCreatorScope()
    {
        // If another creator was installed in the meantime, it stays. Putting m_previous back then
        // would undo that registration for later tests.
        if (QXData::StoredJointCreator::getInstance() == &m_creator)
            QXData::StoredJointCreator::setInstance(m_previous);
    }
    // A copy would hold a second creator that was never installed, while the installed pointer
    // still led to the first.
    UpgradeJointCreatorScope(const UpgradeJointCreatorScope&) = delete;
    UpgradeJointCreatorScope& operator=(const UpgradeJointCreatorScope&) = delete;

private:
    QXData::RelationshipDataCreator m_creator;
    // Borrowed: it is only put back, never deleted here.
    QXData::StoredJointCreator* m_previous;
};

// A loaded engine over a copy of the fixture project: the ball of type
// "prop" in the scene of the entry "scene01" (relative to the project), and
// the default character file of type "prop mark 2" with a marker on the
// ball. Temporary files go to a folder of the test's own.
class UpgradeSceneFixture {
public:
    // The order matters. The "upgrade" folder is copied over "facade" and replaces files of the
    // same name, the project is loaded before the engine is created, and the scene can be reached
    // only once the runtime engine is loaded. The scene file's text is kept at the end, so tests
    // can prove it was not written to.
    UpgradeSceneFixture()
    {
        runtimetest::installRegistration();
        for (const char* folder : {"facade", "upgrade"})
            std::filesystem::copy(runtimetest::fixture(folder), dir.path(),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        project = std::make_unique<FileProject>();
        project->load((dir / "project.qxp").string());
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        userScene = TempDir::readFile(dir / "scene.kps");
    }
    // Ends the engine while all other members, such as the project, the renderer and the scopes,
    // still exist.
    ~UpgradeSceneFixture() { engine.reset(); }

    // Goes through the engine on each call, so after a reload it gives the scene that is live
    // then. Don't keep the reference across an upgrade.
    QXData::SceneData& scene() { return engine->getRuntimeEngine()->getWorld()->getScene(); }
    const QXData::CharacterData& ball() { return scene().getCharacter("Ball"); }
    std::string sceneEntryPath()
    {
        return FileProject::getInstance()
            .findFile(FileProject::PROJECT_FILES, OrvSEngine::kSceneProjectFileType, OrvSEngine::kSceneProjectFileName)
            .path;
    }
    // TMPDIR points at this folder, so an empty list after an upgrade means that no temporary file
    // was left in it.
    std::vector<std::string> temporaryFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The two types must differ, or the upgrade button would be disabled.
    void fillIn(UCD& upgrade) const
    {
        upgrade.characterName = "Ball";
        upgrade.displayName = "Ball";
        upgrade.currentType = "prop";
        upgrade.latestType = "prop mark 2";
    }

    // Members are built in this order and destroyed in reverse, so each folder exists before the
    // variable that names it is set and is removed only after that variable's scope has ended.
    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    TempDir dir;
    // Made before the engine, after every other folder of the test.
    TempDir temporaryFolder;
    // Set after stateHome and dir were made, so neither of them can turn up in temporaryFiles().
    ScopedEnv temporaryEnv{"TMPDIR", temporaryFolder.path().string()};
    std::unique_ptr<FileProject> project;
    // In place before the constructor body runs, so a registration made there can replace its
    // creator; the scope's destructor allows for that.
    UpgradeJointCreatorScope joints;
    facadetest::GraphicsScope graphics{false};
    facadetest::ModeInputRenderer renderer;
    // Takes the renderer, which therefore has to be declared before it.
    runtimetest::StarterScope starter{renderer};
    facadetest::ViewManagerScope viewManagers;
    std::unique_ptr<OrvSEngine> engine;
    std::string userScene;
};

// The dialog after a press on "Upgrade...", and the messages it showed.
struct UpgradeOutcome {
    std::vector<platform::ui::MessageRequest> messages;
    std::string currentTypeShown;
    // True until the hook reads the button, so a successful upgrade, which expects false, can't
    // pass by default.
    bool upgradeOffered = true;
};

// Runs the dialog once with a scripted user: press upgrade, read the type and the button state,
// then cancel. Message boxes are answered with OK at once and recorded in the order they appear.
UpgradeOutcome pressUpgrade(UCD& upgrade)
{
    UpgradeOutcome outcome;
    ClearUpgradeDialogHook clearDialog;
    const platform::ui::MessageHook previous =
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            outcome.messages.push_back(request);
            return platform::ui::MessageAnswer::Ok;
        });
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
        // The upgrade and its message are finished when click() returns, so the next two lines
        // read the state after it.
        dialog.click(UCD::kUpgradeButtonId);
        outcome.currentTypeShown = dialog.text(UCD::kCurrentTypeEditId);
        outcome.upgradeOffered = dialog.isEnabled(UCD::kUpgradeButtonId);
        // The upgrade stays done whichever way the dialog is left.
        dialog.click(platform::ui::kDialogIdCancel);
    });
    EXPECT_EQ(platform::ui::kDialogIdCancel, upgrade.DoModal());
    // The hook refers to the local outcome, so the earlier one has to be back before this function
    // returns.
    platform::ui::setMessageHook(previous);
    return outcome;
}

TEST(UpgradeCharacterSceneTest, AnUpgradeReloadsTheSceneWithTheCharacterRewrittenAndTheProjectAsItWas)
{
    // Each pass builds a fresh fixture, since the upgrade changes the scene. The passes differ in
    // the kind of document the frame reports, and only the character document expects a refresh.
    for (const bool characterDocument : {false, true}) {
        SCOPED_TRACE(characterDocument ? "character document" : "scene document");
        UpgradeSceneFixture fixture;
        // These preconditions give the later checks their meaning: the type, the marker and the
        // modified flag all have to change through the upgrade.
        ASSERT_EQ("prop", fixture.ball().getTypeName());
        ASSERT_EQ(nullptr, fixture.ball().findMarker("Handle"));
        ASSERT_FALSE(fixture.scene().isDirty());
        UpgradeRecordingFrame frame(characterDocument);
        UCD upgrade(&frame);
        fixture.fillIn(upgrade);

        const UpgradeOutcome outcome = pressUpgrade(upgrade);

        // Stops the test here if the count is wrong, as messages[0] is read next.
        ASSERT_EQ(1u, outcome.messages.size());
        EXPECT_EQ(UCD::kUpgradedMessage, outcome.messages[0].text);
        EXPECT_EQ(platform::ui::MessageIcon::Information, outcome.messages[0].icon);
        EXPECT_EQ("prop mark 2", outcome.currentTypeShown);
        EXPECT_FALSE(outcome.upgradeOffered);
        // The live scene was read back from the rewritten file: the type and
        // the marker come from the default character, the body from the
        // scene.
        EXPECT_EQ("prop mark 2", fixture.ball().getTypeName());
        EXPECT_NE(nullptr, fixture.ball().findMarker("Handle"));
        EXPECT_NE(nullptr, fixture.ball().findMetaBody("Ball"));
        EXPECT_TRUE(fixture.scene().isDirty());
        EXPECT_EQ(OrvSModeManager::EDIT_MODE, fixture.engine->getModeManager()->getCurrentIndex());
        EXPECT_EQ((fixture.dir / "scene.kps").string(), fixture.sceneEntryPath());
        EXPECT_TRUE(fixture.temporaryFiles().empty());
        // The user's file keeps its old text: the upgraded character exists only in the live
        // scene, which is why that scene has to be marked as modified.
        EXPECT_EQ(fixture.userScene, TempDir::readFile(fixture.dir / "scene.kps"));
        EXPECT_EQ(characterDocument ? 1 : 0, frame.refreshes);
    }
}

TEST(UpgradeCharacterSceneTest, AConversionThatThrowsIsReportedAndLeavesSceneAndProjectAsTheyWere)
{
    UpgradeSceneFixture fixture;
    const std::filesystem::path defaultCharacter = fixture.dir / "characters" / "default.kpc";
    // The XML breaks off with Markers and Character still open, so reading the default character
    // fails in the middle of a conversion.
    TempDir::writeFile(defaultCharacter, "<Character name=\"Prop\" typeName=\"prop mark 2\"><Markers>");
    // What the converter itself throws for that file; its first line names
    // the scene file it was converting.
    std::string expected;
    // Converts the same scene directly to learn the error text. If nothing were thrown, expected
    // would stay empty and the check for a line break below would stop the test.
    try {
        CharacterUpgrader upgrader;
        upgrader.characterName = "Ball";
        upgrader.characterFile = defaultCharacter.string();
        upgrader.convertFile((fixture.dir / "scene.kps").string(), (fixture.dir / "converted.kps").string());
    } catch (const std::exception& error) {
        expected = error.what();
    }
    ASSERT_NE(std::string::npos, expected.find('\n')) << expected;
    // The direct conversion works on files only and must not have touched the live scene before
    // the dialog is tried.
    ASSERT_FALSE(fixture.scene().isDirty());
    UCD upgrade;
    fixture.fillIn(upgrade);

    const UpgradeOutcome outcome = pressUpgrade(upgrade);

    ASSERT_EQ(1u, outcome.messages.size());
    const std::string& shown = outcome.messages[0].text;
    ASSERT_NE(std::string::npos, shown.find('\n')) << shown;
    // Compares everything from the first line break on, because the first lines may name different
    // scene files. For example, "a\nbad tag" and "b\nbad tag" both reduce to "\nbad tag" and
    // match.
    EXPECT_EQ(expected.substr(expected.find('\n')), shown.substr(shown.find('\n')));
    EXPECT_EQ(platform::ui::MessageIcon::Error, outcome.messages[0].icon);
    // The type is still "prop" and so still differs from "prop mark 2", which keeps the upgrade on
    // offer.
    EXPECT_EQ("prop", outcome.currentTypeShown);
    EXPECT_TRUE(outcome.upgradeOffered);
    EXPECT_EQ((fixture.dir / "scene.kps").string(), fixture.sceneEntryPath());
    EXPECT_TRUE(fixture.temporaryFiles().empty());
    // The scene emptied for the reload is back, unchanged and unmodified.
    EXPECT_EQ("prop", fixture.ball().getTypeName());
    EXPECT_NE(nullptr, fixture.ball().findMetaBody("Ball"));
    EXPECT_FALSE(fixture.scene().isDirty());
    EXPECT_EQ(fixture.userScene, TempDir::readFile(fixture.dir / "scene.kps"));
}

} // namespace
