#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "app/shell/tests/ShippedSample.h"

#include "app/dialogs/character/AddCharacterDialog.h"
#include "app/dialogs/character/CharacterDialog.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/shell/KestrovaRegistration.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/commands/CommandHistory.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "base/expr/properties/PropertyManager.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/views/FrameView.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "tools/Input.h"
#include "tools/cameras/CameraData.h"
#include "tools/selection/PropertySelectionEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace appshelltest {

namespace {

// What the program says of a name it looks for and does not find.
constexpr const char* kNameNotFoundText = "could not be found";
// The row of the standard simulation character in Add Character's list.
constexpr int kStandardCharacterRow = 1;
// The Name row's label in the property editor.
constexpr const char* kNameRowLabel = "Name";
// The names typed into it.
constexpr const char* kCharacterName = "Hero";
constexpr const char* kCameraName = "closeUp";

World& renamedWorld()
{
    return *OrvActionDoc::getEngine()->getRuntimeEngine()->getWorld();
}

std::set<std::string> sceneCharacterNames()
{
    std::set<std::string> names;
    for (const auto& [name, character] : renamedWorld().getScene().getCharacters())
        names.insert(name);
    return names;
}

std::vector<QXData::TriggeredEventInterface*> sceneEventsOfKind(int kind)
{
    std::vector<QXData::TriggeredEventInterface*> found;
    for (const auto& event : renamedWorld().getScene().getEvents())
        if (event->getEventType() == kind)
            found.push_back(event.get());
    return found;
}

// The scene cameras of the World's tree.
std::vector<QXData::CameraData*> worldCameras()
{
    std::vector<QXData::CameraData*> found;
    const std::function<void(ObjectNode&)> walk = [&](ObjectNode& node) {
        if (auto* camera = dynamic_cast<QXData::CameraData*>(&node))
            found.push_back(camera);
        for (ObjectNode* child : node.getChildren())
            if (child)
                walk(*child);
    };
    for (ObjectNode* child : renamedWorld().getChildren())
        if (child)
            walk(*child);
    return found;
}

} // namespace

// The program on the sample with the OpenGL renderer, driven through the
// main frame's commands and the property editor's grid as a person drives
// them. Each case runs the program's own registration, once per process,
// so it runs in a process of its own.
class RenameThroughTheFrameTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    bool route(int id) { return frame().getCommandRouter().execute(id); }
    CommandHistory& history() { return OrvActionDoc::getEngine()->getCommandHistory(); }


    // The node selected alone, its Name row chosen in the property
    // editor's grid, the name typed over its text and Tab pressed.
    void renameInTheGrid(ObjectNode& node, const std::string& name)
    {
        frame().window().activate();
        UiTest::app().processEvents();
        OrvActionDoc::getEngine()->selectSingle(&node);
        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(
            OrvActionDoc::getEngine()->getPropertySelectionEngine());
        ASSERT_NE(nullptr, selection);
        auto* grid = dynamic_cast<Properties::PropertiesControl*>(frame().panes().getPropertiesDriver()->getGrid());
        ASSERT_NE(nullptr, grid);
        Properties::PropertyRow* row = nullptr;
        std::string labels;
        const auto nameRow = [&] {
            labels.clear();
            for (Properties::PropertyRow& shown : selection->getManager()->getRows()) {
                labels += shown.getDisplayLabel() + (shown.handle ? "; " : " (unshown); ");
                if (shown.getDisplayLabel() == kNameRowLabel && shown.handle)
                    row = &shown;
            }
            return row != nullptr;
        };
        ASSERT_TRUE(waitFor(nameRow)) << node.getName() << " shows no Name row: " << labels;
        grid->setSelectedItem(static_cast<JOZPropertyItem*>(row->handle));
        const std::string old = node.getName();
        auto* editor = dynamic_cast<platform::ui::LineEdit*>(grid->getEditor());
        ASSERT_NE(nullptr, editor) << "the Name row opens no text box";
        // The keys go to the window with the focus, as a click on the row
        // gives it.
        editor->setFocus();
        ASSERT_TRUE(waitFor([&] { return editor->hasFocus(); })) << "the Name row's text box takes no keys";
        editor->selectAll();
        editor->typeText(name);
        const int steps = history().getNumUndo();
        platform::ui::pressKeys(*editor, "Tab");
        // The grid hands the edit on once the key is handled.
        waitFor([&] { return node.getName() != old || !questions.empty(); });
        if (node.getName() != old) {
            EXPECT_EQ(steps + 1, history().getNumUndo()) << "the rename is one step";
        }
    }

    // Saved as the file: nothing is asked or told, and the run log names
    // nothing it looked for and did not find.
    void savesAs(const fs::path& file, const std::string& when)
    {
        questions.clear();
        EXPECT_TRUE(document().onSaveDocument(file)) << when;
        for (const std::string& told : questions)
            EXPECT_EQ(std::string::npos, told.find(kNameNotFoundText)) << when << ": " << told;
        EXPECT_EQ(std::vector<std::string>(), questions) << when;
        std::ifstream log(Log::getInstance().getFileName());
        for (std::string line; std::getline(log, line);)
            EXPECT_EQ(std::string::npos, line.find(kNameNotFoundText)) << when << ": " << line;
    }

    // Character > Add Character's standard simulation character, renamed in
    // the grid; Create Active Pose Event then makes its event on the
    // character by its new name, which the saved scene keeps. Undo and Redo
    // of the rename, with the event made, keep the event on the character
    // under the name the character has.
    void renameAnAddedCharacterThenPoseIt()
    {
        startOnTheSample();
        const std::set<std::string> before = sceneCharacterNames();
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.id() == AddCharacterDialog::kTemplateId)
                shown.choose(CharacterDialog::kListId, kStandardCharacterRow);
            shown.click(platform::ui::kDialogIdOk);
        });
        questions.clear();
        ASSERT_TRUE(route(CommandIds::kAddCharacter));
        platform::ui::setDialogHook({});
        EXPECT_EQ(std::vector<std::string>(), questions) << "the standard character is refused";
        std::set<std::string> added;
        for (const std::string& name : sceneCharacterNames())
            if (!before.count(name))
                added.insert(name);
        ASSERT_EQ(1u, added.size()) << "no character was added";
        const std::string addedName = *added.begin();
        QXData::CharacterData* character = renamedWorld().getScene().findCharacter(addedName);
        ASSERT_NE(nullptr, character);

        questions.clear();
        ASSERT_NO_FATAL_FAILURE(renameInTheGrid(*character, kCharacterName));
        EXPECT_EQ(std::vector<std::string>(), questions) << "the rename is refused";
        ASSERT_EQ(kCharacterName, character->getName());
        EXPECT_EQ(character, renamedWorld().getScene().findCharacter(kCharacterName));

        OrvActionDoc::getEngine()->selectSingle(character);
        const std::size_t posesBefore = sceneEventsOfKind(QXData::TriggeredEventInterface::DESIRED_POSE).size();
        questions.clear();
        ASSERT_TRUE(route(CommandIds::kCreateActivePoseEvent));
        for (const std::string& told : questions)
            EXPECT_EQ(std::string::npos, told.find(kNameNotFoundText)) << told;
        EXPECT_EQ(std::vector<std::string>(), questions) << "the creation";
        std::vector<QXData::TriggeredEventInterface*> poses = sceneEventsOfKind(QXData::TriggeredEventInterface::DESIRED_POSE);
        ASSERT_EQ(posesBefore + 1, poses.size()) << "no active pose event was made";
        QXData::TriggeredEventInterface* pose = poses.back();
        EXPECT_EQ(character, pose->getCharacter());
        const fs::path saved = dir.path() / "renamedCharacter.kps";
        savesAs(saved, "with the event");

        // The rename undone and redone under the event made after it.
        ASSERT_NO_FATAL_FAILURE(renameInTheGrid(*character, std::string(kCharacterName) + "Again"));
        ASSERT_EQ(std::string(kCharacterName) + "Again", character->getName());
        EXPECT_EQ(character, pose->getCharacter());
        ASSERT_TRUE(route(CommandIds::kUndo));
        EXPECT_EQ(kCharacterName, character->getName()) << "Undo";
        EXPECT_EQ(character, pose->getCharacter()) << "Undo";
        EXPECT_EQ(character, renamedWorld().getScene().findCharacter(kCharacterName)) << "Undo";
        savesAs(dir.path() / "undone.kps", "after Undo");
        ASSERT_TRUE(route(CommandIds::kRedo));
        EXPECT_EQ(std::string(kCharacterName) + "Again", character->getName()) << "Redo";
        EXPECT_EQ(character, pose->getCharacter()) << "Redo";
        ASSERT_TRUE(route(CommandIds::kUndo));

        questions.clear();
        ASSERT_TRUE(document().onOpenDocument(saved));
        EXPECT_EQ(std::vector<std::string>(), questions) << "opened again";
        QXData::CharacterData* reopened = renamedWorld().getScene().findCharacter(kCharacterName);
        ASSERT_NE(nullptr, reopened) << "the saved scene has no " << kCharacterName;
        poses = sceneEventsOfKind(QXData::TriggeredEventInterface::DESIRED_POSE);
        ASSERT_EQ(posesBefore + 1, poses.size());
        EXPECT_EQ(reopened, poses.back()->getCharacter()) << "the event opens on another character";
        ASSERT_TRUE(document().onNewDocument());
        EXPECT_EQ(std::vector<int>(), endings) << "the program ended as after a failure";
    }

    // The name the active viewport shows, read as the renderer reads it.
    static std::string activeViewName(QXData::CameraData& camera)
    {
        Input* input = camera.getViewportInput();
        return input ? input->getActiveViewportCameraName() : std::string();
    }

    // A scene camera the active viewport looks through, renamed in the
    // grid: the viewport goes on showing it through Undo and Redo, and the
    // scene saved and opened again shows it there under its new name.
    void renameACameraAViewportLooksThrough()
    {
        startOnTheSample();
        ASSERT_TRUE(route(CommandIds::kCreateCamera));
        std::vector<QXData::CameraData*> cameras = worldCameras();
        ASSERT_FALSE(cameras.empty()) << "Create Camera made none";
        QXData::CameraData* camera = cameras.back();
        Input* input = camera->getViewportInput();
        ASSERT_NE(nullptr, input) << "the camera has no viewport camera";
        const std::string oldName = camera->getName();
        input->setActiveViewportCamera(oldName);
        ASSERT_EQ(oldName, activeViewName(*camera));
        drawOneFrame();

        questions.clear();
        ASSERT_NO_FATAL_FAILURE(renameInTheGrid(*camera, kCameraName));
        EXPECT_EQ(std::vector<std::string>(), questions) << "the rename is refused";
        ASSERT_EQ(kCameraName, camera->getName());
        EXPECT_EQ(kCameraName, activeViewName(*camera)) << "the viewport no longer shows the renamed camera";
        drawOneFrame();
        ASSERT_TRUE(route(CommandIds::kUndo));
        EXPECT_EQ(oldName, camera->getName()) << "Undo";
        EXPECT_EQ(oldName, activeViewName(*camera)) << "Undo";
        ASSERT_TRUE(route(CommandIds::kRedo));
        EXPECT_EQ(kCameraName, camera->getName()) << "Redo";
        EXPECT_EQ(kCameraName, activeViewName(*camera)) << "Redo";
        drawOneFrame();

        const fs::path saved = dir.path() / "renamedCamera.kps";
        savesAs(saved, "after the rename");
        std::ifstream in(saved);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t layout = text.find("<Viewports");
        ASSERT_NE(std::string::npos, layout) << "the scene keeps no viewport layout";
        const std::size_t layoutEnd = text.find("</Viewports>", layout);
        EXPECT_NE(std::string::npos, text.substr(layout, layoutEnd - layout).find(std::string("\"") + kCameraName + "\""))
            << "the layout does not name " << kCameraName;

        questions.clear();
        ASSERT_TRUE(document().onNewDocument());
        ASSERT_TRUE(document().onOpenDocument(saved));
        EXPECT_EQ(std::vector<std::string>(), questions) << "opened again";
        drawOneFrame();
        cameras = worldCameras();
        QXData::CameraData* reopened = nullptr;
        for (QXData::CameraData* each : cameras)
            if (each->getName() == kCameraName)
                reopened = each;
        ASSERT_NE(nullptr, reopened) << "the saved scene has no camera " << kCameraName;
        EXPECT_EQ(kCameraName, activeViewName(*reopened)) << "the opened scene's viewport";
        ASSERT_TRUE(document().onNewDocument());
        EXPECT_EQ(std::vector<int>(), endings) << "the program ended as after a failure";
    }
};

TEST_F(RenameThroughTheFrameTest, AnAddedCharacterRenamedInTheGridIsPosedAndSavedUnderItsNewName)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { renameAnAddedCharacterThenPoseIt(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(RenameThroughTheFrameTest, ACameraAViewportLooksThroughStaysThereThroughRenameUndoSaveAndOpen)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { renameACameraAViewportLooksThrough(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

} // namespace appshelltest
