/*
 * Checks the map that keeps one value for each triggered event, and the capture functions that
 * fill such maps from a scene. The map is keyed by the event's address and keeps its entries in
 * that order; a key already present keeps its first value. Capturing a scene into a map that
 * already holds its events raises DuplicateNameException. The fixture supplies a scene with two
 * events that differ in each captured field.
 */
#include "scene/model/document/EventStateMap.h"

#include "scene/model/document/SceneData.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/model/document/tests/TestTriggeredEvent.h"

#include <gtest/gtest.h>

#include <string>

using QXData::EventStateMap;
using QXData::TriggeredEventInterface;
using scenetest::TestTriggeredEvent;

namespace {

TEST(EventStateMapTest, InsertKeepsTheFirstValueAndAddressOrder)
{
    // Elements of an array have rising addresses, so the index gives the expected order whatever
    // memory the test receives.
    TestTriggeredEvent events[3] = {{"a", 3, 0, 1, 0}, {"b", 3, 0, 1, 0}, {"c", 3, 0, 1, 0}};
    EventStateMap<bool> flags;
    // Inserting 2, then 0, then 1 means that neither insertion order nor its reverse could pass
    // for address order.
    EXPECT_TRUE(flags.insert(&events[2], true));
    EXPECT_TRUE(flags.insert(&events[0], false));
    EXPECT_FALSE(flags.insert(&events[2], false));
    EXPECT_TRUE(flags.add(&events[1], true, true));
    EXPECT_FALSE(flags.add(&events[1], false, false));
    // Asserted and not just expected, because the loop below indexes three entries.
    ASSERT_EQ(flags.getEntries().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(flags.getEntries()[i].first, &events[i]);
    EXPECT_TRUE(*flags.find(&events[2]));
    EXPECT_TRUE(*flags.find(&events[1]));
}

// Needs the event creator installed before the first event is made, since the scene gets its
// events from that hook.
class EventCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        characterfile::registerOnce();
        QXData::setTriggeredEventCreator(&scenetest::createTestEvent);
        first = add(TriggeredEventInterface::FORCE, 2, 9, 4);
        second = add(TriggeredEventInterface::SEVER, 5, 6, 1);
        second->enabled = false;
    }
    // The creator is shared by the whole program, so it is taken out again to keep it from
    // reaching later tests.
    void TearDown() override { QXData::setTriggeredEventCreator(nullptr); }

    // The raw pointer is taken before ownership moves to the scene and is valid only while the
    // scene keeps the event. The cast relies on the creator installed in SetUp.
    TestTriggeredEvent* add(int kind, int start, int end, int priority)
    {
        auto event = scene.createEvent(kind, start, end, priority, nullptr);
        auto* made = static_cast<TestTriggeredEvent*>(event.get());
        scene.addEvent(std::move(event));
        return made;
    }

    // The message of the duplicate an event captured twice raises.
    template <typename T, typename Capture>
    std::string secondCaptureMessage(Capture capture)
    {
        // A fresh map makes the first capture succeed, so only the second one can meet existing
        // entries.
        EventStateMap<T> map;
        capture(scene, map);
        try {
            capture(scene, map);
        } catch (const DuplicateNameException& e) {
            return e.what();
        }
        return "no exception";
    }

    QXData::SceneData scene;
    TestTriggeredEvent* first = nullptr;
    TestTriggeredEvent* second = nullptr;
};

TEST_F(EventCaptureTest, EachCaptureRecordsItsField)
{
    EventStateMap<QX::Range<int>> ranges;
    QXData::captureFrameRanges(scene, ranges);
    EXPECT_EQ(*ranges.find(first), QX::Range<int>(2, 9));
    EXPECT_EQ(*ranges.find(second), QX::Range<int>(5, 6));
    EventStateMap<bool> flags;
    QXData::captureEnabledFlags(scene, flags);
    EXPECT_TRUE(*flags.find(first));
    EXPECT_FALSE(*flags.find(second));
    EventStateMap<int> priorities;
    QXData::capturePriorities(scene, priorities);
    EXPECT_EQ(*priorities.find(first), 4);
    EXPECT_EQ(*priorities.find(second), 1);
}

TEST_F(EventCaptureTest, AnEventCapturedTwiceNamesItsKindAndFullAddress)
{
    // The events are listed in run order: the higher priority first.
    const std::string address = pointerToHexString(static_cast<TriggeredEventInterface*>(first));
    // Two hexadecimal digits for each byte, so 16 on a 64-bit build, with leading zeros kept.
    // Priority 4 comes before 1, which makes the first event the one named.
    ASSERT_EQ(address.size(), sizeof(void*) * 2);
    EXPECT_EQ(secondCaptureMessage<QX::Range<int>>(&QXData::captureFrameRanges),
              DuplicateNameException("Range<int>", address).what());
    EXPECT_EQ(secondCaptureMessage<bool>(&QXData::captureEnabledFlags),
              DuplicateNameException("bool", address).what());
    EXPECT_EQ(secondCaptureMessage<int>(&QXData::capturePriorities), DuplicateNameException("int", address).what());
    // Spells the message out, since the checks above build their expectation with the same class
    // and would follow a change of wording.
    EXPECT_EQ(std::string(DuplicateNameException("int", address).what()),
              "int with the name '" + address + "' already exists.");
}

} // namespace
