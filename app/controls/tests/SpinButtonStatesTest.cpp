/*
 * Drives the spin button's state machine through whole mouse gestures without a window. The test
 * feeds it presses, moves, releases and waits; the machine asks the host for timers, capture and
 * pointer moves, and reports steps and the end of the gesture to the model. Timers run on a clock
 * the test advances by hand, so the recorded times are exact. Host and machine need each other:
 * the machine takes the host when built, and attach must then give the host the machine before a
 * timer can fire.
 */
#include "app/controls/ClientPoint.h"
#include "app/controls/SpinButtonHost.h"
#include "app/controls/SpinButtonModel.h"
#include "app/controls/SpinButtonStates.h"
#include "platform/ui/timers/WindowTimerClock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using SpinButtonStates::StateMachine;

constexpr int kSpinTestControlId = 1079;
// Half of it, 10, is the first line that counts as the lower half: y 9 steps up and y 10 steps
// down.
constexpr int kSpinTestHeight = 20;

// What the owner heard, with the clock's time of each call.
struct SpinCall {
    std::string what;
    long long at = 0;
    bool operator==(const SpinCall&) const = default;
};

class RecordingSpinModel : public SpinButtonModel {
public:
    explicit RecordingSpinModel(const platform::ui::WindowTimerClock& clock) : m_clock(clock) {}
    void spinUp(int controlId) override { note("up", controlId); }
    void spinDown(int controlId) override { note("down", controlId); }
    void spinEnded(int controlId) override { note("ended", controlId); }
    std::vector<SpinCall> calls;
    std::vector<int> ids;

private:
    void note(const char* what, int controlId)
    {
        calls.push_back({what, m_clock.now()});
        ids.push_back(controlId);
    }
    const platform::ui::WindowTimerClock& m_clock;
};

// A host whose timers run on the injected clock and whose pointer is a
// point it keeps; it can refuse to move the pointer, as some platforms do.
class ClockSpinHost : public SpinButtonHost {
public:
    explicit ClockSpinHost(platform::ui::WindowTimerClock& clock) : m_clock(clock) {}
    void attach(StateMachine& machine) { m_machine = &machine; }

    int controlId() const override { return kSpinTestControlId; }
    int clientHeight() const override { return kSpinTestHeight; }
    void startTimer(unsigned id, int intervalMs) override
    {
        // The host's address and the id together name a timer, and the lambda reads m_machine when
        // it fires, not when it starts.
        m_clock.start(this, id, intervalMs, [this, id] { m_machine->onTimer(id); });
    }
    void stopTimer(unsigned id) override { m_clock.stop(this, id); }
    bool anyTimerRunning() const
    {
        return m_clock.running(this, SpinButtonStates::kHoldTimerId) ||
               m_clock.running(this, SpinButtonStates::kRepeatTimerId);
    }
    void captureMouse() override { captured = true; }
    void releaseMouse() override { captured = false; }
    void hidePointer() override { hidden = true; }
    void showPointer() override { hidden = false; }
    ScreenPoint eventPointerPosition() const override { return pointer; }
    // The result tells the machine whether the pointer moved. After true, the next move is taken
    // as the echo of the warp and is swallowed; after false it counts as the user's, which is why
    // 9 and then 12 both step down when warps are refused.
    bool warpPointer(ScreenPoint point) override
    {
        if (refuseWarp || point == pointer)
            return false;
        pointer = point;
        ++warps;
        return true;
    }

    ScreenPoint pointer;
    bool refuseWarp = false;
    bool captured = false;
    bool hidden = false;
    int warps = 0;

private:
    platform::ui::WindowTimerClock& m_clock;
    StateMachine* m_machine = nullptr;
};

// One step of a gesture: the pointer's point in the control (the screen
// is the control moved by kSpinScreenOffset) and what happens there, or a wait.
enum class SpinAct { Press, Move, Release, Wait };
struct SpinGestureStep {
    SpinAct act = SpinAct::Wait;
    int y = 0;
    int waitMs = 0;
};
constexpr int kSpinScreenOffset = 500;
constexpr int kSpinTestX = 6;

struct SpinCase {
    const char* name;
    std::vector<SpinGestureStep> steps;
    std::vector<SpinCall> expected;
    bool refuseWarp = false;
};

// GoogleTest finds this by argument-dependent lookup and then prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const SpinCase& spinCase, std::ostream* out)
{
    *out << spinCase.name;
}

// Builds the calls expected from a press held without moving. The delay alone makes no step; the
// first repeat comes one interval after it, and then one each interval, up to and including
// holdMs. The release adds a step of its own at holdMs before the end, so a hold of the delay plus
// two intervals gives three steps.
std::vector<SpinCall> holdCalls(const char* what, int holdMs)
{
    std::vector<SpinCall> calls;
    for (int at = SpinButtonStates::kHoldDelayMs + SpinButtonStates::kRepeatIntervalMs; at <= holdMs;
         at += SpinButtonStates::kRepeatIntervalMs)
        calls.push_back({what, at});
    calls.push_back({what, holdMs});
    calls.push_back({"ended", holdMs});
    return calls;
}

std::vector<SpinCase> spinCases()
{
    constexpr int kMiddle = kSpinTestHeight / 2;
    // A still press steps on release, not on press, so the click held for 100 ms reports at 100.
    // Once the pointer has moved by even one pixel, the release gives no step, only the end. In
    // the drag pressed at 5, the move to 9 lies below and steps down, 2 lies above and steps up,
    // and the last move to 5 is the press point itself and gives none.
    return {
        {"ClickUpperHalf", {{SpinAct::Press, 3}, {SpinAct::Wait, 0, 100}, {SpinAct::Release, 3}}, {{"up", 100}, {"ended", 100}}},
        {"ClickLowerHalf", {{SpinAct::Press, 17}, {SpinAct::Release, 17}}, {{"down", 0}, {"ended", 0}}},
        {"ClickLineAboveMiddle", {{SpinAct::Press, kMiddle - 1}, {SpinAct::Release, kMiddle - 1}}, {{"up", 0}, {"ended", 0}}},
        {"ClickOnMiddleLineCountsAsLower", {{SpinAct::Press, kMiddle}, {SpinAct::Release, kMiddle}}, {{"down", 0}, {"ended", 0}}},
        {"HoldJustUnderDelayGivesOneStep", {{SpinAct::Press, 3}, {SpinAct::Wait, 0, 449}, {SpinAct::Release, 3}},
         {{"up", 449}, {"ended", 449}}},
        {"HoldOneSecondUp", {{SpinAct::Press, 3}, {SpinAct::Wait, 0, 1000}, {SpinAct::Release, 3}}, holdCalls("up", 1000)},
        {"HoldOneSecondDown", {{SpinAct::Press, 15}, {SpinAct::Wait, 0, 1000}, {SpinAct::Release, 15}}, holdCalls("down", 1000)},
        {"MoveToSamePointIsNoDrag", {{SpinAct::Press, 3}, {SpinAct::Move, 3}, {SpinAct::Release, 3}}, {{"up", 0}, {"ended", 0}}},
        {"OnePixelMoveThenReleaseGivesNoStep", {{SpinAct::Press, 3}, {SpinAct::Move, 4}, {SpinAct::Release, 4}}, {{"ended", 0}}},
        // The first move starts the drag; each later one steps by its side
        // of the press point, and the re-centring move in between is
        // swallowed.
        {"DragDownAndUp",
         {{SpinAct::Press, 5}, {SpinAct::Move, 6}, {SpinAct::Move, 9}, {SpinAct::Move, 6}, {SpinAct::Move, 2}, {SpinAct::Move, 6},
          {SpinAct::Move, 5}, {SpinAct::Release, 5}},
         {{"down", 0}, {"up", 0}, {"ended", 0}}},
        {"DragWherePointerCannotBePlaced",
         {{SpinAct::Press, 5}, {SpinAct::Move, 6}, {SpinAct::Move, 9}, {SpinAct::Move, 12}, {SpinAct::Move, 2}, {SpinAct::Release, 2}},
         {{"down", 0}, {"down", 0}, {"up", 0}, {"ended", 0}},
         true},
    };
}

class SpinButtonStateMachineTest : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinButtonStateMachineTest, StepsAndEndsOncePerGesture)
{
    const SpinCase& spinCase = GetParam();
    platform::ui::WindowTimerClock clock;
    RecordingSpinModel model(clock);
    ClockSpinHost host(clock);
    host.refuseWarp = spinCase.refuseWarp;
    StateMachine machine(model, host);
    host.attach(machine);

    SpinButtonHost::ScreenPoint dragStart;
    bool dragging = false;
    for (const SpinGestureStep& step : spinCase.steps) {
        // The real pointer follows the mouse unless a warp put it elsewhere.
        const ClientPoint point{kSpinTestX, step.y};
        switch (step.act) {
        case SpinAct::Press:
            // Set before the call, so a machine that asks for the pointer during the event gets
            // the place of that event.
            host.pointer = {kSpinScreenOffset + point.x, kSpinScreenOffset + point.y};
            machine.onLButtonDown(point);
            break;
        case SpinAct::Move:
            host.pointer = {kSpinScreenOffset + point.x, kSpinScreenOffset + point.y};
            machine.onMouseMove(point);
            // Taken once, at the move that enters the drag state: unless warps are refused, the
            // pointer must be at this place again after the release.
            if (!dragging && machine.stateIndex() == SpinButtonStates::kDragSpinState) {
                dragging = true;
                dragStart = host.pointer;
                EXPECT_TRUE(host.hidden);
                EXPECT_TRUE(host.captured);
            }
            break;
        case SpinAct::Release:
            machine.onLButtonUp(point);
            break;
        case SpinAct::Wait:
            clock.advance(step.waitMs);
            break;
        }
    }

    EXPECT_EQ(model.calls, spinCase.expected);
    for (int id : model.ids)
        EXPECT_EQ(id, kSpinTestControlId);
    EXPECT_EQ(machine.stateIndex(), SpinButtonStates::kWaitState);
    EXPECT_FALSE(host.anyTimerRunning());
    EXPECT_FALSE(host.hidden);
    EXPECT_FALSE(host.captured);
    if (dragging && !spinCase.refuseWarp) {
        EXPECT_EQ(host.pointer, dragStart) << "the pointer goes back where the drag began";
    }
    if (spinCase.refuseWarp) {
        EXPECT_EQ(host.warps, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, SpinButtonStateMachineTest, ::testing::ValuesIn(spinCases()),
                         [](const ::testing::TestParamInfo<SpinCase>& info) { return info.param.name; });

TEST(SpinButtonStateMachineTest, LeavingAClickedStateStopsBothTimers)
{
    platform::ui::WindowTimerClock clock;
    RecordingSpinModel model(clock);
    ClockSpinHost host(clock);
    StateMachine machine(model, host);
    host.attach(machine);
    machine.onLButtonDown({kSpinTestX, 2});
    // One millisecond past the delay no repeat has come yet, which is why the list of calls can
    // still be empty at the end.
    clock.advance(SpinButtonStates::kHoldDelayMs + 1);
    EXPECT_TRUE(host.anyTimerRunning());
    machine.onMouseMove({kSpinTestX, 3});
    EXPECT_EQ(machine.stateIndex(), SpinButtonStates::kDragSpinState);
    EXPECT_FALSE(host.anyTimerRunning());
    clock.advance(1000);
    EXPECT_TRUE(model.calls.empty());
    // Released after the check, because the release adds an end to the calls.
    machine.onLButtonUp({kSpinTestX, 3});
}

// Overrides only the two steps, which compiles because spinEnded is not pure in the base class.
class SpinOwnerWithoutEnd : public SpinButtonModel {
public:
    void spinUp(int) override { ++steps; }
    void spinDown(int) override { --steps; }
    int steps = 0;
};

TEST(SpinButtonModelTest, AnOwnerNeedNotHearTheEnd)
{
    platform::ui::WindowTimerClock clock;
    SpinOwnerWithoutEnd owner;
    ClockSpinHost host(clock);
    StateMachine machine(owner, host);
    host.attach(machine);
    machine.onLButtonDown({kSpinTestX, 1});
    machine.onLButtonUp({kSpinTestX, 1});
    machine.onLButtonDown({kSpinTestX, 19});
    machine.onLButtonUp({kSpinTestX, 19});
    machine.onLButtonDown({kSpinTestX, 19});
    machine.onLButtonUp({kSpinTestX, 19});
    EXPECT_EQ(owner.steps, -1);
}

} // namespace
