/*
 * Checks how the settings shared by timeline events are written to XML and read back, and how the
 * scene's release number changes the reading. The tests mostly open a scene of a chosen release,
 * make an event whose starting values differ from the expected ones, load a short text into it and
 * compare the fields. Loading looks up the current scene for the character and for release rules,
 * so the order of opening the scene, loading and comparing matters. Some tests drop the scene on
 * purpose to show what loading does without one.
 */
#include "base/core/errors/QXException.h"
#include "events/tests/EventSceneTestSupport.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"

#include "base/core/xml/InvalidXMLException.h"
#include "tests/support/ThrownMessage.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using eventtest::TestEvent;
using QXData::SceneData;
using Kind = QXData::TriggeredEventInterface::Kind;
using Names = std::vector<std::string>;

namespace {

// The common part of a one-frame event with a character and two objects.
const std::string kForceWithObjects = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<ForceEvent name=\"Push\" visible=\"true\" addToFrameBuffer=\"false\" "
                                     "startFrameNumber=\"-3\" endFrameNumber=\"-2\" priority=\"7\" "
                                     "enabled=\"false\" character=\"Zorv\">\n"
                                     "\t<Objects>\n"
                                     "\t\t<Object>Hip</Object>\n"
                                     "\t\t<Object>Left Knee</Object>\n"
                                     "\t</Objects>\n"
                                     "</ForceEvent>";
// Without objects and character.
const std::string kBareForce = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<ForceEvent name=\"Force\" visible=\"true\" addToFrameBuffer=\"false\" "
                              "startFrameNumber=\"0\" endFrameNumber=\"0\" priority=\"0\" enabled=\"true\">\n"
                              "\t<Objects/>\n"
                              "</ForceEvent>";

// This openScene hides the one of the base fixture, so each test here gets the cleared flag
// without asking for it.
class TriggeredEventXMLTest : public eventtest::ZorvSceneFixture {
protected:
    // The scene starts unmodified.
    void openScene(int release)
    {
        ZorvSceneFixture::openScene(release);
        // Cleared after the base has set up the scene, so that a later isDirty tells only of what
        // the test itself did.
        scene->setDirty(false);
    }
};

TEST_F(TriggeredEventXMLTest, SavesTheCommonPartInItsOrder)
{
    openScene(SceneData::kCurrentReleaseVersion);
    TestEvent push("Push", Kind::FORCE, -3, -2, 7);
    push.setEnabled(false);
    push.setCharacter(zorv);
    push.getObjectNames() = {"Hip", "Left Knee"};
    EXPECT_EQ(kForceWithObjects, saved(push));

    // No character: no attribute; no objects: an empty "Objects".
    TestEvent force("Force", Kind::FORCE);
    // The short constructor sets no frames, priority or flag here, so the expected text also fixes
    // its defaults: frames 0 to 0, priority 0, enabled.
    EXPECT_EQ(kBareForce, saved(force));
}

TEST_F(TriggeredEventXMLTest, LoadsWhatItSavesByteForByte)
{
    // Without a character the scene's default would be saved, so the bare
    // event goes both ways without a scene.
    for (bool inScene : {true, false}) {
        const std::string& text = inScene ? kForceWithObjects : kBareForce;
        openScene(SceneData::kCurrentReleaseVersion);
        if (!inScene)
            scene.reset();
        // The name, frames and priority differ from those in both texts, so an attribute the
        // loader skipped would show up in the saved text.
        TestEvent event("Other", Kind::FORCE, 1, 2, 3);
        // Loading must replace the list, not add to it. With the bare text, whose "Objects" is
        // empty, "Stale" has to vanish too.
        event.getObjectNames() = {"Stale"};
        event.loadFromString(text.c_str());
        EXPECT_EQ(text, saved(event));
        // The count is one for two names and also for none, so a load reports the new list as a
        // single change and not name by name.
        EXPECT_EQ(1, event.objectNameChanges);
    }
    TestEvent loaded("Other", Kind::FORCE);
    // The last pass of the loop dropped the scene, so a new one is opened before the load. The
    // zorv compared below belongs to this scene.
    openScene(SceneData::kCurrentReleaseVersion);
    loaded.loadFromString(kForceWithObjects.c_str());
    EXPECT_EQ(-3, loaded.getStartFrameNumber());
    EXPECT_EQ(-2, loaded.getEndFrameNumber());
    EXPECT_EQ(7, loaded.getPriority());
    EXPECT_FALSE(loaded.isEnabled());
    EXPECT_EQ(zorv, loaded.getCharacter());
    EXPECT_EQ((Names{"Hip", "Left Knee"}), loaded.getObjectNames());
}

TEST_F(TriggeredEventXMLTest, FramesAreWholeNumbersAndFlagsAreTrueExactly)
{
    // The table covers a leading blank (" 40" reads as 40) and a plus sign ("+0" reads as 0). An
    // end before the start, 5 and 2, is kept as it stands. Only the exact text "true" enables:
    // "TRUE" and "1" do not.
    struct Case {
        const char* attributes;
        int start;
        int end;
        bool enabled;
    };
    // The event starts disabled, so a missing "enabled" leaves it so.
    const Case cases[] = {
        {"startFrameNumber=\"12\" endFrameNumber=\" 40\" enabled=\"true\"", 12, 40, true},
        {"startFrameNumber=\"+0\" endFrameNumber=\"-7\" enabled=\"TRUE\"", 0, -7, false},
        {"enabled=\"1\"", 0, 0, false},
        {"startFrameNumber=\"5\" endFrameNumber=\"2\"", 5, 2, false},
    };
    openScene(SceneData::kCurrentReleaseVersion);
    for (const Case& c : cases) {
        // Made with frames 1 and 9, so the case without frame attributes shows that a missing
        // frame becomes 0 and does not keep the event's own value.
        TestEvent event("Force", Kind::FORCE, 1, 9, 0);
        event.setEnabled(false);
        event.loadFromString((std::string("<ForceEvent ") + c.attributes + "/>").c_str());
        EXPECT_EQ(c.start, event.getStartFrameNumber()) << c.attributes;
        EXPECT_EQ(c.end, event.getEndFrameNumber()) << c.attributes;
        EXPECT_EQ(c.enabled, event.isEnabled()) << c.attributes;
        EXPECT_TRUE(event.getObjectNames().empty());
    }
    // A frame that is not one whole number is refused naming its text: the
    // C library's reading took "12abc" as frame 12 and "x1" as frame 0.
    const std::pair<const char*, const char*> refused[] = {
        {"startFrameNumber=\"12abc\"", "The attribute startFrameNumber of <ForceEvent> is 12abc, not a whole number"},
        {"startFrameNumber=\"x1\"", "The attribute startFrameNumber of <ForceEvent> is x1, not a whole number"},
        {"endFrameNumber=\"1e40\"", "The attribute endFrameNumber of <ForceEvent> is 1e40, not a whole number"},
        {"endFrameNumber=\"\"", "The attribute endFrameNumber of <ForceEvent> is \"\", not a whole number"},
        {"endFrameNumber=\"4294967296\"",
         "The attribute endFrameNumber of <ForceEvent> is 4294967296, beyond the whole numbers an int holds"},
    };
    // The whole message is compared. An empty value is shown as a pair of quotes, since nothing
    // would be visible otherwise. 4294967296 is 2 to the power 32, which would wrap to 0 in 32
    // bits, so it has a message of its own.
    for (const auto& [attributes, refusal] : refused) {
        TestEvent event("Force", Kind::FORCE, 1, 9, 0);
        EXPECT_EQ(refusal, testsupport::messageOf<InvalidXMLException>([&] {
                      event.loadFromString((std::string("<ForceEvent ") + attributes + "/>").c_str());
                  }));
    }
}

TEST_F(TriggeredEventXMLTest, AMissingPriorityTakesTheKindsDefaultOnlyBeforeRelease10)
{
    // Releases 9 and 10 lie on either side of the change. A null priority stands for a missing
    // attribute, and a written one wins even in release 9, where "8" gives 8 and not the default
    // 2.
    struct Case {
        int release;
        const char* priority;
        int expected;
    };
    // The desired-pose kind's default priority is 2; the event is made with 5.
    const Case cases[] = {
        {9, nullptr, 2},
        {9, "8", 8},
        {10, nullptr, 5},
        {SceneData::kCurrentReleaseVersion, nullptr, 5},
    };
    for (const Case& c : cases) {
        openScene(c.release);
        TestEvent event("Pose", Kind::DESIRED_POSE, 0, 4, 5);
        std::string text = "<DesiredPoseEvent";
        // A null pointer leaves the attribute out altogether, which is not the same as writing it
        // empty.
        if (c.priority)
            text += std::string(" priority=\"") + c.priority + "\"";
        event.loadFromString((text + "/>").c_str());
        EXPECT_EQ(c.expected, event.getPriority()) << c.release;
    }
}

TEST_F(TriggeredEventXMLTest, TheCharacterComesFromTheScene)
{
    // Both flags false means that the event ends up with neither character. An unknown name such
    // as "Nobody" does not fall back to the default, while an empty or missing attribute does.
    struct Case {
        const char* attribute;
        bool zorv;
        bool background;
    };
    const Case cases[] = {
        {" character=\"Zorv\"", true, false},
        {" character=\"background\"", false, true},
        {" character=\"Nobody\"", false, false},
        // A force event's default character is the environment.
        {" character=\"\"", false, true},
        {"", false, true},
    };
    for (const Case& c : cases) {
        openScene(SceneData::kCurrentReleaseVersion);
        TestEvent event("Force", Kind::FORCE);
        event.loadFromString((std::string("<ForceEvent") + c.attribute + "/>").c_str());
        // The table holds flags and not pointers, because each pass opens a new scene and the
        // characters to compare with exist only after that.
        EXPECT_EQ(c.zorv, event.getCharacter() == zorv) << c.attribute;
        EXPECT_EQ(c.background, event.getCharacter() == &scene->getBackground()) << c.attribute;
    }
    // Without a scene the character stays.
    scene.reset();
    TestEvent event("Force", Kind::FORCE);
    event.loadFromString("<ForceEvent character=\"Zorv\"/>");
    EXPECT_EQ(nullptr, event.getCharacter());
}

TEST_F(TriggeredEventXMLTest, NamesOfOldReleasesGetTheKindKey)
{
    // FORCE, INCARNATION and DESIRED_POSE put their key before the name up to release 16, so "1"
    // becomes "Force1" for a force event. The other three kinds listed keep "1", and so does a
    // force event from release 17.
    struct Case {
        int release;
        int kind;
        const char* element;
        const char* expected;
    };
    const Case cases[] = {
        {16, Kind::FORCE, "ForceEvent", "Force1"},
        {16, Kind::INCARNATION, "IncarnationEvent", "Simulation1"},
        {16, Kind::DESIRED_POSE, "DesiredPoseEvent", "ActivePose1"},
        {16, Kind::BEHAVIOUR, "SecondaryBehaviour", "1"},
        {16, Kind::RIG, "RigEvent", "1"},
        {16, Kind::ANIMATION, "AnimationEvent", "1"},
        {17, Kind::FORCE, "ForceEvent", "1"},
    };
    for (const Case& c : cases) {
        openScene(c.release);
        // A listed event already called Force1 does not make the loaded one
        // unique.
        scene->addEvent(std::make_unique<TestEvent>("Force1", Kind::FORCE));
        TestEvent event("Other", c.kind);
        // Cleared after the listed event is added, so the check below sees only whether the load
        // marked the scene.
        scene->setDirty(false);
        event.loadFromString((std::string("<") + c.element + " name=\"1\"/>").c_str());
        EXPECT_EQ(c.expected, event.getName()) << c.release << " " << c.element;
        EXPECT_FALSE(scene->isDirty()) << c.release << " " << c.element;
    }
    // Without a scene nothing is prefixed.
    scene.reset();
    TestEvent event("Other", Kind::FORCE);
    event.loadFromString("<ForceEvent name=\"1\"/>");
    EXPECT_EQ("1", event.getName());
}

// An event's priority is its row on its character's timeline: a row past
// the last a timeline holds is refused with the element, the attribute and
// the value, and the event keeps its row; any row up to the last is taken,
// and a negative one too (the event then sits on no row).
TEST_F(TriggeredEventXMLTest, AnEventsRowIsTakenUpToTheLastRowOfATimeline)
{
    // The limit is tried from both sides: 9999 is taken and 10000 refused. A null refusal means
    // that the load must succeed.
    struct Case {
        const char* priority;
        int expected;
        const char* refusal;
    };
    const Case cases[] = {
        {"-1", -1, nullptr},
        {"9999", 9999, nullptr},
        {"10000", 5, "The attribute priority of <ForceEvent> is 10000, above 9999: the last row of a character's "
                     "timeline"},
        {"2147483647", 5, "The attribute priority of <ForceEvent> is 2147483647, above 9999"},
    };
    openScene(SceneData::kCurrentReleaseVersion);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        TestEvent event("Force", Kind::FORCE, 0, 4, 5);
        // Stays empty when nothing is thrown, which is what the accepted rows are checked for
        // below.
        std::string refusal;
        try {
            event.loadFromString((std::string("<ForceEvent priority=\"") + c.priority + "\"/>").c_str());
        } catch (const QXException& refused) {
            refusal = refused.what();
        }
        // Checked after a refusal as well: the event must still have the 5 it was made with.
        EXPECT_EQ(c.expected, event.getPriority());
        if (c.refusal)
            EXPECT_NE(std::string::npos, refusal.find(c.refusal)) << refusal;
        else
            EXPECT_EQ("", refusal);
    }
}

} // namespace
