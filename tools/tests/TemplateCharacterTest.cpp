/*
 * Asks the tool engine for a template character and runs the edit mode's creation commands, all
 * through one engine facade built around a temporary project. The fixture writes the character
 * file and the project, loads the project, then builds the facade and a mode that records its
 * imports. The first two tests look at what reached that mode and what became selected. The last
 * two load the runtime engine first, then compare the world's counts and the selection before and
 * after each creation. The tool engine creator and the graphics switch are static settings, so
 * they are set before the facade exists and put back after it is gone.
 */
#include "tools/tests/PoseToolTestSupport.h"
#include "tools/tests/CreationTestSupport.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/persist/FileProject.h"
#include "base/expr/values/NameTables.h"
#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "runtime/modes/RuntimeEngineNotLoadedMode.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/model/services/FileIOInterface.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The settings object the scene keeps for character files.
class TemplateSettings : public FileIOInterface {
public:
    // Reading and writing do nothing, because the tests compare only the address of this object
    // with the one the import receives.
    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}
};

// A mode whose import reads the character file and lists the character in
// the World, noting what it was given.
class RecordingImportMode : public OrvSModes::RuntimeEngineNotLoadedMode {
public:
    // The world is kept by reference and belongs to the facade's runtime engine, so this mode has
    // to be destroyed before the facade.
    RecordingImportMode(OrvSEngine& facade, World& world)
        : RuntimeEngineNotLoadedMode(*facade.getModeManager(), facade), m_world(world)
    {
    }
    void importFile(const std::vector<std::string>& paths, FileIOInterface& io, int startFrame,
                    int eventPriority) override
    {
        // The arguments are noted before the file is loaded, so they can still be checked if the
        // load throws.
        this->paths = paths;
        settings = &io;
        frame = startFrame;
        priority = eventPriority;
        auto character = std::make_unique<QXData::CharacterData>();
        // Only the first path is read, and the list must not be empty.
        character->load(paths.front());
        // The plain pointer is taken before the move: the scene becomes the owner, and the name
        // and the world's entry are still needed afterwards.
        QXData::CharacterData* added = character.get();
        m_world.getScene().insertCharacter(added->getName(), std::move(character));
        m_world.addCharacter(added);
    }

    std::vector<std::string> paths;
    FileIOInterface* settings = nullptr;
    // Starts at -1, as the priority does, so the 0 that the test expects can only have come from
    // an import.
    int frame = -1;
    int priority = -1;

private:
    World& m_world;
};

// The engine facade over a tool engine of the tools, and a project naming
// the "zorvCharacter" template, a character file "Walker" written here.
class TemplateCharacterTest : public ::testing::Test {
protected:
    TemplateCharacterTest()
    {
        posetest::registerPoseLibrariesOnce();
        // An empty routine, so that building the engine registers nothing on top of the libraries
        // registered just above.
        RuntimeEngine::setRegistrationRoutine([] {});
        // Read before the switch is changed, so the destructor can restore whatever state the
        // program was in.
        m_graphicsWereDisabled = GraphicsSwitch::isGraphicsDisabled();
        GraphicsSwitch::setGraphicsDisabled(true);
        RuntimeCreators::setToolEngineCreator(
            [](RuntimeEngine& runtime) { return std::make_unique<ToolEngine>(&runtime); });
        // The character has nothing set but its name, which is what the test later finds in the
        // selection.
        QXData::CharacterData walker;
        walker.setName("Walker");
        walker.save((dir / "zorv.kpc").string());
        // The runtime's own files are the installed sample project's.
        const std::filesystem::path installed =
            std::filesystem::path(FileProject::getSystemPathsFile()).parent_path() / "projects";
        // The three runtime files point into the installed projects folder, while the import names
        // a bare "zorv.kpc", so the template has to be found beside the project file.
        TempDir::writeFile(dir / "project.qxp",
                           "<Project><ProjectFiles>"
                           "<File type=\"World\" name=\"world\" path=\"" + (installed / "world.xml").string() + "\"/>"
                           "<File type=\"Scene\" name=\"scene01\" path=\"" + (installed / "scene01.kps").string() + "\"/>"
                           "<File type=\"Engine\" name=\"\" path=\"" + (installed / "engine.xml").string() + "\"/>"
                           "</ProjectFiles><Imports><File type=\"CharacterImport\" name=\"zorvCharacter\" "
                           "path=\"zorv.kpc\"/></Imports></Project>");
        project.load((dir / "project.qxp").string());
        facade = std::make_unique<OrvSEngine>();
        // The scene takes ownership of the settings; the test expects the import to receive this
        // same object.
        world().getScene().addIOOptions(FileTypes::kCharacterType, std::make_unique<TemplateSettings>());
        mode = std::make_unique<RecordingImportMode>(*facade, world());
    }
    ~TemplateCharacterTest() override
    {
        // The mode refers to the facade's world, so it goes first; the creator is cleared only
        // once no engine is left.
        mode.reset();
        facade.reset();
        RuntimeCreators::setToolEngineCreator({});
        GraphicsSwitch::setGraphicsDisabled(m_graphicsWereDisabled);
    }

    World& world() { return *facade->getRuntimeEngine()->getWorld(); }
    // The cast is by reference, so a tool engine of another type throws std::bad_cast instead of
    // giving null.
    ToolEngine& tools() { return dynamic_cast<ToolEngine&>(*facade->getRuntimeEngine()->getToolEngine()); }

    bool m_graphicsWereDisabled = false;
    posetest::PoseMakers makers;
    TempDir dir;
    FileProject project;
    std::unique_ptr<OrvSEngine> facade;
    std::unique_ptr<RecordingImportMode> mode;
};

TEST_F(TemplateCharacterTest, TheTemplateIsReadThroughTheModeAndSelected)
{
    // Index 1 must map to the name used in the project's import entry, which the next assertion
    // confirms before the index is relied on.
    const int zorv = 1;
    ASSERT_EQ("zorvCharacter", kCharacterTemplateNames[zorv]);
    ToolEngineInterface& runtimeSide = tools();
    runtimeSide.addTemplateCharacter(zorv, *mode);
    ASSERT_EQ(1u, mode->paths.size());
    // Compares the files themselves, so a path that is spelled differently but leads to the same
    // file passes.
    EXPECT_TRUE(std::filesystem::equivalent(dir / "zorv.kpc", mode->paths.front()));
    EXPECT_EQ(world().getScene().getFileIOOptions(FileTypes::kCharacterType), mode->settings);
    EXPECT_EQ(0, mode->frame);
    EXPECT_EQ(0, mode->priority);
    const std::vector<QXData::CharacterData*> selected = tools().getSelectedCharacters();
    ASSERT_EQ(1u, selected.size());
    EXPECT_EQ("Walker", selected.front()->getName());
    // Equal pointers show that the selection holds the scene's own character and not a second one
    // of the same name.
    EXPECT_EQ(world().getScene().findCharacter("Walker"), selected.front());
}

TEST_F(TemplateCharacterTest, ATemplateTheProjectLacksIsNotFoundAndNothingIsRead)
{
    // The project lists only the template of index 1. The mode is shared by the three rounds, so
    // an import in one round would also show in the later ones.
    for (int index : {0, 6, -1}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(tools().addTemplateCharacter(index, *mode), NotFoundException);
        EXPECT_TRUE(mode->paths.empty());
    }
}

// The edit mode's creation commands reach the tool engine through the
// runtime's interface.
TEST_F(TemplateCharacterTest, TheEditModesCreationCommandsReachTheToolEngine)
{
    facade->getCurrentMode()->loadRuntimeEngine();
    // The sample project leaves the physics world's room unset.
    creationtest::SizedPhysics physics;
    world().setPhysics(&physics);
    // Fetched again after the load, since loading the runtime engine can change which mode is
    // current.
    OrvSMode& edit = *facade->getCurrentMode();
    ASSERT_TRUE(edit.isEditMode());
    const int bodies = world().countInertialBodies();
    const int models = world().countCollisionSurfaces();
    edit.createCollisionBox(false);
    EXPECT_EQ(models + 1, world().countCollisionSurfaces());
    // A mass box brings a body and a collision surface of its own: with n surfaces at the start,
    // the collision box makes n + 1 and this makes n + 2.
    edit.createMassBox(false);
    EXPECT_EQ(bodies + 1, world().countInertialBodies());
    EXPECT_EQ(models + 2, world().countCollisionSurfaces());
    // The new mass object is selected, so the fluid object goes onto it.
    ASSERT_EQ(1u, tools().getSelection().getSelectedObjectNodes().size());
    const auto* massBox = dynamic_cast<QXData::MetaBodyData*>(tools().getSelection().getSelectedObjectNodes().front());
    ASSERT_NE(nullptr, massBox);
    edit.createFluidBox(false);
    EXPECT_EQ(1u, massBox->getFluidObjects().size());
    // Counted just before the camera is made, so the boxes created above do not disturb the
    // comparison.
    const std::size_t children = world().getChildren().size();
    edit.createCamera();
    EXPECT_EQ(children + 1, world().getChildren().size());
    // Puts the runtime's own adapter back while the local one still exists, so the world does not
    // point at a destroyed object during teardown.
    world().setPhysics(&facade->getRuntimeEngine()->getPhysicsAdapter());
}

// A creation ends with the new object selected: the rebuilt graphics keep the
// selection that the creation made.
TEST_F(TemplateCharacterTest, TheEditModesCreationsLeaveTheNewObjectSelected)
{
    facade->getCurrentMode()->loadRuntimeEngine();
    creationtest::SizedPhysics physics;
    world().setPhysics(&physics);
    OrvSMode& edit = *facade->getCurrentMode();
    EditingSelection& selection = tools().getSelection();

    edit.createMassBox(false);
    ASSERT_EQ(1u, selection.getSelectedObjectNodes().size());
    EXPECT_NE(nullptr, dynamic_cast<QXData::MetaBodyData*>(selection.getSelectedObjectNodes().front()));
    EXPECT_FALSE(tools().getSelectionDataFlag()) << "not the default objects";

    edit.createCamera();
    ASSERT_EQ(1u, selection.getSelectedObjectNodes().size());
    // The camera is appended to the world's children, so the newest child has to be the selected
    // one.
    EXPECT_EQ(world().getChildren().back(), selection.getSelectedObjectNodes().front());
    world().setPhysics(&facade->getRuntimeEngine()->getPhysicsAdapter());
}

} // namespace
