/*
 * Checks how a scene document reads its XML text and writes it back: byte-exact round trips,
 * events, notes, engine and graph settings, progress calls and the errors raised for bad input.
 * The tests lean on the shared base class, whose open() writes the given text to a temporary file
 * and loads that into a document, and whose saved() saves the document and returns the text
 * written. The current project supplies what a scene text leaves out, such as the environment, so
 * a test that needs other project files calls useProject() before it opens anything.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/services/GraphSettingsInterface.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <functional>

using QXData::SceneData;
using QXData::TriggeredEventInterface;
using scenefile::fixture;
using scenefile::onThisMachine;
using scenefile::RecordingProgress;

namespace {

using Names = std::vector<std::string>;

class SceneFileFormatTest : public scenefile::SceneFileTest {
protected:
    // Keeps the order of getEvents() and any repeated names, so one comparison checks order, count
    // and duplicates together.
    static Names eventNames(const SceneData& document)
    {
        Names names;
        for (const auto& event : document.getEvents())
            names.push_back(event->getEventName());
        return names;
    }
};

// Graph settings that write one attribute and note what each read found:
// the attribute's text, or "none" for the null element.
class GraphSettingsDouble : public QXData::GraphSettingsInterface {
public:
    // Uses the same attribute that loadFromXML() reads, so a save followed by an open brings the
    // saved mark back into reads.
    void saveToXML(AdvXMLParser::Element& element) const override { element.addAttribute("mark").setValue(mark); }
    void loadFromXML(const AdvXMLParser::Element& element) override
    {
        // A scene without the element still leads to a call, with the null element. Noting "none"
        // tells that apart from no call at all, which leaves reads as it was.
        reads.push_back(AdvXMLParser::XMLNode::isNull(element) ? "none" : element.getAttribute("mark").getValue());
    }

    std::string mark = "written";
    Names reads;
};

TEST_F(SceneFileFormatTest, AFullSceneSavesBackByteExactly)
{
    SceneData scene;
    open(scene, fixture("full.kps"));
    // Compares the whole text, so a changed attribute order, indentation or number format fails
    // here too, not just lost data.
    EXPECT_EQ(saved(scene), onThisMachine(fixture("full.kps")));
}

TEST_F(SceneFileFormatTest, AFullSceneReadsEveryPart)
{
    SceneData scene;
    // Set before the load, so that the check after opening shows the load clearing it.
    scene.getBackground().setDrawnCached(true);
    open(scene, fixture("full.kps"));
    EXPECT_FALSE(scene.getBackground().isDrawnCached()) << "the environment is drawn afresh";
    EXPECT_EQ(scene.getReleaseVersion(), 18);
    EXPECT_EQ(scene.getCharacterVersion(), 5);
    // The document keeps the processor text of the file it read; the name of the running machine
    // appears in the text that a save writes.
    EXPECT_EQ(scene.getCpuType(), "OtherCPU");
    EXPECT_TRUE(scene.getUseDefaultGround());
    EXPECT_TRUE(scene.hasEngineSettings());
    EXPECT_FLOAT_EQ(scene.getEngine().m_simulationFrameRate, 240.0f);
    ASSERT_EQ(scene.getCharacters().size(), 1u);
    QXData::CharacterData& robot = scene.getCharacter("Robot");
    EXPECT_EQ(scene.getBackground().getName(), "background");
    EXPECT_EQ(scene.getPose("Robot").relationships.size(), 1u);
    EXPECT_EQ(scene.getIOOptions().size(), 2u);
    EXPECT_EQ(scene.getChannels().size(), 4u);
    bool showOnOpen = false;
    std::string note;
    scene.getNote(showOnOpen, note);
    EXPECT_TRUE(showOnOpen);
    EXPECT_EQ(note, "Walk & fall");
    // Events are read once the characters exist, with the file's release
    // version set, and are children of the events node.
    EXPECT_EQ(eventNames(scene), (Names{"Simulation01", "Behaviour01", "Force01"}));
    // Compares addresses: the event must refer to the scene's own character object, not to another
    // one with the same name.
    EXPECT_EQ(event(scene, "Simulation01").getCharacter(), &robot);
    // An event may also name the environment, although getCharacters() does not list it.
    EXPECT_EQ(event(scene, "Force01").getCharacter(), &scene.getBackground());
    EXPECT_EQ(event(scene, "Behaviour01").releaseVersionSeen, 18);
    EXPECT_EQ(event(scene, "Force01").getParent(), &scene.getEventsNode());
}

TEST_F(SceneFileFormatTest, OpeningShowsTheProgressMessagesInOrderAndLetsGoOfTheClient)
{
    SceneData scene;
    RecordingProgress progress;
    scene.setProgress(&progress);
    open(scene, fixture("full.kps"));
    EXPECT_EQ(progress.texts(),
              (Names{"Clearing current scene...", "Loading environment...", "Loading characters...",
                     "Loading characters...", "Loading poses...", "Loading timeline events...",
                     "Loading animation options...", "Loading world...", "Loading Channels...",
                     "Loading channel: Hips.quat", "Loading channel: Hips.tx", "Loading channel: Hips.ty",
                     "Loading channel: Spine.ry", "Pre-processing..."}));
    const std::string text = fixture("full.kps");
    // Positions count from the Scene tag, so anything ahead of it is left out of the range. If the
    // tag starts at 10 and the last ">" is at 24, the range is "range 0 14" and the load must end
    // with "position 14".
    const auto sceneStart = text.find("<Scene");
    // The Scene element's text, up to its closing tag's ">".
    const std::string range = std::to_string(text.rfind('>') - sceneStart);
    EXPECT_EQ(progress.calls.front(), "range 0 " + range);
    EXPECT_EQ(progress.calls.back(), "position " + range);
    // A load drops the client when it is done, so a caller has to set it again for the next one. A
    // save leaves it attached, as the next test checks.
    EXPECT_EQ(scene.getProgress(), nullptr);
}

TEST_F(SceneFileFormatTest, SavingShowsTheProgressMessagesInOrderOverARangeOfEverythingAdvanced)
{
    SceneData scene;
    // Opened before the client is attached, because the load would drop the client and its calls
    // would mix with those of the save.
    open(scene, fixture("full.kps"));
    RecordingProgress progress;
    scene.setProgress(&progress);
    saved(scene);
    EXPECT_EQ(progress.texts(),
              (Names{"Saving world...", "Saving timeline events...", "Saving environment...", "Saving characters...",
                     "Saving characters...", "Saving characters...", "Saving world...", "Saving poses...",
                     "Saving poses...", "Saving import-export options...", "Saving animation channels...",
                     "Saving..."}));
    // With position 0, rfind() looks only at the start of the string, so this is a prefix test.
    ASSERT_EQ(progress.calls.front().rfind("range 0 ", 0), 0u);
    // The range is the first call, so the save must know in advance how much it is going to
    // report. total() adds that up from the calls that did come: advances of 10 and 5 with six
    // steps would need a range ending at 21.
    EXPECT_EQ(progress.calls.front(), "range 0 " + std::to_string(progress.total()));
    // One plain step per import/export settings object and per channel.
    EXPECT_EQ(std::count(progress.calls.begin(), progress.calls.end(), "step"), 2 + 4);
    EXPECT_EQ(scene.getProgress(), &progress);
}

TEST_F(SceneFileFormatTest, ASceneWithoutCharactersReopensWithoutCharactersAndOnlyOlderScenesTakeTheProjectsCharacter)
{
    SceneData scene;
    scene.loadEmptyScene();
    // The project made by SetUp() names no character, so a new scene has none. The rest of the
    // test builds on that.
    ASSERT_TRUE(scene.getCharacters().empty());
    const std::string text = saved(scene);
    // The empty element records that the scene has no characters by intent. Without it the reader
    // turns to the project's character, as the last part of this test shows.
    EXPECT_NE(text.find("<Characters/>"), std::string::npos) << text;
    // The tags are left open, so they match whether the element has attributes, content or
    // neither.
    for (const char* always : {"<Engine", "<Events", "<Environment", "<Poses", "<Animation", "<Viewports", "<Note"})
        EXPECT_NE(text.find(always), std::string::npos) << always;

    // From here on the project does offer a character, so an empty list after opening must come
    // from the empty element in the text.
    useProject(true, true);
    SceneData first;
    open(first, text);
    EXPECT_TRUE(first.getCharacters().empty());
    const std::string again = saved(first);
    SceneData reopened;
    // Fills the document first, so that the next open also has to remove the characters of the
    // scene before.
    open(reopened, fixture("full.kps"));
    ASSERT_FALSE(reopened.getCharacters().empty());
    open(reopened, again);
    EXPECT_TRUE(reopened.getCharacters().empty());
    EXPECT_EQ(saved(reopened), again);

    // A scene of an older release, written without the element.
    std::string older = text;
    // Cuts out this element alone. The release version stays as saved, so it is the missing
    // element that brings in the project's character, not the version.
    older.erase(older.find("<Characters/>"), std::string("<Characters/>").size());
    SceneData with;
    open(with, older);
    ASSERT_EQ(with.getCharacters().size(), 1u);
    QXData::CharacterData& robot = with.getCharacter("Robot");
    EXPECT_EQ(robot.getImportName(), "Robot");
    EXPECT_EQ(robot.getPathName(), std::string(KESTROVA_TEST_DATA_DIR) + "/characters/full.kpc");
}

TEST_F(SceneFileFormatTest, EventsAreIndexedByNameWithUnnamedOnesNumberedAndLaterDuplicatesUnregistered)
{
    SceneData scene;
    // The events are listed in another order than here: the transition comes first, though it is
    // last in the text and starts at frame 3, and the others follow by start frame 1, 2, 4 and 8.
    // The tag that no event kind is registered for yields nothing.
    open(scene, "<Scene releaseVersion=\"18\"><Events>"
                "<ForceEvent name=\"Force01\" start=\"4\" end=\"5\"/>"
                "<Unknown name=\"Ignored\"/>"
                "<ForceEvent name=\"Force01\" start=\"8\" end=\"9\"/>"
                "<ForceEvent start=\"1\" end=\"2\"/>"
                "<RigEvent start=\"2\" end=\"3\"/>"
                "<TransitionEvent name=\"001\" start=\"3\" end=\"4\"/>"
                "</Events></Scene>");
    // Unnamed events take the numbers the named ones leave free.
    EXPECT_EQ(eventNames(scene), (Names{"001", "002", "003", "Force01", "Force01"}));
    // The unnamed event at frame 1 becomes 002 and the one at frame 2 becomes 003, because 001
    // belongs to the transition further down. The given names must therefore be known before any
    // number is handed out.
    EXPECT_EQ(scene.findEvent("002")->getStartFrameNumber(), 1);
    EXPECT_EQ(scene.findEvent("003")->getStartFrameNumber(), 2);
    // Two events share this name. The lookup gives the first in the text, starting at 4, and not
    // the one starting at 8.
    EXPECT_EQ(scene.findEvent("Force01")->getStartFrameNumber(), 4);
    // Five events but four names: the duplicate stays in the list without an entry of its own in
    // the index.
    EXPECT_EQ(scene.getEventNames().size(), 4u);
    EXPECT_EQ(scene.findEvent("Ignored"), nullptr);
    // Goes through the list and not the index, so the duplicate is checked as well: it still hangs
    // below the events node.
    for (const auto& listed : scene.getEvents())
        EXPECT_EQ(listed->getEventNode().getParent(), &scene.getEventsNode());
}

TEST_F(SceneFileFormatTest, NoteAndAttributesFollowTheFile)
{
    const std::string kEnvironmentWithTheGround =
        "<Environment name=\"background\"><MetaBodies><MetaBody name=\"background\"><CollisionSurface "
        "name=\"background01\"><Geometry type=\"Plane\" param0=\"1.0\" param1=\"1.0\"/></CollisionSurface>"
        "</MetaBody></MetaBodies><Skeleton name=\"root\" metaBody=\"background\"/></Environment>";
    struct Case {
        std::string text;
        bool showOnOpen;
        bool useDefaultGround;
    };
    const std::vector<Case> cases = {
        {"<Scene releaseVersion=\"18\" useDefaultGround=\"true\"><Note hide=\"false\" text=\"a\"/></Scene>", true,
         true},
        {"<Scene releaseVersion=\"18\" useDefaultGround=\"false\"><Note hide=\"true\" text=\"a\"/></Scene>", false,
         false},
        // Without Note the note is hidden and empty; without
        // useDefaultGround there is no default ground: nothing of the scene
        // open before stays.
        {"<Scene releaseVersion=\"18\"/>", false, false},
        // Nor does it when its environment holds the default ground, which
        // it then uses; one that says it does not keeps its word.
        {"<Scene releaseVersion=\"18\">" + kEnvironmentWithTheGround + "</Scene>", false, true},
        {"<Scene releaseVersion=\"18\" useDefaultGround=\"false\">" + kEnvironmentWithTheGround + "</Scene>",
         false, false},
    };
    for (const Case& c : cases) {
        SceneData scene;
        // Values that the cases without Note or useDefaultGround must not show afterwards. A
        // reader that only overwrites what it finds in the text would fail here.
        scene.setNote(true, "of the scene before");
        scene.setUseDefaultGround(true);
        open(scene, c.text);
        // Starts as the opposite of what the hidden cases expect, so an output left unset shows up
        // there.
        bool showOnOpen = true;
        std::string note;
        scene.getNote(showOnOpen, note);
        EXPECT_EQ(showOnOpen, c.showOnOpen) << c.text;
        EXPECT_EQ(note, c.text.find("<Note") == std::string::npos ? "" : "a") << c.text;
        EXPECT_EQ(scene.getUseDefaultGround(), c.useDefaultGround) << c.text;
        // No case gives a cpuType, and the document then reports the processor of the running
        // machine.
        EXPECT_EQ(scene.getCpuType(), CpuInfo::getName()) << c.text;
    }
}

TEST_F(SceneFileFormatTest, FaultsRaiseTheReadersErrorsAndKeepWhatWasReadBefore)
{
    const std::string robot = "<Character name=\"Robot\"/>";
    struct Case {
        std::string body;
        std::string message;
        // How many characters the document must still hold after the throw. A failed load is not
        // rolled back: of two Robots the first stays and the second raises the error.
        size_t charactersKept;
    };
    // The expected messages are taken from exceptions built here, so their wording can change
    // without touching the test, while the kind of object and the name stay checked.
    const std::vector<Case> cases = {
        {"<Characters>" + robot + robot + "</Characters>", DuplicateNameException("character", "Robot").what(), 1},
        {"<Characters>" + robot + "</Characters><Poses><Pose character=\"Robot\"/><Pose character=\"Robot\"/></Poses>",
         DuplicateNameException("pose", "Robot").what(), 1},
        {"<Characters>" + robot + "</Characters><IOSessions><BVH/><BVH/></IOSessions>",
         DuplicateNameException("IOSession", "BVH").what(), 1},
        {"<Characters>" + robot + "</Characters><IOSessions><XYZ/></IOSessions>",
         UnregisteredTypeException("XYZ", "FileIOInterface").what(), 1},
    };
    for (const Case& c : cases) {
        SceneData scene;
        try {
            open(scene, "<Scene releaseVersion=\"18\">" + c.body + "</Scene>");
            // Reached only if open() returns. ADD_FAILURE records the failure and goes on, so the
            // count below and the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.body;
        } catch (const QXException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(scene.getCharacters().size(), c.charactersKept) << c.body;
    }
}

TEST_F(SceneFileFormatTest, AProjectWithoutBackgroundFailsNewAndOldScenesNamingTheMissingFile)
{
    // Replaces the project from SetUp() with one that offers a character but no environment.
    useProject(false, true);
    const std::string message = NotFoundException(SceneData::kBackgroundFileType, "background").what();
    for (const std::string& text : {std::string("<Scene/>"), std::string("<Scene releaseVersion=\"18\"/>")}) {
        SceneData scene;
        try {
            scene.loadFromString(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const NotFoundException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        // Reading stopped before the characters.
        EXPECT_TRUE(scene.getCharacters().empty());
    }
    SceneData scene;
    EXPECT_THROW(scene.loadEmptyScene(), NotFoundException);
}

// Engine settings: every opened scene starts from the defaults, so nothing
// of the scene open before stays, with or without an Engine element.
TEST_F(SceneFileFormatTest, EngineSettingsOfTheSceneBeforeNeitherMergeNorLeak)
{
    // The same document is opened again and again on purpose: only one that has been used can show
    // what stays behind.
    SceneData scene;
    open(scene, fixture("full.kps"));
    ASSERT_TRUE(scene.getEngine().m_interactions.find("Grippy"));
    // Gives a single setting. The 7 must be read, while the frame rate must be the default and not
    // the 240 that the full scene brought.
    open(scene, "<Scene releaseVersion=\"18\"><Engine numTicksToRun=\"7\"/></Scene>");
    EXPECT_TRUE(scene.hasEngineSettings());
    EXPECT_EQ(scene.getEngine().m_numTicksToRun, 7);
    EXPECT_FALSE(scene.getEngine().m_interactions.find("Grippy"));
    EXPECT_FALSE(scene.getEngine().m_pairs.find("ice_rubber"));
    EXPECT_FLOAT_EQ(scene.getEngine().m_simulationFrameRate, QXData::EngineData::kDefaultSimulationFrameRate);
    EXPECT_EQ(saved(scene).find("Grippy"), std::string::npos);

    const QXData::EngineData defaults;
    SceneData fresh;
    fresh.loadEmptyScene();
    // An Engine element without attributes counts like no element at all: hasEngineSettings() is
    // false for both, whereas one attribute was enough above.
    for (const char* text : {"<Scene releaseVersion=\"18\"/>", "<Scene releaseVersion=\"18\"><Engine/></Scene>"}) {
        SCOPED_TRACE(text);
        // Loaded anew in each round, because the open that follows clears everything that could
        // leak.
        open(scene, fixture("full.kps"));
        open(scene, text);
        EXPECT_FALSE(scene.hasEngineSettings());
        EXPECT_FALSE(scene.getEngine().m_interactions.find("Grippy"));
        EXPECT_FALSE(scene.getEngine().m_pairs.find("ice_rubber"));
        EXPECT_TRUE(scene.getEngine().m_materialNames.empty());
        EXPECT_FLOAT_EQ(scene.getEngine().m_simulationFrameRate, defaults.m_simulationFrameRate);
        EXPECT_EQ(scene.getEngine().m_gravity, defaults.m_gravity);
        EXPECT_EQ(scene.getEngine().m_unitLength, defaults.m_unitLength);
        // The next save writes this scene's settings, not the other's.
        open(fresh, text);
        // Comparing the whole saved texts also finds leftovers that none of the checks above
        // names.
        EXPECT_EQ(saved(scene), saved(fresh));
    }
}

TEST_F(SceneFileFormatTest, AttachedGraphSettingsAreSavedBeforeTheViewportsAndReadBackOrFromNoElement)
{
    SceneData scene;
    open(scene, fixture("full.kps"));
    const std::string plain = onThisMachine(fixture("full.kps"));
    EXPECT_EQ(saved(scene), plain) << "nothing is written without settings";

    GraphSettingsDouble graph;
    scene.setGraphData(&graph);
    std::string expected = plain;
    // The leading tab and the newline make the element a line of its own directly below Scene, so
    // the remaining text must match the plain save unchanged.
    expected.insert(expected.find("\t<Viewports"), "\t<GraphView mark=\"written\"/>\n");
    const std::string withGraph = saved(scene);
    EXPECT_EQ(withGraph, expected);

    graph.mark = "changed";
    // The first open finds the element and reads "written", the mark at the time of the save and
    // not the changed one. The second finds no element and adds "none".
    open(scene, withGraph);
    open(scene, fixture("full.kps"));
    EXPECT_EQ(graph.reads, (Names{"written", "none"}));

    // Also needed for the end of the test: graph is declared after scene and so is destroyed
    // before it, and the document should not be left pointing at it.
    scene.setGraphData(nullptr);
    open(scene, withGraph);
    EXPECT_EQ(graph.reads.size(), 2u) << "detached settings read nothing";
}

} // namespace
