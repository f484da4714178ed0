/*
 * Checks the run order of events with a table of event pairs. Each case builds two test events
 * from its fields, asks for the order in both directions and compares the answers with the table.
 * Two false answers mean a tie, in which neither event has to come first.
 */
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/model/document/tests/TestTriggeredEvent.h"

#include <gtest/gtest.h>

namespace {

using Kind = QXData::TriggeredEventInterface;

struct EventFields {
    int kind;
    int priority;
    int start;
    int end;
};

// The expected answers for (a, b) and for (b, a). At most one may be true, since two events cannot
// both precede each other.
struct OrderCase {
    const char* name;
    EventFields a;
    EventFields b;
    bool aFirst;
    bool bFirst;
};

TEST(EventPrecedesTest, TransitionsThenIncarnationsThenPriorityStartAndEnd)
{
    // For example, the incarnation {0, 5, 6} against the force {10, 0, 1}: neither is a
    // transition, so the incarnation test decides, and the force's priority 10 and start 0 are not
    // reached.
    const OrderCase cases[] = {
        {"higher priority among transitions", {Kind::TRANSITION, 5, 0, 1}, {Kind::TRANSITION, 1, 0, 1}, true, false},
        {"a transition before an incarnation", {Kind::TRANSITION, 0, 50, 60}, {Kind::INCARNATION, 9, 0, 1}, true,
         false},
        {"a transition before any other kind", {Kind::TRANSITION, 0, 50, 60}, {Kind::FORCE, 9, 0, 1}, true, false},
        {"an incarnation before a force of higher priority", {Kind::INCARNATION, 0, 5, 6}, {Kind::FORCE, 10, 0, 1},
         true, false},
        {"an incarnation before a behaviour", {Kind::INCARNATION, 0, 9, 10}, {Kind::BEHAVIOUR, 3, 1, 2}, true, false},
        {"kinds alike: higher priority first", {Kind::FORCE, 2, 9, 10}, {Kind::SEVER, 1, 0, 1}, true, false},
        {"priority over frames", {Kind::ANIMATION, 1, 0, 1}, {Kind::ANIMATION, 3, 5, 6}, false, true},
        {"same priority: earlier start first", {Kind::FORCE, 1, 3, 9}, {Kind::FORCE, 1, 4, 5}, true, false},
        {"same start: earlier end first", {Kind::FORCE, 1, 3, 9}, {Kind::FORCE, 1, 3, 7}, false, true},
        {"negative frames", {Kind::DESIRED_POSE, 0, -2, 0}, {Kind::DESIRED_POSE, 0, 0, 1}, true, false},
        {"equal in everything", {Kind::FORCE, 1, 3, 7}, {Kind::FORCE, 1, 3, 7}, false, false},
        {"other kinds of equal fields are equivalent", {Kind::FORCE, 1, 3, 7}, {Kind::SEVER, 1, 3, 7}, false,
         false},
        {"two incarnations by priority", {Kind::INCARNATION, 0, 0, 1}, {Kind::INCARNATION, 4, 9, 10}, false, true},
        {"two equal transitions", {Kind::TRANSITION, 2, 1, 2}, {Kind::TRANSITION, 2, 1, 2}, false, false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor takes the priority last, while EventFields holds it right after the
        // kind.
        const scenetest::TestTriggeredEvent a("a", c.a.kind, c.a.start, c.a.end, c.a.priority);
        const scenetest::TestTriggeredEvent b("b", c.b.kind, c.b.start, c.b.end, c.b.priority);
        EXPECT_EQ(c.aFirst, QXData::eventPrecedes(&a, &b));
        EXPECT_EQ(c.bFirst, QXData::eventPrecedes(&b, &a));
        // An event must not precede itself, or the order could not be used for sorting.
        EXPECT_FALSE(QXData::eventPrecedes(&a, &a));
    }
}

} // namespace
