/*
 * Checks how scenes of older releases are read: which elements count at which release, what is
 * converted or added on the way in, and where characters, poses and the environment come from when
 * the scene text leaves them out. Short scenes are put together with scene(), loaded with the base
 * class's open() and judged by the events, characters or poses that result. The project matters
 * too: the one set up by default names only the environment, so a test that counts on the
 * project's character calls useProject(true, true) first. The last test takes a whole older scene
 * through opening, saving and opening again.
 */
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <functional>

using QXData::SceneData;
using QXData::TriggeredEventInterface;
using scenefile::fixture;
using scenefile::onThisMachine;
using scenefile::RecordingProgress;
using Kind = TriggeredEventInterface::Kind;

namespace {

using Names = std::vector<std::string>;

class SceneFileUpgradeTest : public scenefile::SceneFileTest {
protected:
    // Each listed event as "name kind start-end level character".
    static Names events(const SceneData& document)
    {
        // An event Push of kind 3, from frame 3 to 4 at level 0 and without a character, becomes
        // "Push 3 3-4 0 -".
        Names described;
        for (const auto& event : document.getEvents()) {
            // Relies on SetUp() having installed the creator of test events. A static_cast checks
            // nothing, so events of another class would give undefined behaviour here.
            auto& test = static_cast<const scenetest::TestTriggeredEvent&>(*event);
            described.push_back(test.getEventName() + " " + std::to_string(test.getEventType()) + " " +
                                std::to_string(test.getStartFrameNumber()) + "-" +
                                std::to_string(test.getEndFrameNumber()) + " " +
                                std::to_string(test.getPhysicsLevel()) + " " +
                                (test.getCharacter() ? test.getCharacter()->getName() : "-"));
        }
        return described;
    }
    // The attributes are put directly behind the quote that closes releaseVersion, so the argument
    // has to bring its own leading space.
    static std::string scene(int release, const std::string& body, const std::string& attributes = "")
    {
        return "<Scene releaseVersion=\"" + std::to_string(release) + "\"" + attributes + ">" + body + "</Scene>";
    }
};

// Each release threshold on both sides: the same text read as the release
// just below and at the threshold.
TEST_F(SceneFileUpgradeTest, EachReleaseThresholdChangesTheReadingExactlyAtItsRelease)
{
    const std::string robot = "<Characters><Character name=\"Robot\"/></Characters>";
    struct Case {
        const char* what;
        int release;
        std::string body;
        std::string attributes;
        Names events;
        int characterVersion;
    };
    // The older layout, with one element for each kind of event. Release 17 reads both events from
    // it; release 18 passes it over, and the same two events have to stand inside Events.
    const std::string perKind = "<SecondaryBehaviours><SecondaryBehaviour name=\"Wave\" start=\"2\" end=\"9\"/>"
                                "</SecondaryBehaviours><ForceEvents><ForceEvent name=\"Push\" start=\"3\" end=\"4\"/>"
                                "</ForceEvents>";
    // Holds both tags at once, so the result shows which one counts: release 4 takes
    // BehaviourEvent and gives CutA, release 5 takes SeverEvent and gives CutB.
    const std::string sever = "<SeverBehaviourEvents><BehaviourEvent name=\"CutA\" start=\"1\" end=\"2\"/>"
                              "<SeverEvent name=\"CutB\" start=\"1\" end=\"2\"/></SeverBehaviourEvents>";
    // Up to release 4 the behaviour is named by name, from 5 on by behaviourName. Each form is
    // read on both sides of the threshold, and the one that does not fit yields no event. The text
    // gives no frames; the event comes out as 0-20.
    const std::string byName = "<PrimaryBehaviour name=\"Walk\"/>";
    const std::string byBehaviourName = "<PrimaryBehaviour behaviourName=\"Run\"/>";
    // The character's only event starts at frame 30 with level 6, so nothing covers the start.
    // Release 12 therefore adds Simulation01 for frames 0 to 1 at level 0, while release 13 takes
    // the scene as it is.
    const std::string lateStart =
        robot + "<Events><IncarnationEvent name=\"Go\" start=\"30\" end=\"31\" physicsLevel=\"6\" "
                "character=\"Robot\"/></Events>";
    // Level 5 becomes 6 at release 1 and stays 5 at release 2. The event starts at frame 0, so no
    // start event is added and the level is the only difference between the two.
    const std::string oldLevel =
        robot + "<Events><IncarnationEvent name=\"Go\" start=\"0\" end=\"1\" physicsLevel=\"5\" "
                "character=\"Robot\"/></Events>";
    // Passed in every case, so the release alone decides: below 4 the attribute gives way to
    // kOldCharacterVersion, from 4 on its 5 is used.
    const std::string versioned = " characterVersion=\"5\"";
    const std::vector<Case> cases = {
        {"events per kind", 17, perKind, versioned, {"Wave 2 2-9 0 -", "Push 3 3-4 0 -"}, 5},
        {"events per kind", 18, perKind, versioned, {}, 5},
        {"events per kind", 18,
         "<Events><SecondaryBehaviour name=\"Wave\" start=\"2\" end=\"9\"/><ForceEvent name=\"Push\" start=\"3\" "
         "end=\"4\"/></Events>",
         versioned,
         {"Wave 2 2-9 0 -", "Push 3 3-4 0 -"},
         5},
        {"sever tag", 4, sever, versioned, {"CutA 5 1-2 0 -"}, 5},
        {"sever tag", 5, sever, versioned, {"CutB 5 1-2 0 -"}, 5},
        {"primary behaviour name", 4, byName, versioned, {"Walk 2 0-20 0 -"}, 5},
        {"primary behaviour name", 5, byName, versioned, {}, 5},
        {"primary behaviour name", 4, byBehaviourName, versioned, {}, 5},
        {"primary behaviour name", 5, byBehaviourName, versioned, {"Run 2 0-20 0 -"}, 5},
        // The added start event comes after the sorted events.
        {"incarnation start", 12, lateStart, versioned, {"Go 0 30-31 6 Robot", "Simulation01 0 0-1 0 Robot"}, 5},
        {"incarnation start", 13, lateStart, versioned, {"Go 0 30-31 6 Robot"}, 5},
        {"character version", 3, "", versioned, {}, SceneData::kOldCharacterVersion},
        {"character version", 4, "", versioned, {}, 5},
        {"physics levels", 1, oldLevel, versioned, {"Go 0 0-1 6 Robot"}, SceneData::kOldCharacterVersion},
        {"physics levels", 2, oldLevel, versioned, {"Go 0 0-1 5 Robot"}, SceneData::kOldCharacterVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at release " + std::to_string(c.release));
        SceneData document;
        open(document, scene(c.release, c.body, c.attributes));
        EXPECT_EQ(events(document), c.events);
        EXPECT_EQ(document.getCharacterVersion(), c.characterVersion);
        // Opening an old scene does not raise its version; the document goes on reporting the one
        // in the text.
        EXPECT_EQ(document.getReleaseVersion(), c.release);
    }
}

TEST_F(SceneFileUpgradeTest, APrimaryBehaviourIsMadeForTheOldCharacterTextAndNotAtAllWithoutAName)
{
    SceneData document;
    open(document, scene(5, "<PrimaryBehaviour behaviourName=\"Run\"/><Events><SecondaryBehaviour name=\"Wave\" "
                            "start=\"0\" end=\"5\" priority=\"9\"/></Events>"));
    auto& run = event(document, "Run");
    EXPECT_EQ(run.characterName, SceneData::kPrimaryBehaviourCharacter);
    // The element stands outside Events, yet the event made from it belongs below the same node as
    // the others.
    EXPECT_EQ(run.getEventNode().getParent(), &document.getEventsNode());

    SceneData unnamed;
    // Release 5 does not look at the name attribute, so this behaviour counts as unnamed. It is
    // dropped, unlike an unnamed event inside Events, which gets a number.
    open(unnamed, scene(5, "<PrimaryBehaviour name=\"Walk\"/>"));
    EXPECT_TRUE(unnamed.getEvents().empty());
}

TEST_F(SceneFileUpgradeTest, TheIncarnationUpgradeLooksAtEveryCharacterAndTheEnvironment)
{
    SceneData document;
    // The environment's first event is at frame 5 with level 2, so it gets a start event. Level 2
    // thus counts as switching physics on, as 6 does, while B's 4 does not. C has no event and
    // gets none.
    open(document,
         scene(12, "<Characters><Character name=\"A\"/><Character name=\"B\"/><Character name=\"C\"/></Characters>"
                   "<Events>"
                   "<IncarnationEvent name=\"Env\" start=\"5\" end=\"6\" physicsLevel=\"2\" character=\"background\"/>"
                   "<IncarnationEvent name=\"A0\" start=\"0\" end=\"1\" physicsLevel=\"3\" character=\"A\"/>"
                   "<IncarnationEvent name=\"A9\" start=\"9\" end=\"10\" physicsLevel=\"6\" character=\"A\"/>"
                   "<IncarnationEvent name=\"B9\" start=\"9\" end=\"10\" physicsLevel=\"4\" character=\"B\"/>"
                   "</Events>"));
    // A starts at frame 0 already and B never switches physics on.
    EXPECT_EQ(events(document), (Names{"A0 0 0-1 3 A", "Env 0 5-6 2 background", "A9 0 9-10 6 A",
                                       "B9 0 9-10 4 B", "Simulation01 0 0-1 0 background"}));
    // The added event can be found by name like one that was read, and it is last in the list
    // although it starts at frame 0.
    EXPECT_EQ(document.findEvent("Simulation01"), document.getEvents().back().get());
}

TEST_F(SceneFileUpgradeTest, CharactersComeFromTheDirectElementTheProjectOrAReferencedFile)
{
    // The project offers Robot in every case, so its absence from the first three shows the order
    // of preference: Characters, then a direct Character, then the project.
    useProject(true, true);
    struct Case {
        const char* what;
        std::string body;
        Names characters;
    };
    const std::vector<Case> cases = {
        {"a direct Character, only the first", "<Character name=\"Solo\"/><Character name=\"Other\"/>", {"Solo"}},
        {"Characters before a direct Character",
         "<Characters><Character name=\"Listed\"/></Characters><Character name=\"Solo\"/>",
         {"Listed"}},
        {"any tag inside Characters", "<Characters><Actor name=\"One\"/><Character name=\"Two\"/></Characters>",
         {"One", "Two"}},
        {"neither: the project's character", "", {"Robot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneData document;
        open(document, scene(18, c.body));
        Names names;
        for (const auto& [name, character] : document.getCharacters())
            names.push_back(name);
        EXPECT_EQ(names, c.characters);
    }
}

TEST_F(SceneFileUpgradeTest, AReferencedCharacterLoadsItsFileAndTakesItsOwnNodesFromTheSceneFromRelease4)
{
    useProject(true, true);
    const std::string file = std::string(KESTROVA_TEST_DATA_DIR) + "/characters/full.kpc";
    struct Case {
        std::string releaseVersion;
        bool hatFromScene;
    };
    // The version here is the character's own; the scene is at 18 each time. At 4 the child nodes
    // in the scene text are added to what the file holds. At 3.5, or with no version, they are
    // left out, so a fraction is not rounded up.
    for (const Case& c : {Case{"4", true}, Case{"3.5", false}, Case{"", false}}) {
        SCOPED_TRACE("character releaseVersion " + c.releaseVersion);
        // An empty version leaves the attribute out altogether instead of writing an empty one.
        const std::string version = c.releaseVersion.empty() ? "" : " releaseVersion=\"" + c.releaseVersion + "\"";
        SceneData document;
        // importName picks the project file and name is what the character is called in the scene,
        // so Hero is made from the file listed as Robot.
        open(document, scene(18, "<Characters><Character name=\"Hero\" importName=\"Robot\"" + version +
                                     "><ChildNodes><Graphic name=\"Hat\"/></ChildNodes></Character></Characters>"));
        QXData::CharacterData& hero = document.getCharacter("Hero");
        EXPECT_EQ(hero.getImportName(), "Robot");
        EXPECT_EQ(hero.getPathName(), file);
        // The file's contents: its body parts and effectors.
        EXPECT_NE(hero.findMetaBody("Pelvis"), nullptr);
        EXPECT_EQ(hero.getChild("Hat") != nullptr, c.hatFromScene);
    }

    // Without a file of that name the element is read as a whole character.
    SceneData unlisted;
    open(unlisted, scene(18, "<Characters><Character name=\"Hero\" importName=\"Nobody\"/></Characters>"));
    // The empty path and the missing Pelvis show that nothing was taken from Robot's file,
    // although the project lists it.
    EXPECT_EQ(unlisted.getCharacter("Hero").getPathName(), "");
    EXPECT_EQ(unlisted.getCharacter("Hero").findMetaBody("Pelvis"), nullptr);
}

TEST_F(SceneFileUpgradeTest, ASinglePoseIsNamedAfterTheFirstCharacterOrDroppedWithoutCharacters)
{
    SceneData document;
    RecordingProgress progress;
    document.setProgress(&progress);
    open(document, scene(18, "<Character name=\"Solo\"/><Pose character=\"\" refFrame=\"World\"/>"));
    ASSERT_EQ(document.getPoses().size(), 1u);
    EXPECT_EQ(document.getPose("Solo").refFrame, 0);
    // No "Loading poses..." for a direct character; the pose shows the events' message.
    const Names texts = progress.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Loading poses..."), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Loading timeline events..."), 1);

    SceneData empty;
    // The default project adds no character, so there is no first character whose name the pose
    // could take.
    open(empty, scene(18, "<Pose character=\"\"/>"));
    EXPECT_TRUE(empty.getPoses().empty());

    SceneData named;
    // A given name is kept even though no character is called Ghost; only the empty name calls for
    // a substitute.
    open(named, scene(18, "<Pose character=\"Ghost\"/>"));
    EXPECT_EQ(named.getPoses().count("Ghost"), 1u);
}

TEST_F(SceneFileUpgradeTest, ANewSceneTakesTheProjectsEnvironmentAndCharacter)
{
    useProject(true, true);
    SceneData document;
    document.loadEmptyScene();
    EXPECT_EQ(document.getReleaseVersion(), 0);
    // Goes with release 0: the same old version that scenes below release 4 are given.
    EXPECT_EQ(document.getCharacterVersion(), SceneData::kOldCharacterVersion);
    EXPECT_EQ(document.getBackground().getName(), "background");
    EXPECT_EQ(document.getCharacters().count("Robot"), 1u);
    EXPECT_TRUE(document.getEvents().empty());
}

TEST_F(SceneFileUpgradeTest, AnOldSceneOpensAsItsReleaseSaysAndSavesInTheCurrentLayout)
{
    useProject(true, true);
    SceneData document;
    open(document, fixture("release12.kps"));
    // The expected text is a second fixture, because a save writes the current layout and cannot
    // match the release 12 text.
    EXPECT_EQ(saved(document), onThisMachine(fixture("release12-saved.kps")));
    // The saved scene reads back to the same events, now in run order, and
    // no second start event is added.
    SceneData again;
    open(again, saved(document));
    Names before = events(document);
    Names after = events(again);
    // Makes sure the order really differs, which is why both lists are sorted before they are
    // compared. A second start event would still show as an extra entry.
    EXPECT_NE(after, before);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

} // namespace
