/*
 * Tests how GuiControllerMFC keeps its list of states, switches between them and forwards window
 * messages to the current one. Each case runs its steps on a new Harness whose JournalState
 * objects write each hook call into one shared string. The test then joins that journal with the
 * recorded press and move positions and the current state's name, and compares the whole line with
 * the expected text. It separately compares the answer of the last step, which tells whether a
 * message was handled or a change accepted.
 */
#include "app/controls/GuiControllerMFC.h"
#include "app/controls/GuiState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Notes every hook it is given as "<name>.<hook> <arguments>" and answers
// each message with a fixed result.
class JournalState : public GuiState {
public:
    // The journal is held by reference and shared by the states of one Harness, so calls on
    // different states appear in the order they happened. It must stay alive for as long as hooks
    // can be called.
    JournalState(GuiControllerMFC& controller, std::string& journal, std::string name, bool answer)
        : GuiState(controller), m_journal(journal), m_name(std::move(name)), m_answer(answer)
    {
    }

    void enter() override { note("enter"); }
    void exit() override { note("exit"); }
    bool onLButtonDown(const MouseMessage& m) override { return mouse("lbuttondown", m); }
    bool onLButtonUp(const MouseMessage& m) override { return mouse("lbuttonup", m); }
    bool onLButtonDblClk(const MouseMessage& m) override { return mouse("lbuttondblclk", m); }
    bool onRButtonDown(const MouseMessage& m) override { return mouse("rbuttondown", m); }
    bool onRButtonUp(const MouseMessage& m) override { return mouse("rbuttonup", m); }
    bool onMouseMove(const MouseMessage& m) override { return mouse("mousemove", m); }
    bool onMouseWheel(const WheelTurn& t) override
    {
        return answer("wheel " + std::to_string(t.flags) + "," + std::to_string(t.notches) + "," +
                      std::to_string(t.x) + "," + std::to_string(t.y));
    }
    bool onKeyDown(const KeyMessage& k) override
    {
        return answer("keydown " + std::to_string(k.virtualKey) + "," + std::to_string(k.repeatCount) + "," +
                      std::to_string(k.keyFlags));
    }
    bool onKillFocus(const FocusMessage&) override { return answer("killfocus"); }
    bool onPaint(const PaintMessage&) override { return answer("paint"); }
    bool onMouseLeave() override { return answer("mouseleave"); }
    bool onTimer(const TimerMessage& t) override { return answer("timer " + std::to_string(t.timerId)); }

private:
    // Entries are separated by one space, with none before the first, so the expected strings can
    // be compared exactly.
    void note(const std::string& what) { m_journal += (m_journal.empty() ? "" : " ") + m_name + "." + what; }
    bool answer(const std::string& what)
    {
        note(what);
        return m_answer;
    }
    bool mouse(const std::string& what, const MouseMessage& m)
    {
        return answer(what + " " + std::to_string(m.flags) + "," + std::to_string(m.x) + "," + std::to_string(m.y));
    }

    std::string& m_journal;
    std::string m_name;
    bool m_answer;
};

struct Harness {
    GuiControllerMFC controller;
    std::string journal;

    std::unique_ptr<GuiState> make(const std::string& name, bool answer = true)
    {
        return std::make_unique<JournalState>(controller, journal, name, answer);
    }
    // The new state is passed as a temporary, so one that is refused is lost here; the case about
    // a filled slot calls addState itself to keep hold of it.
    bool add(int index, const std::string& name, bool answer = true) { return controller.addState(index, make(name, answer)); }
    // Starts the case's journal after the set-up.
    void forget() { journal.clear(); }
};

struct ControllerCase {
    // Becomes the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // The steps; returns the answer of the last one.
    std::function<bool(Harness&)> steps;
    bool answer;
    // The journal, then where the press and the move were and which state
    // is current.
    std::string expected;
};

class GuiControllerMFCTest : public ::testing::TestWithParam<ControllerCase> {};

// Every forwarder once, with arguments that show in the journal; true when
// any answered true.
bool forwardEveryMessage(GuiControllerMFC& c)
{
    // Combined with |=, which does not short-circuit, so the later forwarders run even after one
    // has answered true.
    bool any = false;
    any |= c.onLButtonUp({1, 2, 3});
    any |= c.onLButtonDblClk({1, 4, 5});
    any |= c.onRButtonUp({2, 6, 7});
    // A delta of 240 reaches the state as 2 notches.
    any |= c.onMouseWheel({0, 240, 8, 9});
    // Reaches the state as onKeyDown, with the three values as virtual key, repeat count and
    // flags.
    any |= c.preTranslateMessage({65, 1, 30});
    any |= c.onKillFocus({});
    any |= c.onPaint({});
    // Takes no argument and shows up in the journal as mouseleave.
    any |= c.onWndMsg();
    any |= c.onTimer({1});
    return any;
}

// Sends a timer hook straight to the current state and takes the text before the first dot:
// "A.timer 0" gives "A". This works only for states that write to the journal and whose names
// contain no dot.
std::string currentName(Harness& h)
{
    GuiState* current = h.controller.getCurrentState();
    if (current == nullptr)
        return "none";
    // The current state tells its name through the journal.
    const std::string before = h.journal;
    // Emptied first so that the probe's entry stands at the start; the saved text is put back
    // afterwards, so the probe leaves no trace.
    h.journal.clear();
    current->onTimer({0});
    std::string name = h.journal.substr(0, h.journal.find('.'));
    h.journal = before;
    return name;
}

TEST_P(GuiControllerMFCTest, Case)
{
    const ControllerCase& c = GetParam();
    Harness h;
    const bool answer = c.steps(h);
    const GuiControllerMFC& k = h.controller;
    // currentName restores the journal before it returns, so the result does not depend on which
    // part of this expression is evaluated first. It also bypasses the controller, so the recorded
    // positions stay as the steps left them.
    const std::string seen = h.journal + (h.journal.empty() ? "" : " | ") + "press " + std::to_string(k.getPressX()) +
                             "," + std::to_string(k.getPressY()) + " move " + std::to_string(k.getMoveX()) + "," +
                             std::to_string(k.getMoveY()) + " current " + currentName(h);
    EXPECT_EQ(c.answer, answer);
    EXPECT_EQ(c.expected, seen);
}

// A wheel turn of `delta` reaching a current state that takes it.
ControllerCase wheel(const char* name, int delta, const char* expected)
{
    // The delta is divided by 120 with the remainder dropped towards zero: 359 gives 2, 60 gives
    // 0, and -119 gives 0 rather than -1. The flags and the position pass through unchanged.
    return {name,
            [delta](Harness& h) {
                h.add(0, "A");
                h.controller.setState(0);
                // Drops "A.enter", so that only the wheel entry is left to compare.
                h.forget();
                return h.controller.onMouseWheel({4, delta, 30, 40});
            },
            true, expected};
}

// Each row holds a name, the steps, the answer of the last step and the expected line. Cases
// without a current state still expect presses and moves to be recorded, although the message
// itself goes unhandled.
const ControllerCase kControllerCases[] = {
    {"PressBeforeAnyStateIsRecordedAndUnhandled", [](Harness& h) { return h.controller.onLButtonDown({1, 5, 7}); },
     false, "press 5,7 move 0,0 current none"},
    {"RightPressBeforeAnyStateIsRecorded", [](Harness& h) { return h.controller.onRButtonDown({2, 11, 13}); }, false,
     "press 11,13 move 0,0 current none"},
    {"MoveBeforeAnyStateIsRecorded", [](Harness& h) { return h.controller.onMouseMove({0, 9, 4}); }, false,
     "press 0,0 move 9,4 current none"},
    {"EveryOtherMessageBeforeAnyStateIsUnhandled", [](Harness& h) { return forwardEveryMessage(h.controller); },
     false, "press 0,0 move 0,0 current none"},
    {"SetStateOnAnEmptyList", [](Harness& h) { return h.controller.setState(0); }, false,
     "press 0,0 move 0,0 current none"},
    {"SetStateAtTheListsSizeChangesNothing",
     [](Harness& h) {
         h.add(0, "A");
         h.controller.setState(0);
         h.forget();
         // The list holds one state, so index 1 is the first one outside it. The refused call must
         // not run A's exit either, hence the empty journal.
         return h.controller.setState(1);
     },
     false, "press 0,0 move 0,0 current A"},
    {"SetStateOnAnEmptySlotChangesNothing",
     [](Harness& h) {
         h.add(0, "A");
         // Filling slots 0 and 2 leaves slot 1 inside the list but empty, which is refused just
         // like an index outside it.
         h.add(2, "C");
         h.controller.setState(0);
         h.forget();
         return h.controller.setState(1);
     },
     false, "press 0,0 move 0,0 current A"},
    {"SetStateWithANegativeIndexChangesNothing",
     [](Harness& h) {
         h.add(0, "A");
         h.controller.setState(0);
         h.forget();
         return h.controller.setState(-1);
     },
     false, "press 0,0 move 0,0 current A"},
    {"AddStateOnAFilledSlotKeepsTheFirstAndLeavesTheNewOneWithTheCaller",
     [](Harness& h) {
         h.add(0, "A");
         std::unique_ptr<GuiState> second = h.make("B");
         // Despite the std::move, a refused state must stay in second; the timer entry from B
         // proves that it is still there and usable.
         const bool added = h.controller.addState(0, std::move(second));
         h.controller.setState(0);
         if (second)
             second->onTimer({7});
         return added;
     },
     false, "A.enter B.timer 7 | press 0,0 move 0,0 current A"},
    {"AddStateGrowsTheListWithEmptySlots", [](Harness& h) { return h.add(3, "D") && h.controller.getStateCount() == 4; },
     true, "press 0,0 move 0,0 current none"},
    {"SwitchingExitsTheOldStateBeforeEnteringTheNew",
     [](Harness& h) {
         h.add(0, "A");
         h.add(1, "B");
         h.controller.setState(0);
         return h.controller.setState(1);
     },
     true, "A.enter A.exit B.enter | press 0,0 move 0,0 current B"},
    {"ReenteringTheCurrentStateRunsItsExitAndEnter",
     [](Harness& h) {
         h.add(0, "A");
         h.controller.setState(0);
         // Setting the same index again is a full switch, not a shortcut, so a state can be
         // restarted this way.
         return h.controller.setState(0);
     },
     true, "A.enter A.exit A.enter | press 0,0 move 0,0 current A"},
    {"ForwardersReachTheCurrentStateAndReturnItsAnswer",
     [](Harness& h) {
         h.add(0, "A");
         h.controller.setState(0);
         h.forget();
         // Left and right presses write the same position, so the later (22,23) remains. The
         // releases and the double-click that follow carry other coordinates and do not change it.
         bool all = h.controller.onLButtonDown({1, 20, 21});
         all &= h.controller.onRButtonDown({2, 22, 23});
         all &= h.controller.onMouseMove({0, 24, 25});
         // The rest is forwarded only if the first three were all answered true; otherwise their
         // entries would be absent from the journal.
         return all && forwardEveryMessage(h.controller);
     },
     true,
     "A.lbuttondown 1,20,21 A.rbuttondown 2,22,23 A.mousemove 0,24,25 A.lbuttonup 1,2,3 A.lbuttondblclk 1,4,5 "
     "A.rbuttonup 2,6,7 A.wheel 0,2,8,9 A.keydown 65,1,30 A.killfocus A.paint A.mouseleave A.timer 1 | "
     "press 22,23 move 24,25 current A"},
    {"AStateThatDeclinesLeavesTheMessageToTheWindow",
     [](Harness& h) {
         h.add(0, "A", false);
         h.controller.setState(0);
         h.forget();
         // Goes on to the other messages only because the press is answered false. The press
         // position is recorded all the same, so it ends at 1,1.
         return h.controller.onLButtonDown({0, 1, 1}) || forwardEveryMessage(h.controller);
     },
     false,
     "A.lbuttondown 0,1,1 A.lbuttonup 1,2,3 A.lbuttondblclk 1,4,5 A.rbuttonup 2,6,7 A.wheel 0,2,8,9 "
     "A.keydown 65,1,30 A.killfocus A.paint A.mouseleave A.timer 1 | press 1,1 move 0,0 current A"},
    wheel("WheelOneNotchUp", 120, "A.wheel 4,1,30,40 | press 0,0 move 0,0 current A"),
    wheel("WheelOneNotchDown", -120, "A.wheel 4,-1,30,40 | press 0,0 move 0,0 current A"),
    wheel("WheelHalfANotchIsNone", 60, "A.wheel 4,0,30,40 | press 0,0 move 0,0 current A"),
    wheel("WheelTwoNotches", 240, "A.wheel 4,2,30,40 | press 0,0 move 0,0 current A"),
    wheel("WheelAlmostANotchDownIsNone", -119, "A.wheel 4,0,30,40 | press 0,0 move 0,0 current A"),
    wheel("WheelPartsOfNotchesAreDropped", 359, "A.wheel 4,2,30,40 | press 0,0 move 0,0 current A"),
};

INSTANTIATE_TEST_SUITE_P(Controller, GuiControllerMFCTest, ::testing::ValuesIn(kControllerCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
