/*
 * Checks that events survive being written to a scene file and read back. One test opens a stored
 * scene, inspects its two events and expects saving to reproduce the text. The other builds the
 * same events in code and expects the same events section. Both go through real files in a
 * temporary folder, using the helpers of the base fixture.
 */
#include "events/tests/EventSceneTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using eventtest::TestEvent;
using QXData::SceneData;
using QXData::TriggeredEventInterface;
using Kind = QXData::TriggeredEventInterface::Kind;

namespace {

class EventSceneFileTest : public eventtest::EventSceneFileFixture {
protected:
    // The base class constructor has registered the other kinds by now. The test kind must be
    // added before a scene is opened, since the events are then cast to TestEvent.
    void SetUp() override { eventtest::registerSceneTestKind(); }
};

// The fixture: two test-kind events with the common part of every event,
// and a note.
const char* const kFixtureName = "/scenes/timeline-events.kps";

TEST_F(EventSceneFileTest, ASceneWithEventsOpensAndSavesByteForByte)
{
    const std::string text = TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + kFixtureName);
    SceneData scene;
    open(scene, text);

    // Stops here if the count is wrong, because the next lines index both events.
    ASSERT_EQ(2u, scene.getEvents().size());
    // A cast to a reference throws when the event is of another class, so no null check is needed.
    auto& walk = dynamic_cast<TestEvent&>(*scene.getEvents()[0]);
    auto& rest = dynamic_cast<TestEvent&>(*scene.getEvents()[1]);
    EXPECT_EQ("Walk", walk.getName());
    EXPECT_EQ(Kind::BEHAVIOUR, walk.getEventType());
    EXPECT_EQ(3, walk.getStartFrameNumber());
    EXPECT_EQ(40, walk.getEndFrameNumber());
    EXPECT_EQ(2, walk.getPriority());
    EXPECT_EQ((std::vector<std::string>{"Hip", "Left Knee"}), walk.getObjectNames());
    EXPECT_EQ(scene.findCharacter("Zorv"), walk.getCharacter());
    EXPECT_EQ("Rest", rest.getName());
    EXPECT_FALSE(rest.isEnabled());
    EXPECT_EQ(&rest, scene.findEvent("Rest"));

    EXPECT_EQ(scenefile::onThisMachine(text), saved(scene));
}

TEST_F(EventSceneFileTest, EventsMadeInASceneSaveAsTheFixture)
{
    SceneData scene;
    auto character = std::make_unique<QXData::CharacterData>();
    character->setName("Zorv");
    // Taken before the move below, which empties the unique_ptr. The scene then owns the character
    // and the events only point at it.
    QXData::CharacterData* zorv = character.get();
    scene.insertCharacter("Zorv", std::move(character));
    // Added in the opposite of run order: the scene sorts them.
    auto rest = std::make_unique<TestEvent>("Rest", Kind::BEHAVIOUR, 40, 41, 0);
    rest->setEnabled(false);
    rest->setCharacter(zorv);
    auto walk = std::make_unique<TestEvent>("Walk", Kind::BEHAVIOUR, 3, 40, 2);
    walk->setCharacter(zorv);
    // The names are returned by reference, so this assignment changes the event's own list.
    walk->getObjectNames() = {"Hip", "Left Knee"};
    scene.addEvent(std::move(rest));
    // Walk starts at frame 3 and Rest at 40, so Walk must come first in the saved text.
    scene.addEvent(std::move(walk));
    scene.setNote(true, "Zorv walks, then rests.");

    // The events part of the text; the fixture's scene around it went
    // through the reader's upgrades.
    auto events = [](const std::string& text) {
        // The piece runs from the opening tag up to the closing tag, without the latter, and is
        // empty when either is missing.
        const auto from = text.find("<Events>");
        const auto to = text.find("</Events>");
        return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to - from);
    };
    const std::string text = TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + kFixtureName);
    // Without this check two texts that both lack the section would compare as equal and the test
    // would pass.
    ASSERT_NE(std::string(), events(text));
    EXPECT_EQ(events(text), events(saved(scene)));
}

} // namespace
