/*
 * Tests loading and saving an animation event as XML: exact round trips, defaults for missing
 * attributes, refusal of malformed offsets, and the treatment of events from older scenes. Text
 * goes in through loaded, which returns an event the test owns, and comes out through saved. What
 * a load does also depends on the scene's release, so the tests for older scenes call setRelease
 * first and load afterwards. That call replaces the scene's characters, so a test that needs one
 * has to insert it again before loading.
 */
#include "events/animation/tests/AnimationTestSupport.h"

#include "base/core/persist/FileProject.h"
#include "events/animation/tests/AnimationSelectionSupport.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/ThrownMessage.h"
#include "base/core/xml/InvalidXMLException.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using QXData::AnimationEventData;

namespace {

// Reads in binary mode, so that line ends arrive unchanged for a byte comparison. A file that
// can't be opened gives an empty string, which the caller has to check.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(KESTROVA_TEST_DATA_DIR) + "/animation/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AnimationEventXMLTest : public animationtest::AnimationFixture {
protected:
    static std::string saved(AnimationEventData& event)
    {
        std::string text;
        event.saveToString(text, false);
        return text;
    }

    // The event belongs to the caller and not to the fixture's list. An exception from
    // loadFromString passes through, and the half-loaded event is freed on the way out.
    std::unique_ptr<AnimationEventData> loaded(const std::string& text)
    {
        auto event = std::make_unique<AnimationEventData>();
        event->loadFromString(text);
        return event;
    }

    // The scene's release for the loads that follow.
    void setRelease(int release)
    {
        // Older scenes take their environment from the project.
        project = std::make_unique<FileProject>();
        project->loadFromString("<Project><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                                std::string(KESTROVA_TEST_DATA_DIR) + "/background.kpc\"/></ProjectFiles></Project>");
        // The load replaces the document's characters, so the World lets go
        // of the fixture's character first (false once it has gone).
        world->removeCharacter(kCharacterName);
        world->getScene().loadFromString(("<Scene releaseVersion=\"" + std::to_string(release) + "\"/>").c_str());
        // ASSERT needs a function returning void, and a failure here ends just this helper, not
        // the test that called it.
        ASSERT_EQ(release, world->getScene().getReleaseVersion());
    }

    // Held by the fixture so that it outlives setRelease and is there for the loads that follow;
    // the next setRelease replaces it.
    std::unique_ptr<FileProject> project;
};

TEST_F(AnimationEventXMLTest, TheFixtureOpensAndSavesByteExactly)
{
    const std::string text = fixture("walk.xml");
    ASSERT_FALSE(text.empty());
    std::unique_ptr<AnimationEventData> event = loaded(text);
    // These values differ from those of a new event, which has passive on, active off, strength
    // 0.1 and no blend period, so an attribute the load skips shows up here.
    EXPECT_FALSE(event->isPassiveAnimationEnabled());
    EXPECT_TRUE(event->isActiveAnimationEnabled());
    EXPECT_FLOAT_EQ(0.25f, event->getStrength());
    EXPECT_FLOAT_EQ(0.5f, event->getEntryBlendPeriod());
    EXPECT_EQ(3, event->getFrameOffset());
    EXPECT_EQ(7, event->getActiveAnimationOffset());
    EXPECT_FALSE(event->getAnimationVisibility());
    ASSERT_EQ(1u, event->getAnimation().getChannels().size());
    // 2 s at 30 frames a second.
    EXPECT_EQ(60, event->getDummyBufferFrames());
    EXPECT_EQ(QXData::RigNode::RotationHold, event->getTargetRigNode().getHoldMode());
    EXPECT_EQ(text, saved(*event));
}

TEST_F(AnimationEventXMLTest, ASavedEventLoadsBackTheSame)
{
    AnimationEventData& event = makeEvent(10, 40);
    addChannel(event, "Bob.root.tx", 1.5f);
    event.setStrength(0.3f);
    event.setEntryBlendPeriod(0.75f);
    event.setIsActiveAnimationEnabled(true);
    event.setMotionStartFrameNumber(4);
    const std::string text = saved(event);
    // Counted before the load, to show afterwards that loading added nothing to the scene's own
    // channels.
    const std::size_t sceneChannels = world->getAnimationData()->getChannels().size();
    std::unique_ptr<AnimationEventData> back = loaded(text);
    EXPECT_EQ(text, saved(*back));
    // The event's channels stay its own: the scene's set is as it was.
    EXPECT_EQ(sceneChannels, world->getAnimationData()->getChannels().size());
    // Equal text can't reveal a value that saving leaves out, so two results are read from the
    // loaded event: the offset 10 + 1 - 4 = 7 gives motion start 4 again, and 1.5 s * 30 gives 45
    // frames, computed by the load itself.
    EXPECT_EQ(4, back->getMotionStartFrameNumber());
    EXPECT_EQ(45, back->getDummyBufferFrames());
}

// The passive attribute decides whether active and strength are read at all. Without it the event
// keeps its initial true, false and 0.1, even though the text says active and 0.9. With it, a
// missing active counts as false and a missing strength as 0, not as 0.1. A missing
// animationVisible means hidden, although a new event is visible.
TEST_F(AnimationEventXMLTest, OlderLayoutsKeepOrSetTheirDefaults)
{
    struct Case {
        const char* what;
        const char* attributes;
        bool passive;
        bool active;
        float strength;
        bool visible;
    };
    const Case cases[] = {
        {"no passive: the three keep their values", " active=\"true\" strength=\"0.9\"", true, false, 0.1f, false},
        {"passive false and no active", " passive=\"false\"", false, false, 0.0f, false},
        {"passive true, visible", " passive=\"true\" active=\"true\" strength=\"0.5\" animationVisible=\"true\"",
         true, true, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AnimationEventData> event = loaded(std::string("<AnimationEvent name=\"Walk\" "
                                                                       "startFrameNumber=\"10\" endFrameNumber=\"40\"") +
                                                           c.attributes + "/>");
        EXPECT_EQ(c.passive, event->isPassiveAnimationEnabled());
        EXPECT_EQ(c.active, event->isActiveAnimationEnabled());
        EXPECT_FLOAT_EQ(c.strength, event->getStrength());
        EXPECT_EQ(c.visible, event->getAnimationVisibility());
        EXPECT_EQ(0, event->getFrameOffset());
        EXPECT_TRUE(event->getAnimation().getChannels().empty());
    }
}

// The offsets are whole numbers, or the event is refused naming the text:
// atoi took "12abc" as 12 and a word as 0.
TEST_F(AnimationEventXMLTest, AnOffsetThatIsNoWholeNumberIsRefused)
{
    // Spaces around the number and a minus sign are accepted; the cases below fail for trailing
    // letters, for no digits and for a fraction.
    EXPECT_EQ(-3, loaded("<AnimationEvent name=\"Walk\" frameOffset=\" -3 \"/>")->getFrameOffset());
    for (const char* attribute : {"frameOffset", "activeAnimationOffset"}) {
        for (const char* text : {"12abc", "abc", "1.5"}) {
            const std::string name(attribute);
            EXPECT_EQ("The attribute " + name + " of <AnimationEvent> is " + text + ", not a whole number",
                      testsupport::messageOf<InvalidXMLException>([&] {
                          loaded("<AnimationEvent name=\"Walk\" " + name + "=\"" + text + "\"/>");
                      }));
        }
    }
}

TEST_F(AnimationEventXMLTest, ReleasesBefore15ConvertTheObjectNames)
{
    struct Case {
        int release;
        bool convert;
    };
    for (const Case c : {Case{14, true}, Case{15, false}, Case{18, false}}) {
        SCOPED_TRACE(c.release);
        // The release has to stand before the event is loaded, because the same text gives a
        // different flag for 14 than for 15.
        setRelease(c.release);
        std::unique_ptr<AnimationEventData> event =
            loaded("<AnimationEvent name=\"Walk\" startFrameNumber=\"10\" endFrameNumber=\"40\" passive=\"true\"/>");
        EXPECT_EQ(c.convert, event->getConvertLegacyObjects());
    }
}

// Older scenes name the objects in their own way; the names are converted
// when the event is first drawn.
TEST_F(AnimationEventXMLTest, OldObjectNamesAreConvertedWhenTheEventIsDrawn)
{
    nodetest::TestNode hip("hip");
    struct Case {
        int release;
        std::vector<std::string> names;
    };
    // Release 14 is the last that converts. Its new name is that of the node the maker answers
    // with, "hip", and not something derived from "Bob.thigh"; from 15 on the stored name stays.
    for (const Case& c : {Case{14, {"hip"}}, Case{15, {"Bob.thigh"}}}) {
        SCOPED_TRACE(c.release);
        setRelease(c.release);
        std::unique_ptr<AnimationEventData> event =
            loaded("<AnimationEvent name=\"Walk\" startFrameNumber=\"10\" endFrameNumber=\"40\" passive=\"true\">"
                   "<Objects><Object>Bob.thigh</Object></Objects></AnimationEvent>");
        const std::vector<std::string> stored{"Bob.thigh"};
        // Loading alone must leave the old name in place; it changes no sooner than the draw
        // below.
        ASSERT_EQ(stored, event->getObjectNames());
        animationtest::ScratchLog log;
        animationtest::ScratchMakerScope tools(&log);
        log.answer = {&hip};
        nodetest::FakeRenderer renderer;
        nodetest::FakeRenderableCreator creator(&renderer.log);
        RendererHandle handle;
        handle.renderer = &renderer;
        event->createRenderObjectsRecursive(&handle, nullptr);
        EXPECT_EQ(c.names, event->getObjectNames());
        // The event is declared before the log, the maker scope and the renderer, so at the end of
        // the pass it would be destroyed after them. Letting it go here keeps them alive for its
        // cleanup.
        event.reset();
    }
}

// Older scenes kept the event's transform relative to its character.
TEST_F(AnimationEventXMLTest, ReleasesBefore16PlaceTheEventRelativeToItsCharacter)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    AnimationEventData& made = makeEvent(10, 40);
    // Written into the current buffer frame, where the loaded event's transform is read back as
    // well.
    made.getTMForBufferRef(current) = testsupport::translation(0.5f, 0.0f, 0.0f);
    const std::string text = saved(made);
    // The text is all that is needed from the made event, so it is dropped before setRelease takes
    // the fixture's character away.
    events.clear();
    struct Case {
        int release;
        // Where the event's origin ends up and where its x axis points.
        QX::Vector3 origin;
        QX::Vector3 xAxis;
    };
    // For release 15 the stored transform is carried through the character's: the quarter turn
    // takes (0.5, 0, 0) to (0, 0.5, 0), and adding (1, 2, 3) gives (1, 2.5, 3), with the x axis
    // now along y. From 16 on the stored transform is already final and must come back as it was.
    const Case cases[] = {
        // The character stands at (1, 2, 3) turned a quarter about z.
        {15, QX::Vector3(1.0f, 2.5f, 3.0f), QX::Vector3(0.0f, 1.0f, 0.0f)},
        {16, QX::Vector3(0.5f, 0.0f, 0.0f), QX::Vector3(1.0f, 0.0f, 0.0f)},
        {18, QX::Vector3(0.5f, 0.0f, 0.0f), QX::Vector3(1.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        setRelease(c.release);
        auto character = std::make_unique<QXData::CharacterData>();
        // It carries the fixture character's name, and it has its place and turn before the event
        // loads, since an older event is placed relative to it.
        character->setName(kCharacterName);
        character->getTMForBufferRef(current) = nodetest::rotationZ(1.5707963f, 1.0f, 2.0f, 3.0f);
        // Taken before the move, which leaves the unique_ptr empty; the scene owns the character
        // from then on and the world just lists it.
        QXData::CharacterData* inserted = character.get();
        world->getScene().insertCharacter(kCharacterName, std::move(character));
        // Listed, as the fixture's own, so that the next scene lets it go.
        world->addCharacter(inserted);
        std::unique_ptr<AnimationEventData> event = loaded(text);
        const QX::Matrix4& placed = event->getTMForBuffer(current);
        for (int i = 0; i < 3; ++i) {
            // Row 3 of the matrix holds the origin and row 0 the x axis. The tolerance is needed
            // because 1.5707963 is a rounded quarter turn, so the zeros of the rotation aren't
            // exact.
            EXPECT_NEAR(c.origin[i], placed(3, i), 1e-5f) << i;
            EXPECT_NEAR(c.xAxis[i], placed(0, i), 1e-5f) << i;
        }
    }
}

} // namespace
