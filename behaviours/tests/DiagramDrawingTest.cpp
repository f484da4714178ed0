/*
 * Draws small state diagrams into a RecordingDrawingContext, which keeps one text line per call,
 * and compares those lines with the expected ones. A test builds a tree below root, sets options
 * on an FSMEditView made current or leaves none current, and then draws. A recorded line gives the
 * nesting depth in brackets, the kind of call, its coordinates or text, and its colour with a
 * width or size. Coordinates are relative to the parent's area, so a child's box appears with the
 * bounds it was given. The current view is static state, so it is cleared after each test.
 */
#include "base/expr/values/ValuePtrData.h"
#include "behaviours/FSMEditView.h"
#include "behaviours/State.h"
#include "behaviours/StateMachineState.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/Transition.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "behaviours/tests/RecordingDrawingContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::State;
using QXData::Transition;
using StateMachineEditor::FSMEditView;

namespace {

// Texts are expected in black whatever their depth or state, so only their sizes vary.
const std::string kBlack = "(0,0,0,1)";

// A behaviour drawn through a recording context, with or without an
// editor view showing it.
class DiagramDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        behaviourtest::registerOnce();
        root.setName("Walk");
        // The unit square is also the area in which the context must end, as drawn() checks.
        root.setBounds({0.0f, 0.0f, 1.0f, 1.0f});
    }
    // The fixture destroys view only after TearDown, so the static pointer is cleared while the
    // view still exists and does not dangle into the next test.
    void TearDown() override { FSMEditView::setCurrentView(nullptr); }

    // Returns a reference into the parent's own list. Tests go on using such references after
    // adding siblings, so that list must not move its elements when it grows.
    static State& add(State& parent, const std::string& name, const GuiBaseElement::Rect& bounds)
    {
        parent.getSubStates().emplace_back();
        State& state = parent.getSubStates().back();
        state.setName(name);
        state.setBounds(bounds);
        return state;
    }

    // The fixture owns the view and the static current view only points to it. A second call
    // destroys the earlier view, and references returned before then become invalid.
    FSMEditView& showInView()
    {
        view = std::make_unique<FSMEditView>();
        FSMEditView::setCurrentView(view.get());
        return *view;
    }

    // Parents are linked again before each drawing, since states may have been added since the
    // last one. The two checks show that nested areas are closed again: the depth is back at 0 and
    // the area is the unit square.
    std::vector<std::string> drawn()
    {
        root.setParentRecursively(nullptr);
        behaviourtest::RecordingDrawingContext context;
        root.draw(context);
        EXPECT_EQ(0, context.getDepth());
        EXPECT_EQ((GuiBaseElement::Rect{0.0f, 0.0f, 1.0f, 1.0f}), context.getArea());
        return context.calls;
    }

    QXData::TopLevelState root;
    // Null until showInView is called, so by default a behaviour is drawn without a view.
    std::unique_ptr<FSMEditView> view;
};

TEST_F(DiagramDrawing, EachStatesColourAndWidthFollowItsFlagsInOrder)
{
    struct Case {
        const char* name;
        bool selected;
        bool deactivated;
        const char* expected;
    };
    // Deactivated is decided before selected, and it brings its own width too: the last case stays
    // at w1 and does not get the w2 of a selection.
    const Case cases[] = {
        {"plain", false, false, "(0,0,0,1) w1"},
        {"selected", true, false, "(0.8,0,0,1) w2"},
        {"deactivated", false, true, "(0,0.5,0,1) w1"},
        {"deactivated wins over selected", true, true, "(0,0.5,0,1) w1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State& stand = add(root, "Stand", {0.1f, 0.2f, 0.3f, 0.4f});
        stand.setSelected(c.selected);
        stand.setIsDeactivated(c.deactivated);
        // Shows whether children are drawn: its box would be the third rect.
        add(stand, "Inner", {0.5f, 0.5f, 0.6f, 0.6f});
        const std::vector<std::string> calls = drawn();
        // This context draws nothing; it holds the recorded calls so that only() can filter them
        // by kind.
        behaviourtest::RecordingDrawingContext rects;
        rects.calls = calls;
        const std::vector<std::string> boxes = rects.only("rect");
        // The root fills the area; the sub-state's box has the style flag
        // of an exclusive parent; a deactivated state's children are not
        // drawn.
        ASSERT_EQ(c.deactivated ? 2u : 3u, boxes.size());
        EXPECT_EQ("[0] rect (0,0,1,1) (0,0,0,1) w1", boxes[0]);
        EXPECT_EQ("[1] rect (0.1,0.2,0.3,0.4) " + std::string(c.expected) + " style", boxes[1]);
        // root lives on through all the cases, and the next one adds its own Stand and expects no
        // other.
        root.removeSubState(&stand);
    }
}

TEST_F(DiagramDrawing, AnActiveStateIsBlueAndOneWider)
{
    State& stand = add(root, "Stand", {0.1f, 0.2f, 0.3f, 0.4f});
    root.getInitialTransitions().emplace_back();
    // Entering the machine follows this transition by name, so root and Stand become active and
    // Run does not.
    root.getInitialTransitions().back().setResultantState("Stand");
    State& run = add(root, "Run", {0.5f, 0.2f, 0.7f, 0.4f});
    run.setDecomposition(State::kParallel);
    stand.setSelected(true);
    add(run, "Arms", {0.1f, 0.1f, 0.2f, 0.2f});
    root.setParentRecursively(nullptr);
    // Stays in scope until the test ends, so the states are still active while they are drawn.
    StateMachine::State machine(root);
    machine.initialize();
    machine.enter();

    behaviourtest::RecordingDrawingContext context;
    root.draw(context);
    // Being active adds one to the width: root has 1 + 1 = 2 and the selected Stand 2 + 1 = 3.
    // Blue replaces the red of the selection, but the selection's width still counts.
    EXPECT_EQ((std::vector<std::string>{
                  "[0] rect (0,0,1,1) (0,0,0.8,1) w2",
                  "[1] rect (0.1,0.2,0.3,0.4) (0,0,0.8,1) w3 style",
                  "[1] rect (0.5,0.2,0.7,0.4) (0,0,0,1) w1 style",
                  // A parallel parent gives no style flag.
                  "[2] rect (0.1,0.1,0.2,0.2) (0,0,0,1) w1",
              }),
              context.only("rect"));
}

TEST_F(DiagramDrawing, TextSizesShrinkWithDepthToTheirFloorAndChildrenStopAtTheDrawingDepth)
{
    // Each state lies inside the one before, so each level shows its own text size. Four lies
    // deeper than the cases draw and must not appear.
    State& one = add(root, "One", {0.1f, 0.1f, 0.9f, 0.9f});
    State& two = add(one, "Two", {0.1f, 0.1f, 0.9f, 0.9f});
    State& three = add(two, "Three", {0.1f, 0.1f, 0.9f, 0.9f});
    add(three, "Four", {0.1f, 0.1f, 0.9f, 0.9f});

    struct Case {
        const char* name;
        bool withView;
        int fontSize;
        int drawDepth;
        std::vector<std::string> expected;
    };
    // Names start at ten times the font size and lose 15 per level, and a body is 5 smaller than
    // its name. Font size 10 gives 100, 85, 70 and 55 for names and 95, 80, 65 and 50 for bodies.
    // At font size 1 the second level would be 10 - 15 = -5 and is raised to 1. Without a view the
    // names start at 100 as well.
    const Case cases[] = {
        {"no view: depth 2, size 100, no body",
         false,
         0,
         0,
         {"[0] text \"Walk\" " + kBlack + " s100", "[1] text \"One\" " + kBlack + " s85",
          "[2] text \"Two\" " + kBlack + " s70"}},
        {"font size 10, depth 3",
         true,
         10,
         3,
         {"[0] text \"Walk\" " + kBlack + " s100", "[0] text \"\r\n\r\n\" " + kBlack + " s95",
          "[1] text \"One\" " + kBlack + " s85", "[1] text \"\r\n\r\n\" " + kBlack + " s80",
          "[2] text \"Two\" " + kBlack + " s70", "[2] text \"\r\n\r\n\" " + kBlack + " s65",
          "[3] text \"Three\" " + kBlack + " s55", "[3] text \"\r\n\r\n\" " + kBlack + " s50"}},
        {"font size 1: the floor of 1",
         true,
         1,
         1,
         {"[0] text \"Walk\" " + kBlack + " s10", "[0] text \"\r\n\r\n\" " + kBlack + " s5",
          "[1] text \"One\" " + kBlack + " s1", "[1] text \"\r\n\r\n\" " + kBlack + " s1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the case without a view none at all, and keeps the static pointer off the old view
        // while showInView replaces it.
        FSMEditView::setCurrentView(nullptr);
        if (c.withView) {
            showInView().setFontSize(c.fontSize);
            view->setDrawDepth(c.drawDepth);
        }
        behaviourtest::RecordingDrawingContext context;
        context.calls = drawn();
        EXPECT_EQ(c.expected, context.only("text"));
    }
}

TEST_F(DiagramDrawing, AFileReferenceShowsItsFileAndNothingElse)
{
    State& reference = add(root, "Stride", {0.1f, 0.1f, 0.5f, 0.5f});
    // Named before it becomes a reference, so that nothing is read.
    reference.setFileName("stride");
    reference.setIsFileReference(true);
    // An ordinary state would show this code once setDrawActions is on; a file reference leaves it
    // out.
    reference.setEntryCode("a = 1");
    add(reference, "Hidden", {0.1f, 0.1f, 0.2f, 0.2f});
    showInView().setDrawActions(true);
    behaviourtest::RecordingDrawingContext context;
    context.calls = drawn();
    // The file line has the same size as the name, 85, and not the 80 an ordinary body has at this
    // depth.
    EXPECT_EQ((std::vector<std::string>{"[0] text \"Walk\" " + kBlack + " s100",
                                        "[0] text \"\r\n\r\n\" " + kBlack + " s95",
                                        "[1] text \"Stride\" " + kBlack + " s85",
                                        "[1] text \"\r\nFile:stride\" " + kBlack + " s85"}),
              context.only("text"));
    // The boxes of the root and of Stride; Hidden gets none.
    EXPECT_EQ(2u, context.only("rect").size());
}

TEST_F(DiagramDrawing, TheBodyShowsStoredVariablesOrTheRunTimeValuesAndTheCode)
{
    // Stored with speed before laps, which is not alphabetical, so stored order and the sorted
    // table of a running machine can be told apart.
    root.getVariables().add(std::make_unique<QXData::ValuePtrData>("speed", "Real", "1.5"));
    root.getVariables().add(std::make_unique<QXData::ValuePtrData>("laps", "Int", "3"));
    // Of the null type: never shown.
    root.getVariables().add(std::make_unique<QXData::ValuePtrData>("hole", "Null", ""));
    root.setEntryCode("laps = 0");
    root.setExitCode("speed = 0");
    FSMEditView& options = showInView();
    // Only the root is drawn at this depth, so the recorded texts are its name and then its body.
    options.setDrawDepth(0);

    struct Case {
        const char* name;
        bool variables;
        bool actions;
        std::string expected;
    };
    // A body starts with two line breaks, then come the variables, then the code. Variable lines
    // end in a bare newline and code lines in a carriage return and newline, so the expected texts
    // mix both.
    const Case cases[] = {
        {"nothing asked", false, false, "\r\n\r\n"},
        {"variables in stored order with their initial texts", true, false,
         "\r\n\r\nVariables:\nspeed: 1.5\nlaps: 3\n"},
        {"code that is not empty", false, true, "\r\n\r\nEntry:\r\nlaps = 0\r\nExit:\r\nspeed = 0\r\n"},
        {"both", true, true, "\r\n\r\nVariables:\nspeed: 1.5\nlaps: 3\nEntry:\r\nlaps = 0\r\nExit:\r\nspeed = 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.setDrawVariables(c.variables);
        options.setDrawActions(c.actions);
        behaviourtest::RecordingDrawingContext context;
        context.calls = drawn();
        ASSERT_EQ(2u, context.only("text").size());
        EXPECT_EQ("[0] text \"" + c.expected + "\" " + kBlack + " s95", context.only("text")[1]);
    }

    // While a machine exists: its name table, sorted by name, with the live
    // values.
    options.setDrawActions(false);
    StateMachine::State machine(root);
    machine.initialize();
    // Entering runs the entry code, so laps is shown as 0 although its stored text is 3. The exit
    // code has not run, so speed is still 1.5.
    machine.enter();
    behaviourtest::RecordingDrawingContext context;
    context.calls = drawn();
    EXPECT_EQ("[0] text \"\r\n\r\nVariables:\nlaps: 0\nspeed: 1.5\n\" " + kBlack + " s95", context.only("text")[1]);

    // The editor's default drawing is the same drawing.
    behaviourtest::RecordingDrawingContext byDefault;
    // The parents are still linked from the call to drawn() above, so the two recordings can be
    // compared call for call.
    root.drawDefault(byDefault);
    EXPECT_EQ(context.calls, byDefault.calls);
}

// Places A and B side by side in the root, with an initial transition to A and two transitions
// from A to B. The view draws one level below the root, which is enough for both states.
class TransitionDrawing : public DiagramDrawing {
protected:
    void SetUp() override
    {
        // The base must run first, because it prepares the root to which everything here is added.
        DiagramDrawing::SetUp();
        a = &add(root, "A", {0.1f, 0.1f, 0.4f, 0.5f});
        b = &add(root, "B", {0.6f, 0.1f, 0.9f, 0.5f});
        root.getInitialTransitions().emplace_back();
        Transition& initial = root.getInitialTransitions().back();
        initial.setResultantState("A");
        initial.setPoints({{0.2f, 0.7f}, {0.25f, 0.6f}});
        for (const char* condition : {"", "x > 1"}) {
            a->getTransitions().emplace_back();
            Transition& transition = a->getTransitions().back();
            transition.setResultantState("B");
            transition.setCondition(condition);
            transition.setAction("y = 2");
            // Both transitions run through the same points, so only their colours, widths and
            // labels tell them apart.
            transition.setPoints({{0.45f, 0.3f}, {0.55f, 0.3f}});
        }
        options = &showInView();
        options->setDrawDepth(1);
    }

    // These pointers own nothing: the states belong to root, and options points at the fixture's
    // view.
    State* a = nullptr;
    State* b = nullptr;
    FSMEditView* options = nullptr;
};

TEST_F(TransitionDrawing, LinesRunFromCentreToCentreInTheirColours)
{
    Transition& second = a->getTransitions().back();
    a->getTransitions().front().setSelected(true);
    second.setLastResult(true);
    second.setSelected(true);
    behaviourtest::RecordingDrawingContext context;
    context.calls = drawn();
    const std::string grey = "(0.5,0.5,0.5,1) w1";
    const std::string red = "(1,0,0,1) w1";
    // Expected for a transition that is selected and whose last result is true: the purple
    // replaces the red that selection alone gives, and the width is 2.
    const std::string purple = "(0.7,0,0.7,1) w2";
    // A's centre is ((0.1 + 0.4) / 2, (0.1 + 0.5) / 2) = (0.25,0.3). A line from A leaves through
    // the edge at x = 0.4, visits both points, enters B at x = 0.6 and ends at B's centre,
    // (0.75,0.3). The initial transition crosses A's edge at y = 0.5 on its way to the centre.
    EXPECT_EQ((std::vector<std::string>{
                  // The initial transition starts at its first point.
                  "[1] line (0.2,0.7) (0.25,0.6) (0.25,0.5) (0.25,0.3) " + grey,
                  "[1] line (0.25,0.3) (0.4,0.3) (0.45,0.3) (0.55,0.3) (0.6,0.3) (0.75,0.3) " + red,
                  "[1] line (0.25,0.3) (0.4,0.3) (0.45,0.3) (0.55,0.3) (0.6,0.3) (0.75,0.3) " + purple,
              }),
              context.only("line"));
    const std::vector<std::string> rects = context.only("rect");
    // One box for the root, two for each of three transitions and one each for A and B: 1 + 6 + 2
    // = 9. A point's box reaches 0.007 to every side, so x = 0.2 gives 0.193 to 0.207.
    ASSERT_EQ(9u, rects.size());
    EXPECT_EQ("[1] rect (0.193,0.693,0.207,0.707) " + grey, rects[1]);
    // The root, the initial transition's two points, then each of A's
    // transitions' two points.
    EXPECT_EQ("[1] rect (0.443,0.293,0.457,0.307) " + purple, rects[5]);
}

TEST_F(TransitionDrawing, LabelsAreNumberedPerListOrMarkedAsConditions)
{
    options->setDrawConditions(true);
    struct Case {
        const char* name;
        bool numbers;
        std::string first;
        std::string second;
    };
    // The number is the place in A's own list, counted from one: the second transition is (2),
    // although the first shows no number. An empty condition leaves out its whole line.
    const Case cases[] = {
        {"numbered", true, "A:\r\ny = 2\r\n", "(2): x > 1\r\nA:\r\ny = 2\r\n"},
        {"not numbered", false, "A:\r\ny = 2\r\n", "C: x > 1\r\nA:\r\ny = 2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options->setDrawConditionNumber(c.numbers);
        behaviourtest::RecordingDrawingContext context;
        context.calls = drawn();
        // The initial transition has neither condition nor action: no label.
        const std::vector<std::string> texts = context.only("text");
        // The root's and each sub-state's name and body, and two labels.
        ASSERT_EQ(8u, texts.size());
        // Transitions are drawn before the sub-states, so the labels follow the root's name and
        // body and come before the texts of A and B.
        EXPECT_EQ("[1] text \"" + c.first + "\" " + kBlack + " s85", texts[2]);
        EXPECT_EQ("[1] text \"" + c.second + "\" " + kBlack + " s85", texts[3]);
        // Two marks at the label's corner, down and to the right.
        const std::vector<std::string> lines = context.only("line");
        // Three lines, and two marks for each of A's transitions.
        ASSERT_EQ(7u, lines.size());
        // Both marks start at the corner (0.44,0.308) and are 0.1 long, one ending at y = 0.408
        // and the other at x = 0.54. They follow the initial transition's line and the first
        // transition's own line, hence index 2.
        EXPECT_EQ("[1] line (0.44,0.308) (0.44,0.408) (0.5,0.5,0.5,1) w1", lines[2]);
        EXPECT_EQ("[1] line (0.44,0.308) (0.54,0.308) (0.5,0.5,0.5,1) w1", lines[3]);
    }

    options->setDrawConditions(false);
    behaviourtest::RecordingDrawingContext context;
    context.calls = drawn();
    // Switching conditions off removes the whole label, the action text included: 8 - 2 = 6.
    EXPECT_EQ(6u, context.only("text").size());
}

} // namespace
