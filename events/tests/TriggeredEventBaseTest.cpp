/*
 * Checks what loading from XML text, renaming and setting object names leave on an event that is
 * listed in a scene. A table row gives the scene's release, the names already taken, the event's
 * kind and the action to run. The loop builds a scene and an event from the row, runs the action
 * and compares one summary string with the expected one. The modified mark is cleared after the
 * event is added and before the action, so the summary reports the action alone.
 */
#include "events/tests/EventSceneTestSupport.h"
#include "scene/model/document/SceneData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using eventtest::TestEvent;
using QXData::SceneData;
using Kind = QXData::TriggeredEventInterface::Kind;
using Names = std::vector<std::string>;

// Two pairs of neighbouring releases, one pair around each change in the loading rules, so a
// comparison that is off by one fails a case.
constexpr int kLastWithoutPriority = QXData::TriggeredEventData::kPriorityReleaseVersion - 1;
constexpr int kFirstWithPriority = QXData::TriggeredEventData::kPriorityReleaseVersion;
constexpr int kLastWithoutKindKey = QXData::TriggeredEventData::kKindKeyReleaseVersion - 1;
constexpr int kFirstWithKindKey = QXData::TriggeredEventData::kKindKeyReleaseVersion;

namespace {

class TriggeredEventBaseTest : public eventtest::ZorvSceneFixture {
protected:
    // An event of the kind listed in the scene under the name.
    void list(const std::string& name, int kind = Kind::FORCE)
    {
        // The scene takes ownership. These names go in before the event under test, so they count
        // as taken when it is renamed.
        scene->addEvent(std::make_unique<TestEvent>(name, kind));
    }
};

// What one case leaves: the event's name, priority, object names and
// object-name notices, and whether the scene was marked modified.
std::string describe(TestEvent& event, SceneData& scene)
{
    // The brackets show the order and the borders of the names: B then A gives [B][A], and an
    // empty list leaves two spaces before the n.
    std::string objects;
    for (const std::string& name : event.getObjectNames())
        objects += "[" + name + "]";
    return event.getName() + " p" + std::to_string(event.getPriority()) + " " + objects + " n" +
           std::to_string(event.objectNameChanges) + (scene.isDirty() ? " modified" : "");
}

// Before the priority release a load replaces the 5 the event was made with by the kind's default;
// from that release on, a missing priority leaves the 5. Before the kind key release a load puts a
// key in front of the name, as in ForcePush, except for the spared kinds. Renaming onto a taken
// name drops its trailing digits and counts up from 01, so a taken Push7 becomes Push and then
// Push01.
TEST_F(TriggeredEventBaseTest, LoadingNamingAndObjectNamesFollowTheirRules)
{
    struct Case {
        const char* name;
        int release;
        Names listed;
        int kind;
        std::function<void(TestEvent&)> act;
        std::string expected;
    };
    // The inner lambdas keep only the pointer, which is enough because string literals last for
    // the whole run.
    auto loading = [](const char* text) { return [text](TestEvent& e) { e.loadFromString(text); }; };
    auto renaming = [](const char* name) { return [name](TestEvent& e) { e.rename(name); }; };
    // The common part reads the same under any kind's element.
    const char* const kPose = "<DesiredPoseEvent name=\"Pose\"/>";
    const char* const kPush = "<ForceEvent name=\"Push\"/>";
    // The desired-pose kind's default priority is 2; events are made with 5.
    const Case cases[] = {
        {"no priority before its release", kLastWithoutPriority, {}, Kind::DESIRED_POSE, loading(kPose),
         "ActivePosePose p2  n1"},
        {"no priority from its release", kFirstWithPriority, {}, Kind::DESIRED_POSE, loading(kPose),
         "ActivePosePose p5  n1"},
        {"kind key before its release", kLastWithoutKindKey, {}, Kind::FORCE, loading(kPush), "ForcePush p5  n1"},
        {"no kind key from its release", kFirstWithKindKey, {}, Kind::FORCE, loading(kPush), "Push p5  n1"},
        {"motion transfer spared", kLastWithoutKindKey, {}, Kind::RIG, loading(kPush), "Push p5  n1"},
        {"second behaviour kind spared", kLastWithoutKindKey, {}, Kind::BEHAVIOUR, loading(kPush), "Push p5  n1"},
        {"first behaviour kind keyed", kLastWithoutKindKey, {}, Kind::BEHAVIOUR_ANY, loading(kPush),
         "BehaviourPush p5  n1"},
        {"animation spared", kLastWithoutKindKey, {}, Kind::ANIMATION, loading(kPush), "Push p5  n1"},
        {"objects in document order", SceneData::kCurrentReleaseVersion, {}, Kind::FORCE,
         loading("<ForceEvent name=\"Push\"><Objects><Object>B</Object><Object>A</Object></Objects></ForceEvent>"),
         "Push p5 [B][A] n1"},
        {"no Objects element still notifies", SceneData::kCurrentReleaseVersion, {}, Kind::FORCE,
         loading(kPush), "Push p5  n1"},
        {"rename onto a taken name", SceneData::kCurrentReleaseVersion, {"Push"}, Kind::FORCE, renaming("Push"),
         "Push01 p5  n0 modified"},
        {"rename onto two taken names", SceneData::kCurrentReleaseVersion, {"Push", "Push01"}, Kind::FORCE,
         renaming("Push"), "Push02 p5  n0 modified"},
        {"a taken name ending in digits", SceneData::kCurrentReleaseVersion, {"Push7"}, Kind::FORCE,
         renaming("Push7"), "Push01 p5  n0 modified"},
        {"a free name keeps its digits", SceneData::kCurrentReleaseVersion, {"Push"}, Kind::FORCE, renaming("Push7"),
         "Push7 p5  n0 modified"},
        {"the event's own name", SceneData::kCurrentReleaseVersion, {}, Kind::FORCE, renaming("Event"),
         "Event p5  n0 modified"},
        {"object names replaced", SceneData::kCurrentReleaseVersion, {}, Kind::FORCE,
         [](TestEvent& e) { e.setObjectNames({"Hip", "Knee"}); }, "Event p5 [Hip][Knee] n1 modified"},
        {"object name appended", SceneData::kCurrentReleaseVersion, {}, Kind::FORCE,
         [](TestEvent& e) {
             e.setObjectNames({"Hip"});
             // Setting and appending give one notice each, hence n2, and the append keeps Hip in
             // front.
             e.addObjectName("Knee");
         },
         "Event p5 [Hip][Knee] n2 modified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openScene(c.release);
        for (const std::string& name : c.listed)
            list(name);
        auto owned = std::make_unique<TestEvent>("Event", c.kind, 0, 1, 5);
        // Taken before the move, which empties the owning pointer; the scene then keeps the event
        // alive for the action and the summary.
        TestEvent& event = *owned;
        scene->addEvent(std::move(owned));
        scene->setDirty(false);
        c.act(event);
        EXPECT_EQ(c.expected, describe(event, *scene));
    }
}

} // namespace
