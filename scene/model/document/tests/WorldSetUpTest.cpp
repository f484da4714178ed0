/*
 * Checks how World::setUpFromDocument turns the current project into a running scene. Each test
 * lists project entries, writes their files into a temporary folder, runs the set-up and then
 * inspects the World, the scene and a journal. Reader functions installed in WorldSetUpCreators
 * note each file they are asked for in that one shared journal, so both the choice of files and
 * their order can be compared as a list. The fixture clears the journal and installs the readers
 * before a test and takes them out after it, because they are process-wide and outlive the
 * fixture.
 */
#include "base/core/persist/FileProject.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/WorldSensorReader.h"
#include "scene/model/services/WorldSetUpCreators.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using worldtest::Journal;

namespace {

// What the creator doubles were asked to read, in order.
Journal creatorJournal;

// The text of a file the doubles read; a file holding "broken" fails as a
// reader fails.
std::string readDoubleFile(const std::string& kind, const std::string& path)
{
    // Noted before the file is opened, so a read that fails still leaves its line. Only the file
    // name is kept, since the folder is a temporary one: the path of walk.xml gives "behaviour
    // walk.xml".
    creatorJournal.push_back(kind + " " + std::filesystem::path(path).filename().string());
    const std::string text = TempDir::readFile(path);
    if (text == "broken")
        throw QXException("Failed to load " + path);
    return text;
}

// A behaviour's symbol source with the placeholder names of its code.
class AliasedSource : public worldtest::NamedSource {
public:
    using NamedSource::NamedSource;
    // The set-up enters the character placeholder in this table, and the full-project test reads
    // it back from here.
    Aliases* getAliases() override { return &aliases; }
    Aliases aliases;
};

// A behaviour file: it holds its behaviour's name.
class BehaviourFile : public worldtest::TestBehaviour {
public:
    // The base gets the shared journal, while the name goes to the source as well, since that is
    // where the tests read it.
    explicit BehaviourFile(const std::string& name) : TestBehaviour(name, creatorJournal), source(name) {}
    SymbolSource& getSymbolSource() override { return source; }
    AliasedSource source;
};

// The file's text becomes the behaviour's name, whatever the project entry is called: the entry
// "b-state" with a file holding "Walk" gives "Walk". If the read throws, no behaviour is made.
std::unique_ptr<BehaviourInterface> readBehaviour(const std::string& path)
{
    return std::make_unique<BehaviourFile>(readDoubleFile("behaviour", path));
}

std::unique_ptr<EvolveEngineInterface> readEvolution(const std::string& path)
{
    // The text is dropped; the call is made for its journal line and for its failure on a broken
    // file.
    readDoubleFile("evolution", path);
    return std::make_unique<worldtest::TestEvolveEngine>();
}

// An individual file holds its interpreters' name.
std::unique_ptr<EvaluationTask> readIndividual(const std::string& path)
{
    return std::make_unique<worldtest::TestTask>(readDoubleFile("individual", path));
}

// The control library's reader of world sensors stands in: a sensor named
// by its element's "type".
class TypeNamedSensors : public WorldSensorReader {
public:
    std::unique_ptr<SymbolSource> load(const AdvXMLParser::Element& element) override
    {
        // The element's "name" is left to the World. For name="floor" type="Contact" the source
        // calls itself "Contact" but is found as "floor", so a test can tell the two apart.
        return std::make_unique<worldtest::NamedSource>(element.getAttribute("type").getValue());
    }
};

// Notes what the scene's event dispatcher tells its observers.
class EventObserver : public ContainerObserver<QXData::TriggeredEventInterface> {
public:
    // Calls are kept as text in one list, so additions and changes can be checked in the order
    // they came.
    void containerChanged(int code) override { calls.push_back("changed " + std::to_string(code)); }
    void elementAdded(QXData::TriggeredEventInterface* event, bool flag) override
    {
        calls.push_back("added " + event->getEventName() + (flag ? " 1" : " 0"));
    }
    Journal calls;
};

// The Other element must not become a sensor. The variables stand as speed, laps, while the tests
// expect them listed as laps, speed, so file order cannot pass for the listed order.
constexpr const char* kWorldFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<Element>
	<Sensors>
		<WorldSensor name="floor" type="Contact"/>
		<WorldSensor name="sky" type="Gravity"/>
		<Other name="skipped"/>
	</Sensors>
	<ry>
		<wx type="Real" name="speed" initialValue="2"/>
		<wx type="Int" name="laps" initialValue="3"/>
	</ry>
</Element>
)";

// Two characters whose names sort Zeta before alpha, a pose for Zeta only,
// and an event.
constexpr const char* kSceneFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<Scene releaseVersion="18">
	<Events>
		<ForceEvent name="Push" start="10" end="12" priority="0" physicsLevel="0" character="alpha"/>
	</Events>
	<Characters>
		<Character name="alpha"/>
		<Character name="Zeta"/>
	</Characters>
	<Poses>
		<Pose character="Zeta" refFrame="Parent"/>
	</Poses>
</Scene>
)";

// One project entry and, unless it names a missing file, its content.
struct Entry {
    // The category the set-up searches, such as "State" or "Individual".
    std::string type;
    std::string name;
    // Relative to the temporary folder; useProject turns it into a full path.
    std::string file;
    // Left empty, no file is written and the entry points at nothing.
    std::string content;
};

// Joins a World and its scene, which come from WorldFixture, with a project on disk and the
// installed doubles.
class WorldSetUpTest : public ::testing::Test, public worldtest::WorldFixture {
protected:
    WorldSetUpTest()
    {
        scenetest::registerTestEventTags();
        creatorJournal.clear();
        // Stores the address of a member, so the destructor has to take it back.
        WorldSensorReader::setInstance(&sensors);
        installCreators();
    }
    ~WorldSetUpTest() override
    {
        // The world belongs to a base class and would otherwise be destroyed after this class's
        // members. On its way out it clears the scene entry of the project, so the project must
        // still exist at this point.
        world.reset();
        WorldSensorReader::setInstance(nullptr);
        WorldSetUpCreators::setBehaviourCreator(nullptr);
        WorldSetUpCreators::setEvolveEngineCreator(nullptr);
        WorldSetUpCreators::setIndividualCreator(nullptr);
    }

    static void installCreators()
    {
        WorldSetUpCreators::setBehaviourCreator(&readBehaviour);
        WorldSetUpCreators::setEvolveEngineCreator(&readEvolution);
        WorldSetUpCreators::setIndividualCreator(&readIndividual);
    }

    // The environment and the World file every project has.
    static std::vector<Entry> essentials()
    {
        // Returned by value, so each test can append its own entries. The entry appended last is
        // then entries.back(), which one test relies on for renaming.
        return {{"Background", "background", "background.kpc", scenefile::fixture("background.kpc")},
                {"World", "world", "world.xml", kWorldFile}};
    }

    // Writes the entries' files into the temporary folder and makes a new
    // current project naming them.
    void useProject(const std::vector<Entry>& entries)
    {
        std::string files;
        for (const Entry& entry : entries) {
            const auto path = dir / entry.file;
            // Files of earlier projects stay in the folder, so a case about a missing file needs a
            // name that no earlier case has written.
            if (!entry.content.empty())
                TempDir::writeFile(path, entry.content);
            files += "<File type=\"" + entry.type + "\" name=\"" + entry.name + "\" path=\"" + path.string() +
                     "\"/>";
        }
        // Plain assignment would construct the new project while the old one still exists;
        // resetting first keeps the two from overlapping.
        project.reset();
        project = std::make_unique<FileProject>();
        project->loadFromString("<Project><ProjectFiles>" + files + "</ProjectFiles></Project>");
    }

    // Keeps the World's own order, which the tests compare along with the names.
    std::vector<std::string> listedNames() const
    {
        std::vector<std::string> names;
        for (CharacterData* character : world->getCharacters())
            names.push_back(character->getName());
        return names;
    }

    std::vector<std::string> childSymbolNames() const
    {
        std::vector<std::string> names;
        world->getChildNames(names);
        return names;
    }

    TypeNamedSensors sensors;
    characterfile::FileJointCreator joints;
    TempDir dir;
    // Declared after the folder and therefore destroyed before it.
    std::unique_ptr<FileProject> project;
};

// With only the two required files, each optional part must come out empty or null, and the
// environment must take slot 0 by itself.
TEST_F(WorldSetUpTest, AProjectWithoutOptionalEntriesGivesAnEmptySceneWithItsEnvironment)
{
    useProject(essentials());

    world->setUpFromDocument();

    EXPECT_EQ(World::LOADED, world->getSimulationState());
    // No file supplies a releaseVersion here, so the scene has to stand at the current one.
    EXPECT_EQ(QXData::SceneData::kCurrentReleaseVersion, scene().getReleaseVersion());
    EXPECT_EQ((std::vector<std::string>{"background"}), listedNames());
    EXPECT_EQ(static_cast<CharacterData*>(&scene().getBackground()), world->getCharacterForSlot(0));
    // No file gave this pose: the set-up adds an empty one for a character that has none.
    EXPECT_EQ(1u, scene().getPoses().size());
    EXPECT_EQ("background", scene().getPose("background").characterName);
    EXPECT_TRUE(world->getBehaviours().empty());
    EXPECT_EQ(nullptr, world->getEvolveEngine());
    EXPECT_EQ(nullptr, world->getDefaultTask());
    EXPECT_EQ(nullptr, world->getCurrentTask());
    EXPECT_TRUE(creatorJournal.empty()) << "no creator was asked for anything";

    // The World file's sensors and variables.
    EXPECT_EQ((std::vector<std::string>{"Events", "background", "floor", "sky"}), childSymbolNames());
    EXPECT_EQ("Contact", world->getChildSymbol("floor")->getName());
    EXPECT_EQ(2u, world->getSensors().size());
    std::vector<std::string> symbols;
    world->getSymbolNames(symbols);
    // Variables follow the World's registered names, so the last two places are theirs, in name
    // order.
    EXPECT_EQ("laps", symbols[symbols.size() - 2]);
    EXPECT_EQ("speed", symbols.back());

    // The poses let the World step up to editing and down again.
    world->setSimulationState(World::PREPARED);
    EXPECT_EQ(World::PREPARED, world->getSimulationState());
    world->setSimulationState(World::EMPTY);
    EXPECT_TRUE(world->getCharacters().empty());
}

TEST_F(WorldSetUpTest, AFullProjectGivesBehavioursEvolutionSceneAndTheIndividualToRun)
{
    std::vector<Entry> entries = essentials();
    // Entries are taken in name order; the behaviour's name is its file's.
    entries.push_back({"State", "b-state", "walk.xml", "Walk"});
    // Appended after "b-state" although it sorts before it, so the journal shows whether entries
    // are taken by name or by position.
    entries.push_back({"State", "a-state", "run.xml", "Run"});
    entries.push_back({"EvolveEngine", "first", "first.xml", "settings"});
    entries.push_back({"EvolveEngine", "second", "second.xml", "settings"});
    entries.push_back({"Scene", "scene", "scene.kps", kSceneFile});
    // Sorts before "run", so taking simply the first individual would pick the wrong file.
    entries.push_back({"Individual", "other", "other.qxi", "other interpreters"});
    entries.push_back({"Individual", "run", "run.qxi", "run interpreters"});
    useProject(entries);
    EventObserver events;
    // The observer is a local, so it is removed right after the set-up, before an ASSERT can leave
    // the test early with it still attached.
    scene().getEventDispatcher().addListener(&events);

    world->setUpFromDocument();
    scene().getEventDispatcher().removeListener(&events);

    // Six files could be read by the doubles but only four are: second.xml and other.qxi are never
    // opened.
    EXPECT_EQ((Journal{"behaviour run.xml", "behaviour walk.xml", "evolution first.xml", "individual run.qxi"}),
              creatorJournal);

    // Behaviours in the category's order, each a symbol whose code acts on
    // the first character.
    ASSERT_EQ(2u, world->getBehaviours().size());
    EXPECT_EQ("Run", world->getBehaviours()[0]->getSymbolSource().getName());
    EXPECT_EQ("Walk", world->getBehaviours()[1]->getSymbolSource().getName());
    for (const auto& behaviour : world->getBehaviours()) {
        SymbolSource& source = behaviour->getSymbolSource();
        EXPECT_EQ(&source, world->getChildSymbol(source.getName()));
        // The placeholder stands for the text "character01", not for a character's own name such
        // as "Zeta".
        const std::string* character = source.getAliases()->find(World::kCharacterPlaceholder);
        ASSERT_NE(nullptr, character);
        EXPECT_EQ("character01", *character);
    }

    // The first evolution file, as "Evolution".
    ASSERT_NE(nullptr, world->getEvolveEngine());
    EXPECT_EQ(&world->getEvolveEngine()->getSymbolSource(), world->getChildSymbol("Evolution"));

    // The environment first, then the characters in byte order of their
    // names, with slots and colours in that order.
    EXPECT_EQ((std::vector<std::string>{"background", "Zeta", "alpha"}), listedNames());
    // Slot 0 is the background in blue, slot 1 Zeta in brown and slot 2 alpha in green. Zeta comes
    // before alpha because upper-case letters have lower byte values.
    const char* colours[] = {"blue", "brown", "green"};
    for (int slot = 0; slot < 3; ++slot) {
        CharacterData* character = world->getCharacterAt(slot);
        EXPECT_EQ(slot, world->findCharacterSlot(character));
        EXPECT_EQ(colours[slot], character->getMarkerMaterial()) << character->getName();
        EXPECT_EQ(character, world->getChildSymbol(character->getName()));
        EXPECT_EQ(world.get(), character->getParent());
    }
    // Behaviours, characters and sensors share one list in byte order. "Interpreters" stands
    // outside that order: sorted, it would come between "Evolution" and "Run".
    EXPECT_EQ((std::vector<std::string>{"Events", "Evolution", "Run", "Walk", "Zeta", "alpha", "background", "floor",
                                        "sky", "Interpreters"}),
              childSymbolNames());

    // Zeta keeps the scene's pose; the others get an empty one.
    ASSERT_EQ(3u, scene().getPoses().size());
    EXPECT_EQ(ObjectNode::ParentFrame, scene().getPose("Zeta").refFrame);
    for (const char* name : {"alpha", "background"}) {
        EXPECT_EQ(name, scene().getPose(name).characterName);
        EXPECT_TRUE(scene().getPose(name).relationships.empty()) << name;
    }

    // Once the scene is read, its events are announced to the observers,
    // then the list.
    ASSERT_LE(2u, events.calls.size());
    EXPECT_EQ((Journal{"added Push 1", "changed 0"}), Journal(events.calls.end() - 2, events.calls.end()));

    // The individual named "run" is the task.
    ASSERT_NE(nullptr, world->getDefaultTask());
    EXPECT_EQ(world->getDefaultTask(), world->getCurrentTask());
    EXPECT_EQ("run interpreters", world->getChildSymbol("Interpreters")->getName());
}

// Runs the set-up twice on one World, the second time from PREPARED and with no individual called
// "run".
TEST_F(WorldSetUpTest, WithoutAnIndividualNamedRunTheTasksStayAndASecondSetUpStartsAfresh)
{
    std::vector<Entry> entries = essentials();
    entries.push_back({"Scene", "scene", "scene.kps", kSceneFile});
    entries.push_back({"State", "walk", "walk.xml", "Walk"});
    entries.push_back({"Individual", "run", "run.qxi", "run interpreters"});
    useProject(entries);
    world->setUpFromDocument();
    world->setSimulationState(World::PREPARED);
    // Kept so that the checks after the second set-up can compare identity and not merely an equal
    // name.
    EvaluationTask* task = world->getDefaultTask();
    ASSERT_NE(nullptr, task);

    // The last entry is the individual; under its new name the set-up no longer picks it, though
    // its file is still there.
    entries.back().name = "later";
    useProject(entries);
    world->setUpFromDocument();

    EXPECT_EQ(task, world->getDefaultTask());
    EXPECT_EQ(task, world->getCurrentTask());
    EXPECT_EQ(World::LOADED, world->getSimulationState());
    EXPECT_EQ((std::vector<std::string>{"background", "Zeta", "alpha"}), listedNames());
    // Background, Zeta and alpha make three; characters left from the first round would raise the
    // count.
    EXPECT_EQ(3u, world->getChildren().size()) << "the characters of the first set-up went";
    EXPECT_EQ(1u, world->getBehaviours().size());
    EXPECT_EQ(2u, world->getSensors().size());
}

TEST_F(WorldSetUpTest, PartsWhoseCreatorIsNotInstalledAreLeftOut)
{
    std::vector<Entry> entries = essentials();
    entries.push_back({"State", "walk", "walk.xml", "Walk"});
    entries.push_back({"EvolveEngine", "first", "first.xml", "settings"});
    entries.push_back({"Individual", "run", "run.qxi", "run interpreters"});
    useProject(entries);
    // The fixture's constructor installed the creators, so they are taken out here. The files
    // exist and are listed, yet none may be read.
    WorldSetUpCreators::setBehaviourCreator(nullptr);
    WorldSetUpCreators::setEvolveEngineCreator(nullptr);
    WorldSetUpCreators::setIndividualCreator(nullptr);

    world->setUpFromDocument();

    EXPECT_EQ(World::LOADED, world->getSimulationState());
    EXPECT_TRUE(creatorJournal.empty());
    EXPECT_TRUE(world->getBehaviours().empty());
    EXPECT_EQ(nullptr, world->getEvolveEngine());
    EXPECT_EQ(nullptr, world->getDefaultTask());
    EXPECT_EQ((std::vector<std::string>{"background"}), listedNames());
}

// One World goes through all the cases in turn, so a failed set-up must also leave it fit for the
// next attempt.
TEST_F(WorldSetUpTest, MissingOrUnreadableFilesAreNamedAndTheWorldTakesNothingHalfRead)
{
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::string message;
    };
    const std::string missingWorld = (dir / "nowhere.xml").string();
    // The cases also fix the order of work. The behaviour cases have no environment entry, yet the
    // behaviour's failure is the one reported, so behaviours are read before the environment is
    // looked for. In the last case run.xml reads well before walk.xml fails, and even that first
    // behaviour must not be kept.
    const Case cases[] = {
        {"no World file",
         {{"Background", "background", "background.kpc", scenefile::fixture("background.kpc")}},
         "World with the name 'world' could not be found."},
        {"no environment for a scene without one",
         {{"World", "world", "world.xml", kWorldFile}},
         "Background with the name 'background' could not be found."},
        {"a World file that is not there",
         {{"Background", "background", "background.kpc", scenefile::fixture("background.kpc")},
          {"World", "world", "nowhere.xml", ""}},
         missingWorld},
        {"a behaviour that fails to read",
         {{"World", "world", "world.xml", kWorldFile}, {"State", "walk", "walk.xml", "broken"}},
         "Failed to load " + (dir / "walk.xml").string()},
        {"a behaviour that fails to read after one that read",
         {{"World", "world", "world.xml", kWorldFile},
          {"State", "a-run", "run.xml", "Run"},
          {"State", "b-walk", "walk.xml", "broken"}},
         "Failed to load " + (dir / "walk.xml").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useProject(c.entries);
        const std::string message = testsupport::messageOf([this] { world->setUpFromDocument(); });
        // A search within the text, so the message may say more than the part expected here.
        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
        EXPECT_TRUE(world->getBehaviours().empty());
        EXPECT_TRUE(world->getCharacters().empty());
    }
}

// The scene is read through its entry, so that saving the project's files
// writes it back; the entry lets go of it when the World goes.
TEST_F(WorldSetUpTest, TheSceneEntryHoldsTheSceneUntilTheWorldGoes)
{
    std::vector<Entry> entries = essentials();
    entries.push_back({"Scene", "scene01", "scene.kps", kSceneFile});
    useProject(entries);

    world->setUpFromDocument();

    FileProject::File* entry = project->findFileInProject(FileProject::PROJECT_FILES, "Scene", "scene01");
    ASSERT_NE(nullptr, entry);
    // The entry points at the World's own scene, not at a copy, which is why a later edit reaches
    // the file.
    EXPECT_EQ(&scene(), entry->content);
    EXPECT_FALSE(scene().isDirty());
    // The scene was clean just before, so this note is the change that the save has to carry.
    scene().setNote(true, "written back");
    project->saveProjectFiles();
    // A separate scene read from disk shows that the file changed, not just the object in memory.
    QXData::SceneData reread;
    reread.load((dir / "scene.kps").string());
    bool shown = false;
    std::string note;
    reread.getNote(shown, note);
    EXPECT_EQ("written back", note);

    // The entry belongs to the project, which is still alive, so it can be examined after the
    // World has gone.
    world.reset();
    EXPECT_EQ(nullptr, entry->content);
}

} // namespace
