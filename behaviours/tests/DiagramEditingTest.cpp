/*
 * Checks how the states and transitions of a state machine diagram answer the editor: hit tests,
 * searches by point or rectangle, resizing, moving and visits by a client. The fixture builds a
 * small tree, links it to its parents once it is complete, and gives the tests pointers into it.
 * Coordinates lie in a unit square with y growing downwards, and a rectangle is left, top, right,
 * bottom. Many boundary cases probe half a thousandth to either side of a limit, so a changed
 * handle size shows up as a failure.
 */
#include "behaviours/GuiControllerClient.h"
#include "behaviours/State.h"
#include "behaviours/StateMachineEditorClient.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/Transition.h"
#include "behaviours/tests/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GuiPoint = GuiBaseElement::Point;
using GuiRect = GuiBaseElement::Rect;
using QXData::State;
using QXData::Transition;

namespace {

// Absorbs float rounding in sums such as 0.2 + 0.4, yet is fifty times smaller than the 0.0005 by
// which the boundary cases miss their limits.
constexpr float kTolerance = 1e-5f;

void expectRect(const GuiRect& expected, const GuiRect& actual)
{
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], kTolerance) << "coordinate " << i;
}

void expectPoint(const GuiPoint& expected, const GuiPoint& actual)
{
    EXPECT_NEAR(expected[0], actual[0], kTolerance);
    EXPECT_NEAR(expected[1], actual[1], kTolerance);
}

// A root holding A and B side by side, A's transition to B, the root's
// initial transition to A and a transition of the root's own.
class Diagram : public testing::Test {
protected:
    // Linking the parents comes last because it also computes the transitions' anchors, which
    // needs both states with their names and bounds in place. With A ending at x = 0.4 and B
    // starting at 0.6, aToB is anchored at (0.4, 0.3) and (0.6, 0.3) before a test begins.
    void SetUp() override
    {
        behaviourtest::registerOnce();
        root.setName("Root");
        root.setBounds({0.0f, 0.0f, 1.0f, 1.0f});
        // A's address is kept while B is appended, so the sub-state container must not move its
        // elements when it grows.
        a = &add("A", {0.1f, 0.1f, 0.4f, 0.5f});
        b = &add("B", {0.6f, 0.1f, 0.9f, 0.5f});
        aToB = &link(a->getTransitions(), "B", {{0.45f, 0.3f}, {0.55f, 0.3f}});
        initial = &link(root.getInitialTransitions(), "A", {{0.2f, 0.7f}, {0.25f, 0.45f}});
        // No state here is called Elsewhere, so this target stays unmatched; the tests only need
        // the transition's points.
        own = &link(root.getTransitions(), "Elsewhere", {{0.7f, 0.8f}, {0.8f, 0.8f}});
        root.setParentRecursively(nullptr);
    }

    // Appends first and fills the element in place, so the returned reference is the root's own
    // element and not a copy. The parent is still unset until SetUp links the whole tree.
    State& add(const std::string& name, const GuiRect& bounds)
    {
        root.getSubStates().emplace_back();
        State& state = root.getSubStates().back();
        state.setName(name);
        state.setBounds(bounds);
        return state;
    }

    // The returned reference stays valid while more transitions are added, because a std::list
    // never moves its nodes.
    static Transition& link(std::list<Transition>& list, const std::string& target, const std::vector<GuiPoint>& points)
    {
        list.emplace_back();
        list.back().setResultantState(target);
        list.back().setPoints(points);
        return list.back();
    }

    QXData::TopLevelState root;
    // These point into root and own nothing; removing an element from root would leave its pointer
    // dangling.
    State* a = nullptr;
    State* b = nullptr;
    Transition* aToB = nullptr;
    Transition* initial = nullptr;
    Transition* own = nullptr;
};

TEST_F(Diagram, AStatesHitTestFindsItsHandlesJustBeyondTheBox)
{
    b->setBounds({0.2f, 0.2f, 0.6f, 0.6f});
    struct Case {
        const char* name;
        GuiPoint point;
        int expected;
    };
    // The resize handle is centred on the corner (0.6, 0.6) and the top handle on (0.4, 0.2), the
    // middle of the top edge. A miss of the top handle still depends on the box: (0.4, 0.1785) is
    // above it and hits nothing, while (0.4215, 0.2) is on its edge and counts as inside.
    const Case cases[] = {
        {"the bottom-right corner", {0.6f, 0.6f}, GuiBaseElement::kHitResizeHandle},
        {"just outside the corner, within 0.014", {0.6135f, 0.6135f}, GuiBaseElement::kHitResizeHandle},
        {"beyond the resize handle", {0.6145f, 0.6f}, GuiBaseElement::kHitNothing},
        {"the middle of the top edge", {0.4f, 0.2f}, GuiBaseElement::kHitTopHandle},
        {"above the top edge, within 0.021", {0.4f, 0.1795f}, GuiBaseElement::kHitTopHandle},
        {"aside on the top edge, within 0.021", {0.4205f, 0.2f}, GuiBaseElement::kHitTopHandle},
        {"beyond the top handle, above the box", {0.4f, 0.1785f}, GuiBaseElement::kHitNothing},
        {"beyond the top handle, on the edge", {0.4215f, 0.2f}, GuiBaseElement::kHitInside},
        {"inside", {0.3f, 0.5f}, GuiBaseElement::kHitInside},
        {"outside", {0.1f, 0.5f}, GuiBaseElement::kHitNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, b->hitTest(c.point));
    }
    // The box includes its edges: this is its bottom-left corner.
    EXPECT_TRUE(b->contains({0.2f, 0.6f}));
    // A state does have a control point 0, its bottom-right corner, but picking never reports it.
    // The corner is reached through the resize handle of hitTest instead.
    EXPECT_EQ(GuiBaseElement::kNoControlPoint, b->pickControlPoint({0.6f, 0.6f}));
    expectPoint({0.6f, 0.6f}, b->getControlPoint(0));
}

TEST_F(Diagram, ATransitionIsHitOnItsPointsItsMiddleAndItsEnds)
{
    // A's box ends at x = 0.4 and B's starts at 0.6, both centred at y = 0.3.
    struct Case {
        const char* name;
        GuiPoint point;
        bool contained;
        int controlPoint;
    };
    // The reach differs by part: 0.007 around a point, 0.014 around the middle (0.5, 0.3) and
    // 0.028 around an anchor. The probe at (0.5575, 0.29) is 0.0075 past the last point and 0.0425
    // short of the end anchor, so neither catches it.
    const Case cases[] = {
        {"on the first point", {0.45f, 0.3f}, true, 0},
        {"within 0.007 of the last point", {0.55f, 0.3065f}, true, 1},
        {"just beyond the last point", {0.5575f, 0.29f}, false, GuiBaseElement::kNoControlPoint},
        {"within 0.014 of the middle", {0.5f, 0.3135f}, true, GuiBaseElement::kNoControlPoint},
        {"beyond the middle", {0.5f, 0.3145f}, false, GuiBaseElement::kNoControlPoint},
        {"within 0.028 of the end anchor", {0.6275f, 0.3f}, true, GuiBaseElement::kNoControlPoint},
        {"beyond the end anchor", {0.6285f, 0.3f}, false, GuiBaseElement::kNoControlPoint},
        {"within 0.028 of the start anchor", {0.3725f, 0.3f}, true, GuiBaseElement::kNoControlPoint},
        {"beyond the start anchor", {0.3715f, 0.3f}, false, GuiBaseElement::kNoControlPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.contained, aToB->contains(c.point));
        EXPECT_EQ(c.controlPoint, aToB->pickControlPoint(c.point));
        // Away from its points a transition answers kHitInside even where contains says no, as in
        // the cases beyond the middle and the anchors. A caller has to ask contains first to
        // recognise a miss.
        EXPECT_EQ(c.controlPoint == GuiBaseElement::kNoControlPoint ? GuiBaseElement::kHitInside
                                                                   : GuiBaseElement::kHitControlPoint,
                  aToB->hitTest(c.point));
    }
}

TEST_F(Diagram, ATransitionIntersectsThroughItsPointSquaresOrItsMiddleSquare)
{
    struct Case {
        const char* name;
        GuiRect rect;
        bool expected;
    };
    // The first point's square ends at 0.45 + 0.007 = 0.457, so a rectangle starting at 0.456
    // overlaps it by 0.001. The middle's square ends at (0.514, 0.314) and overlaps the one
    // starting at (0.51, 0.31).
    const Case cases[] = {
        {"over a point's square", {0.456f, 0.2f, 0.46f, 0.4f}, true},
        {"touching a point's square only at its edge", {0.457f, 0.31f, 0.48f, 0.4f}, false},
        {"over the middle's square", {0.51f, 0.31f, 0.52f, 0.32f}, true},
        {"apart", {0.0f, 0.8f, 0.1f, 0.9f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, aToB->intersectsRect(c.rect));
        EXPECT_EQ(c.expected ? aToB : nullptr, aToB->findInRect(c.rect));
    }
    // A transition collects nothing.
    std::vector<GuiBaseElement*> found{a};
    // The vector goes in holding A, so finding it empty shows that the call clears it and does not
    // merely add nothing.
    EXPECT_FALSE(aToB->collectInRect({0.0f, 0.0f, 1.0f, 1.0f}, found));
    EXPECT_TRUE(found.empty());
}

TEST_F(Diagram, ElementsAreFoundInTheirSearchOrder)
{
    struct Case {
        const char* name;
        GuiPoint point;
        GuiBaseElement* expected;
    };
    // The first point is both inside A's box and on the initial transition's last point, so it
    // decides which of the two is searched first.
    const Case cases[] = {
        {"a sub-state before an initial transition in it", {0.25f, 0.45f}, a},
        {"an initial transition", {0.2f, 0.7f}, initial},
        {"a sub-state's transition", {0.55f, 0.3f}, aToB},
        {"the state's own transition", {0.7f, 0.8f}, own},
        {"nothing", {0.5f, 0.95f}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, root.findAt(c.point));
    }
    // A transition finds itself through the square around the point.
    EXPECT_EQ(aToB, aToB->findAt({0.456f, 0.3f}));
    EXPECT_EQ(nullptr, aToB->findAt({0.465f, 0.32f}));
}

TEST_F(Diagram, ARectangleCollectsSubStatesEachWithItsTransitionsThenTheInitialTransitions)
{
    // The same vector serves the three calls without being cleared in between, so each call has to
    // replace the earlier results.
    std::vector<GuiBaseElement*> found;
    EXPECT_TRUE(root.collectInRect({0.0f, 0.0f, 1.0f, 1.0f}, found));
    // The root's own transition lies in the rectangle too but is left out, as is the root itself.
    // The order matters, since the vectors are compared element by element.
    EXPECT_EQ((std::vector<GuiBaseElement*>{a, aToB, b, initial}), found);

    // A's transition is collected although A is not.
    EXPECT_TRUE(root.collectInRect({0.44f, 0.25f, 0.56f, 0.35f}, found));
    EXPECT_EQ((std::vector<GuiBaseElement*>{aToB}), found);

    EXPECT_FALSE(root.collectInRect({0.0f, 0.9f, 0.05f, 1.0f}, found));
    EXPECT_TRUE(found.empty());
}

TEST_F(Diagram, AResizeStaysAtLeastTheMinimumSizeAndWithinTheSquare)
{
    struct Case {
        const char* name;
        GuiPoint corner;
        GuiRect expected;
    };
    const GuiRect unchanged{0.2f, 0.2f, 0.6f, 0.6f};
    // The smallest side is 0.007, so a corner at 0.207 is taken and one at 0.206 is not. A bad
    // corner is refused as a whole and not clamped: (1.01, 0.5) has a valid y, yet the bottom
    // stays at 0.6.
    const Case cases[] = {
        {"exactly the minimum width", {0.207f, 0.5f}, {0.2f, 0.2f, 0.207f, 0.5f}},
        {"below the minimum width", {0.206f, 0.5f}, unchanged},
        {"exactly the minimum height", {0.5f, 0.207f}, {0.2f, 0.2f, 0.5f, 0.207f}},
        {"below the minimum height", {0.5f, 0.206f}, unchanged},
        {"to the square's corner", {1.0f, 1.0f}, {0.2f, 0.2f, 1.0f, 1.0f}},
        {"beyond the square", {1.01f, 0.5f}, unchanged},
        {"before the box's start", {0.1f, 0.5f}, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted resize changes the box, so each case starts again from the same bounds.
        b->setBounds(unchanged);
        b->moveControlPoint(c.corner, 0);
        expectRect(c.expected, b->getBounds());
    }
}

TEST_F(Diagram, AMovedStateStopsAtTheEdgeOfTheSquare)
{
    struct Case {
        const char* name;
        GuiPoint delta;
        GuiRect expected;
    };
    // Unlike a resize, a move is shortened to fit, on each axis by itself, and the size is kept.
    // With a delta of (0.5, -0.1) the right edge would reach 1.1, so x moves by only 0.4 while y
    // still moves by the full -0.1.
    const Case cases[] = {
        {"inside", {0.1f, 0.1f}, {0.3f, 0.3f, 0.7f, 0.7f}},
        {"past the right edge", {0.5f, -0.1f}, {0.6f, 0.1f, 1.0f, 0.5f}},
        {"past the top-left corner", {-0.3f, -0.3f}, {0.0f, 0.0f, 0.4f, 0.4f}},
        {"past the bottom edge", {0.0f, 0.9f}, {0.2f, 0.6f, 0.6f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b->setBounds({0.2f, 0.2f, 0.6f, 0.6f});
        b->moveBy(c.delta);
        expectRect(c.expected, b->getBounds());
    }

    // Moved to a point by its top-left corner, keeping its size.
    b->setBounds({0.2f, 0.2f, 0.6f, 0.6f});
    b->setControlPoints({{0.1f, 0.3f}});
    expectRect({0.1f, 0.3f, 0.5f, 0.7f}, b->getBounds());
    std::vector<GuiPoint> points;
    // The list form gives the top-left corner, matching what setControlPoints takes, whereas
    // getControlPoint(0) gives the bottom-right one. The two must not be mixed when saving and
    // restoring a position.
    b->getControlPoints(points);
    ASSERT_EQ(1u, points.size());
    expectPoint({0.1f, 0.3f}, points[0]);
}

TEST_F(Diagram, ATransitionMovesItsPointsWithinTheSquareAndRecomputesItsAnchors)
{
    // Each point is clamped by itself, so the shape may shrink: 0.45 goes to 0.95, but 0.55 would
    // reach 1.05 and stops at 1.0, halving the distance of 0.1.
    aToB->moveBy({0.5f, 0.0f});
    std::vector<GuiPoint> points;
    aToB->getControlPoints(points);
    ASSERT_EQ(2u, points.size());
    expectPoint({0.95f, 0.3f}, points[0]);
    expectPoint({1.0f, 0.3f}, points[1]);
    // Both now lie right of B's centre: the line from the centre meets the
    // right edges.
    expectPoint({0.4f, 0.3f}, aToB->getStartAnchor());
    expectPoint({0.9f, 0.3f}, aToB->getEndAnchor());

    // From A's centre the line now runs 0.25 right and 0.3 up, a slope of 1.2, below the 0.2 /
    // 0.15 = 1.33 of the box's diagonal. It therefore leaves at x = 0.4, having risen 0.15 * 1.2 =
    // 0.18. Comparing the two distances without the box's proportions would wrongly choose the top
    // edge.
    aToB->moveControlPoint({0.5f, 0.0f}, 0);
    expectPoint({0.5f, 0.0f}, aToB->getControlPoint(0));
    // Up and to the right of A's centre (0.25, 0.3), flatter than the
    // diagonal: on the right edge.
    expectPoint({0.4f, 0.12f}, aToB->getStartAnchor());
    // An index out of range moves nothing.
    aToB->moveControlPoint({0.1f, 0.1f}, 2);
    // Reading an index out of range gives the origin, which is also a valid position, so the
    // result alone does not tell the two apart.
    expectPoint({0.0f, 0.0f}, aToB->getControlPoint(2));
    aToB->getControlPoints(points);
    EXPECT_EQ(2u, points.size());
}

TEST_F(Diagram, AnchorsNeedTwoPointsAndInitialOrSourcelessTransitionsStartNowhere)
{
    // Linking computed them.
    expectPoint(Transition::kNoStartAnchor, initial->getStartAnchor());
    // The last point (0.25, 0.45) is inside A, straight below its centre, and still the anchor
    // goes out to the bottom edge.
    expectPoint({0.25f, 0.5f}, initial->getEndAnchor());

    aToB->setControlPoints({{0.45f, 0.3f}, {0.55f, 0.3f}});
    expectPoint({0.4f, 0.3f}, aToB->getStartAnchor());
    expectPoint({0.6f, 0.3f}, aToB->getEndAnchor());
    // One point keeps the old anchors.
    aToB->setControlPoints({{0.5f, 0.9f}});
    expectPoint({0.4f, 0.3f}, aToB->getStartAnchor());
    expectPoint({0.6f, 0.3f}, aToB->getEndAnchor());

    // Never linked to a parent, so there is no source or target box to anchor to, and two points
    // alone do not change the end anchor from the origin.
    Transition loose;
    loose.setControlPoints({{0.1f, 0.1f}, {0.2f, 0.2f}});
    expectPoint(Transition::kNoStartAnchor, loose.getStartAnchor());
    expectPoint({0.0f, 0.0f}, loose.getEndAnchor());
}

// Notes what the editor was handed.
class EditorClient : public StateMachineEditor::StateMachineEditorClient {
public:
    void visitState(int argument, State& state) override
    {
        calls.push_back("state " + std::to_string(argument) + " " + state.getName());
    }
    void visitTransition(int argument, Transition& transition) override
    {
        // Records the target's name, so the entry for aToB ends in B, the state it leads to, and
        // not in A.
        calls.push_back("transition " + std::to_string(argument) + " " + transition.getResultantStateID());
    }
    std::vector<std::string> calls;
};

// A client of another kind, which accept has to tell apart at run time and pass over without a
// visit.
class OtherClient : public GuiControllerClient {};

TEST_F(Diagram, ElementsVisitTheEditorClientOnly)
{
    EditorClient editor;
    a->accept(editor, 4);
    aToB->accept(editor, 7);
    EXPECT_EQ((std::vector<std::string>{"state 4 A", "transition 7 B"}), editor.calls);

    OtherClient other;
    a->accept(other, 4);
    aToB->accept(other, 7);
    EXPECT_EQ(2u, editor.calls.size());
}

} // namespace
