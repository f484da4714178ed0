// The scene model end to end, headless, through the files: a scene made from
// a project, edited, saved, reopened unchanged, its character reloaded and
// upgraded from its file, and scenes of older releases opened in the current
// layout. The joints are the real kinds; there is no renderer, no physics
// world and no event, so the World goes no higher than the prepared state.
#include "physics/joints/tests/JointTestSupport.h"

#include "base/core/threads/CpuInfo.h"
#include "base/core/persist/FileProject.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterReloader.h"
#include "scene/model/document/CharacterUpgrader.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/ModelRegistration.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/EngineTestSupport.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::SceneData;

namespace {

const std::filesystem::path kDemo = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "demo";

// The material an inertial body's shape is drawn with.
constexpr const char* kInertialMaterial = "inertial";

// The engine settings the runtime gives a scene that brings none: the
// project's own, with a material of the ground's.
constexpr const char* kEngineSettings = R"(<Engine simulationFrameRate="240.0" numTicksToRun="500">
	<Gravity x="0.0" y="-1.62" z="0.0"/>
	<MaterialOptions>
		<Materials>
			<Material name="rubber"/>
		</Materials>
	</MaterialOptions>
</Engine>)";

// The start-up registrations: base, scene, physics, once per test program.
void registerOnce()
{
    jointtest::registerOnce();
    static std::once_flag once;
    std::call_once(once, registerModelProperties);
}

// An expected file as this machine saves it in this project: its processor
// text, and the project's folder where the file says "%PROJECT%".
std::string savedHere(std::string text, const std::string& projectFolder)
{
    const std::pair<std::string, std::string> replacements[] = {
        {"cpuType=\"OtherCPU\"", "cpuType=\"" + CpuInfo::getName() + "\""}, {"%PROJECT%", projectFolder}};
    for (const auto& [written, saved] : replacements)
        for (auto at = text.find(written); at != std::string::npos; at = text.find(written, at + saved.size()))
            text.replace(at, written.size(), saved);
    return text;
}

// What a scene holds, as a person reads it: characters with their body
// parts, collision models and markers, the poses and the engine settings.
std::string contents(SceneData& scene)
{
    std::ostringstream out;
    auto character = [&out](CharacterData& c) {
        out << "character " << c.getName() << "\n";
        for (const auto& [name, body] : c.getMetaBodies()) {
            out << "  body " << name << (body->getInertialBody() ? " with inertial body" : "") << "\n";
            for (const auto& [modelName, model] : body->getCollisionModels())
                out << "    collision model " << modelName << "\n";
        }
        for (const auto& [name, marker] : c.getMarkers())
            out << "  marker " << name << "\n";
    };
    character(scene.getBackground());
    for (const auto& [name, c] : scene.getCharacters())
        character(*c);
    for (const auto& [name, pose] : scene.getPoses()) {
        std::string text;
        pose->saveToString(text, false);
        out << "pose " << name << "\n" << text;
    }
    out << enginetest::render(scene.getEngine());
    return out.str();
}

std::vector<std::string> bodyNames(const CharacterData& character)
{
    std::vector<std::string> names;
    for (const auto& [name, body] : character.getMetaBodies())
        names.push_back(name);
    return names;
}

class SceneDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerOnce();
        std::filesystem::copy(kDemo, dir.path(), std::filesystem::copy_options::recursive);
        useProject("");
        world = std::make_unique<World>();
    }
    void TearDown() override
    {
        world.reset();
        project.reset();
    }

    // The hand-made project: the environment, the character, the World file
    // and the rig folder, with the extra entries given.
    void useProject(const std::string& extraFiles)
    {
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project description=\"Scene demo\">\n"
            "\t<Locations>\n\t\t<Location name=\"CharacterRigs\" path=\"" + (dir / "rigs/").string() +
            "\"/>\n\t</Locations>\n\t<ProjectFiles>\n"
            "\t\t<File type=\"Background\" name=\"background\" path=\"background.kpc\"/>\n"
            "\t\t<File type=\"Character\" name=\"Robot\" path=\"robot.kpc\"/>\n"
            "\t\t<File type=\"Character\" name=\"Veteran\" path=\"old/veteran.kpc\"/>\n"
            "\t\t<File type=\"World\" name=\"world\" path=\"world.xml\"/>\n" +
            extraFiles + "\t</ProjectFiles>\n</Project>\n";
        TempDir::writeFile(dir / "demo.qxp", text);
        project.reset();
        project = std::make_unique<FileProject>();
        project->load((dir / "demo.qxp").string());
    }

    // The scene saved to the file, and the file's text.
    std::string save(const std::string& name)
    {
        const std::string path = (dir / name).string();
        world->getScene().save(path, 0);
        return TempDir::readFile(path);
    }

    // The World set up from the project, as the runtime brings a document
    // up: a scene that brings no engine settings takes the runtime's.
    void bringUp()
    {
        world->setUpFromDocument();
        if (world->getScene().hasEngineSettings())
            return;
        enginetest::load(world->getScene().getEngine(), kEngineSettings);
    }

    // The scene file (a path relative to the project) opened as the
    // project's scene for editing: the World steps down, reads the project
    // again, lists the file's characters and prepares them, which gives each
    // its stored pose.
    void open(const std::string& sceneFile)
    {
        useProject("\t\t<File type=\"Scene\" name=\"scene\" path=\"" + sceneFile + "\"/>\n");
        bringUp();
        world->setSimulationState(World::PREPARED);
    }

    // The file opened, saved, opened again and saved again: both saves must
    // be the same text, which is returned.
    std::string openedAndSavedTwice(const std::string& sceneFile, const std::string& name)
    {
        open(sceneFile);
        const std::string first = save(name + "-1.kps");
        open(name + "-1.kps");
        const std::string second = save(name + "-2.kps");
        EXPECT_EQ(first, second) << name << " does not reopen unchanged";
        return first;
    }

    CharacterData& robot() { return world->getCharacter("Robot"); }

    TempDir dir;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<World> world;
};

TEST_F(SceneDemoTest, ACharacterInItsEnvironmentEndToEndThroughTheFiles)
{
    // 1-2. A project without a scene gives the environment and the
    // project's first character, each with its pose; the World prepares the
    // scene for editing and steps back down, recording into its own buffer.
    bringUp();
    std::vector<std::string> listed;
    for (CharacterData* character : world->getCharacters())
        listed.push_back(character->getName());
    ASSERT_EQ((std::vector<std::string>{"background", "Robot"}), listed);
    EXPECT_EQ((std::vector<std::string>{"Ground", "background"}), bodyNames(world->getScene().getBackground()));
    EXPECT_EQ((std::vector<std::string>{"Chest", "Pelvis"}), bodyNames(robot()));
    EXPECT_NE(nullptr, robot().findMarker("Tip"));
    EXPECT_EQ(2u, world->getScene().getPoses().size());
    std::vector<std::string> symbols;
    world->getSymbolNames(symbols);
    EXPECT_EQ("speed", symbols.back()) << "the World file's variables";

    world->setSimulationState(World::PREPARED);
    ASSERT_EQ(World::PREPARED, world->getSimulationState());
    for (int frame = 1; frame <= 2; ++frame)
        world->getFrameBuffer().writeNextFrame(world->getSimulationCursor());
    EXPECT_EQ(3, world->getFrameBuffer().getNumFrames());
    world->setSimulationState(World::TRANSFORMS_UPDATED);
    EXPECT_EQ(1, world->getFrameBuffer().getNumFrames()) << "the step down empties the buffer";
    world->setSimulationState(World::PREPARED);
    ASSERT_EQ(World::PREPARED, world->getSimulationState());

    // 3. The character saved to a file of its own, then edited: a pasted
    // body part, resized, and a captured pose saved and applied back.
    const std::string characterFile = (dir / "robot-saved.kpc").string();
    robot().save(characterFile);
    auto pasted = std::make_unique<QXData::MetaBodyData>();
    auto inertial = std::make_unique<QXData::InertialBodyData>();
    inertial->getGeometry() = Geometry(Geometry::Sphere, QX::Vector3(0.1f, 0.0f, 0.0f));
    inertial->getGeometry().setGeometryParent(inertial.get());
    inertial->getGeometry().setRenderMaterial(kInertialMaterial);
    pasted->setInertialBody(std::move(inertial));
    ASSERT_TRUE(pasted->pasteInto(robot().findMetaBody("Chest")));
    QXData::MetaBodyData* added = pasted.release(); // the character holds it now
    added->scaleUniformly(2.0f);
    QX::Vector4 size;
    added->getSize(size);
    EXPECT_FLOAT_EQ(0.2f, size[0]);
    const std::string addedName = added->getName();
    EXPECT_EQ((std::vector<std::string>{"Chest", addedName, "Pelvis"}), bodyNames(robot()));

    QXData::StoredJoint& spine = *robot().findRelationship("Spine");
    spine.getLocalTMRef()(3, 1) = 0.5f;
    QXData::PoseData captured;
    robot().capturePose(captured, &world->getSimulationCursor());
    const std::string poseFile = (dir / "bent.kpp").string();
    captured.save(poseFile);
    spine.getLocalTMRef()(3, 1) = 0.0f;
    robot().setPoseFromFile(poseFile);
    EXPECT_FLOAT_EQ(0.5f, spine.getLocalTMRef()(3, 1)) << "the pose file was applied";

    // 4. The scene saved, opened into a new World from the project, and saved
    // again: the same bytes and the same contents.
    const std::string saved = save("demo.kps");
    const std::string before = contents(world->getScene());
    EXPECT_NE(std::string::npos, before.find("body " + addedName + " with inertial body"));
    world.reset();
    world = std::make_unique<World>();
    open("demo.kps");
    EXPECT_EQ(before, contents(world->getScene()));
    EXPECT_EQ(saved, save("demo-again.kps"));

    // 5. The scene's character from its file of step 3: the upgrade keeps
    // the body part pasted in the scene, the reload drops it; both open,
    // save and reopen unchanged.
    CharacterUpgrader upgrader;
    upgrader.characterFile = characterFile;
    upgrader.characterName = "Robot";
    upgrader.convertFile((dir / "demo.kps").string(), (dir / "upgraded.kps").string());
    openedAndSavedTwice("upgraded.kps", "upgraded");
    EXPECT_EQ((std::vector<std::string>{"Chest", addedName, "Pelvis"}), bodyNames(robot()));

    CharacterReloader reloader;
    reloader.characterFile = characterFile;
    reloader.characterName = "Robot";
    reloader.convertFile((dir / "demo.kps").string(), (dir / "reloaded.kps").string());
    openedAndSavedTwice("reloaded.kps", "reloaded");
    EXPECT_EQ((std::vector<std::string>{"Chest", "Pelvis"}), bodyNames(robot()));

    // 6. Hand-made scenes of low releases: a direct character with a single
    // pose and the project's environment; a character read from a file of a
    // character version below 5, whose characterization is upgraded against
    // the project's rig file.
    for (const std::string name : {"release12", "referenced"}) {
        SCOPED_TRACE(name);
        const std::string text = openedAndSavedTwice("old/" + name + ".kps", name);
        const std::string expected = TempDir::readFile(kDemo / "expected" / (name + ".kps"));
        EXPECT_EQ(savedHere(expected, dir.path().string()), text);
    }
    CharacterData& veteran = world->getCharacter("Veteran");
    EXPECT_NE(nullptr, veteran.findCharacterization("Standard Character Rig"));
    EXPECT_TRUE(veteran.hasRigFile());
}

} // namespace
