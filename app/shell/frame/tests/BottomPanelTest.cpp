// The bottom bar: BottomPanel with the transport buttons the command table's
// rows make.
#include "app/views/panels/BottomPanel.h"
#include "app/views/panels/BottomPanelEngine.h"

#include "app/controls/EditBox.h"
#include "app/shell/frame/MainToolbar.h"
#include "app/views/CommandIds.h"
#include "app/views/tests/MainFrameStandIn.h"
#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistory.h"
#include "platform/ui/Form.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/commands/CommandTarget.h"
#include "platform/ui/commands/CommandUpdate.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

namespace {

// One setting change, undone by putting the old value back.
class BottomRecordedChange : public Command {
public:
    // Keeps a reference to the engine's field, not a copy, so the engine has to be alive whenever
    // the command is executed or undone.
    BottomRecordedChange(double& slot, double value) : Command(kUndoable), m_slot(slot), m_value(value) {}
    void execute() override
    {
        // The old value is read here and not in the constructor, so undo goes back to what the
        // slot held just before this execution.
        m_old = m_slot;
        m_slot = m_value;
    }
    void undo() override { m_slot = m_old; }
    std::string getDescription() const override { return "change"; }

private:
    double& m_slot;
    double m_value;
    double m_old = 0;
};

// The engine as a recording mode keeps it: each change is a command of the
// history, with the engine's and the mode's own corrections.
class BottomRecordingEngine : public BottomPanelEngine {
public:
    int getCurrentFrame() override { return static_cast<int>(frame); }
    // An engine with nothing loaded reports 0 for the range and the interval, whatever the fields
    // hold; the frame and the zoom factor are reported as they are.
    int getStrobeRange() override { return loaded ? static_cast<int>(range) : 0; }
    int getStrobeInterval() override { return loaded ? static_cast<int>(interval) : 0; }
    float getTimeZoomFactor() override { return static_cast<float>(zoom); }
    // The corrections are made before the command is built, so a corrected value is still one
    // history entry: a frame of -1 is recorded as 0, an interval of 0 as 1, and a zoom factor of 0
    // or less as 1.
    void goToFrame(int value) override { change(frame, value < 0 ? 0 : value); }
    // The range is passed on uncorrected, so a test that expects it to stop at 0 is checking the
    // panel and not this engine.
    void setStrobeRange(int value) override { change(range, value); }
    void setStrobeInterval(int value) override { change(interval, value == 0 ? 1 : value); }
    void setTimeZoomFactor(float value) override { change(zoom, value > 0.0f ? value : 1.0f); }
    void fireFrameBufferEvent() override
    {
        // Counts the events as well as passing them on, so a test can tell that one user action
        // fired exactly one.
        ++fired;
        for (BaseEventListener* listener : listeners)
            listener->onEvent(0);
    }
    bool canEditFrames() override { return editable; }
    CommandHistory* getCommandHistory() override { return &history; }
    void addFrameBufferListener(BaseEventListener* listener) override { listeners.insert(listener); }
    void removeFrameBufferListener(BaseEventListener* listener) override { listeners.erase(listener); }

    // Shared path of the four setters. The slot's address tells which setting it is, and its name
    // goes into the call log before the history gets the command; submitting is also what executes
    // it, so the field has its new value on return.
    void change(double& slot, double value)
    {
        calls.push_back(&slot == &frame ? "frame" : &slot == &range ? "range" : &slot == &interval ? "interval" : "zoom");
        history.submit(std::make_unique<BottomRecordedChange>(slot, value));
    }

    CommandHistory history;
    double frame = 0;
    double range = 5;
    double interval = 2;
    double zoom = 1.0;
    bool loaded = true;
    bool editable = true;
    int fired = 0;
    std::vector<std::string> calls;
    std::set<BaseEventListener*> listeners;
};

// Records who listens to the update timer instead of running one. Tests make the ticks themselves
// by calling the panel, so a refresh happens just where a test asks for it.
class BottomPanelTestFrame : public MainFrameStandIn {
public:
    void addUpdateTimerListener(UpdateTimerEventListener* listener) override { timerListeners.insert(listener); }
    void removeUpdateTimerListener(UpdateTimerEventListener* listener) override { timerListeners.erase(listener); }
    std::set<UpdateTimerEventListener*> timerListeners;
};

// The update handlers of the transport commands as the frame's route has them.
class BottomPanelTestRoute : public platform::ui::CommandTarget {
public:
    bool onCommand(int) override { return true; }
    // Returning false means that no update handler exists for the id and leaves the update
    // untouched. Whether the command is handled at all is a separate question, answered by
    // hasCommand from its own set, so a test can set up either one without the other.
    bool onUpdateCommand(int id, platform::ui::CommandUpdate& update) override
    {
        auto found = updates.find(id);
        if (found == updates.end())
            return false;
        update = found->second;
        return true;
    }
    bool hasCommand(int id) const override { return handled.count(id) != 0; }
    std::map<int, platform::ui::CommandUpdate> updates;
    std::set<int> handled;
};


// Gives each test a panel created in a form, with a recording engine behind it and a list of the
// command ids it sends. The panel takes over the engine, so the raw engine pointer is good for as
// long as the panel exists.
class BottomPanelTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Bottom");
        form->setClientSize(900, 40);
        auto owned = std::make_unique<BottomRecordingEngine>();
        // Taken before the move below, after which the local pointer is empty.
        engine = owned.get();
        panel = std::make_unique<BottomPanel>();
        panel->attach(&frame, std::move(owned));
        panel->setTransportButtons(MainToolbar::transportSet());
        ASSERT_TRUE(panel->create(*form, 59410));
        // Transport commands end up in this list instead of in a real frame, in the order they
        // were sent.
        panel->setCommandTarget([this](unsigned id) { sent.push_back(static_cast<int>(id)); });
    }
    void TearDown() override
    {
        // The panel goes before the form it was created in. The frame is a member of the fixture
        // and so is still there for the panel to take its timer listener off.
        panel.reset();
        form.reset();
        UiTest::TearDown();
    }
    // Puts text into a box without a key press or Return, so nothing is applied until a test asks
    // for it.
    void type(int boxId, const std::string& text) { panel->box(boxId)->window()->setText(text); }

    BottomPanelTestFrame frame;
    BottomRecordingEngine* engine = nullptr;
    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<BottomPanel> panel;
    std::vector<int> sent;
};

TEST_F(BottomPanelTest, ListensToTheFrameBufferEventAndTheUpdateTickUntilItGoes)
{
    EXPECT_EQ(1u, engine->listeners.size());
    EXPECT_EQ(1u, frame.timerListeners.count(panel.get()));
    // The engine went into the panel, so from here on the check is made on the frame's listeners
    // and the engine pointer must not be used.
    panel.reset();
    EXPECT_TRUE(frame.timerListeners.empty());
}

TEST_F(BottomPanelTest, RefreshesTheBoxesOnlyAtATickAfterTheFrameBufferChanged)
{
    // No event is fired before this first tick, yet the boxes are expected to fill: a new panel
    // starts out needing a refresh. The speed box shows the inverse of the zoom factor, so 0.5
    // reads as 2.00.
    engine->frame = 12;
    engine->zoom = 0.5;
    panel->updateTimerEvent();
    EXPECT_EQ("12", panel->boxText(BottomPanel::kViewFrameBoxId));
    EXPECT_EQ("5", panel->boxText(BottomPanel::kStrobeRangeBoxId));
    EXPECT_EQ("2", panel->boxText(BottomPanel::kStrobeIntervalBoxId));
    EXPECT_EQ("2.00", panel->boxText(BottomPanel::kReplaySpeedBoxId));
    EXPECT_FALSE(panel->isDirty());

    // Clean: a changed engine is not read.
    engine->frame = 40;
    panel->updateTimerEvent();
    EXPECT_EQ("12", panel->boxText(BottomPanel::kViewFrameBoxId));

    // The event by itself just marks the panel dirty; the boxes are read again at the tick. Frame
    // 40, set earlier and ignored then, now appears. With nothing loaded the range and interval
    // read 0, and a factor of 3.0 shows as 1 / 3, or 0.33.
    engine->fireFrameBufferEvent();
    EXPECT_TRUE(panel->isDirty());
    engine->loaded = false;
    engine->zoom = 3.0;
    panel->updateTimerEvent();
    EXPECT_EQ("40", panel->boxText(BottomPanel::kViewFrameBoxId));
    EXPECT_EQ("0", panel->boxText(BottomPanel::kStrobeRangeBoxId));
    EXPECT_EQ("0", panel->boxText(BottomPanel::kStrobeIntervalBoxId));
    EXPECT_EQ("0.33", panel->boxText(BottomPanel::kReplaySpeedBoxId));
}

// A run refreshes the bar many times a second: a box the person is typing
// in keeps the typed text through the ticks while the others follow the
// engine, and Return applies what was typed, not what a tick showed.
TEST_F(BottomPanelTest, ABoxBeingTypedInKeepsItsTextThroughTheTicksUntilReturn)
{
    using Key = platform::ui::EditField::Key;
    // What each box shows of the engine's values set below, and of "4" typed.
    const std::map<int, std::string> shownAfterTheRun = {{BottomPanel::kViewFrameBoxId, "30"},
                                                         {BottomPanel::kStrobeRangeBoxId, "6"},
                                                         {BottomPanel::kStrobeIntervalBoxId, "3"},
                                                         {BottomPanel::kReplaySpeedBoxId, "8.00"}};
    // A typed speed of 4 becomes a factor of 0.25 and comes back as 4.00, which is why this entry
    // differs from the typed text while the three whole numbers do not.
    const std::map<int, std::string> shownOfTheTyped = {{BottomPanel::kViewFrameBoxId, "4"},
                                                        {BottomPanel::kStrobeRangeBoxId, "4"},
                                                        {BottomPanel::kStrobeIntervalBoxId, "4"},
                                                        {BottomPanel::kReplaySpeedBoxId, "4.00"}};
    for (const BottomPanel::BoxRule& rule : BottomPanel::kBoxRules) {
        SCOPED_TRACE(rule.name);
        // Every round starts from the same four values, since the round before left the engine
        // with its own values and one typed number.
        engine->frame = 29;
        engine->range = 5;
        engine->interval = 2;
        engine->zoom = 0.5;
        engine->fireFrameBufferEvent();
        panel->updateTimerEvent();

        EditBox& typedIn = *panel->box(rule.boxId);
        // The key press tells the box that someone is typing; setting the text afterwards puts in
        // what the typing would have left there.
        typedIn.PreTranslateKeyDown(Key::Other);
        type(rule.boxId, "4");
        // All four values differ from those at the start of the round, so a box that failed to
        // follow the engine would show an old number. A factor of 0.125 gives the speed 8.00.
        engine->frame = 30;
        engine->range = 6;
        engine->interval = 3;
        engine->zoom = 0.125;
        engine->fireFrameBufferEvent();
        panel->updateTimerEvent();
        for (const BottomPanel::BoxRule& other : BottomPanel::kBoxRules) {
            if (other.boxId == rule.boxId)
                EXPECT_EQ("4", panel->boxText(other.boxId)) << "a tick leaves the box being typed in alone";
            else
                EXPECT_EQ(shownAfterTheRun.at(other.boxId), panel->boxText(other.boxId)) << other.name;
        }

        // Return hands the typed 4 to the engine and clears the modified mark, so the next tick
        // may write to this box again. The further event and tick make sure the text now comes
        // from the engine, which would still give the run's value had Return applied nothing.
        typedIn.PreTranslateKeyDown(Key::Return);
        EXPECT_FALSE(typedIn.window()->modified());
        engine->fireFrameBufferEvent();
        panel->updateTimerEvent();
        EXPECT_EQ(shownOfTheTyped.at(rule.boxId), panel->boxText(rule.boxId)) << "Return applied the typed text";
    }
}

TEST_F(BottomPanelTest, SpinArrowsFollowTheirRules)
{
    // One click on an arrow: the four engine values before it, then the four wanted after it.
    // Listing all four shows that an arrow leaves the other settings alone.
    struct SpinCase {
        int spinId;
        bool up;
        double frame, range, interval, zoom;
        double wantFrame, wantRange, wantInterval, wantZoom;
    };
    // A step is one whole number for the frame, range and interval, and 0.01 of the zoom factor
    // for the speed. The range going down from 0 has to be held by the panel, because this engine
    // takes any range it is given.
    const SpinCase cases[] = {
        {BottomPanel::kViewFrameSpinId, true, 4, 5, 2, 1, 5, 5, 2, 1},
        {BottomPanel::kViewFrameSpinId, false, 4, 5, 2, 1, 3, 5, 2, 1},
        {BottomPanel::kViewFrameSpinId, false, 0, 5, 2, 1, 0, 5, 2, 1},
        {BottomPanel::kStrobeRangeSpinId, true, 0, 5, 2, 1, 0, 6, 2, 1},
        {BottomPanel::kStrobeRangeSpinId, false, 0, 5, 2, 1, 0, 4, 2, 1},
        {BottomPanel::kStrobeRangeSpinId, false, 0, 0, 2, 1, 0, 0, 2, 1},
        {BottomPanel::kStrobeIntervalSpinId, true, 0, 5, 2, 1, 0, 5, 3, 1},
        {BottomPanel::kStrobeIntervalSpinId, false, 0, 5, 2, 1, 0, 5, 1, 1},
        {BottomPanel::kStrobeIntervalSpinId, false, 0, 5, 1, 1, 0, 5, 1, 1},
        // A box can take the largest whole number; a step up stays there.
        {BottomPanel::kViewFrameSpinId, true, 2147483647, 5, 2, 1, 2147483647, 5, 2, 1},
        {BottomPanel::kStrobeRangeSpinId, true, 0, 2147483647, 2, 1, 0, 2147483647, 2, 1},
        {BottomPanel::kStrobeIntervalSpinId, true, 0, 5, 2147483647, 1, 0, 5, 2147483647, 1},
        // Up is faster: a smaller factor.
        {BottomPanel::kReplaySpeedSpinId, true, 0, 5, 2, 0.5, 0, 5, 2, 0.49},
        {BottomPanel::kReplaySpeedSpinId, false, 0, 5, 2, 0.5, 0, 5, 2, 0.51},
        // From 0.01 up, the engine resets a factor of 0 to 1.
        {BottomPanel::kReplaySpeedSpinId, true, 0, 5, 2, 0.01, 0, 5, 2, 1},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.spinId) + (c.up ? " up" : " down"));
        engine->frame = c.frame;
        engine->range = c.range;
        engine->interval = c.interval;
        engine->zoom = c.zoom;
        // Compared after the click. The tick that follows clears the dirty mark left by the
        // previous case, so a dirty panel at the end of this round comes from this click.
        const int firedBefore = engine->fired;
        panel->updateTimerEvent();
        c.up ? panel->spinUp(c.spinId) : panel->spinDown(c.spinId);
        EXPECT_EQ(c.wantFrame, engine->frame);
        EXPECT_EQ(c.wantRange, engine->range);
        EXPECT_EQ(c.wantInterval, engine->interval);
        // The factor passes through a float on its way to the engine, so 0.49 does not come back
        // as exactly the same double.
        EXPECT_NEAR(c.wantZoom, engine->zoom, 1e-6);
        // One event is wanted for each click, also in the cases where the value was at its limit
        // and stays the same.
        EXPECT_EQ(firedBefore + 1, engine->fired);
        EXPECT_TRUE(panel->isDirty());
    }
}

TEST_F(BottomPanelTest, EnterInOneBoxAppliesThatBoxAloneAsOneUndoStep)
{
    struct Case {
        int boxId;
        const char* text;
        const char* call;
        // A pointer to a member lets the same loop check whichever engine field the case is about.
        double BottomRecordingEngine::*slot;
        double want;
    };
    // Blanks around a number and a leading plus sign are accepted. The interval 0 passes the box
    // and is turned into 1 by the engine, and the speed 2.00 becomes the factor 1 / 2 = 0.5.
    const Case cases[] = {
        {BottomPanel::kViewFrameBoxId, "7", "frame", &BottomRecordingEngine::frame, 7},
        {BottomPanel::kStrobeRangeBoxId, " 3 ", "range", &BottomRecordingEngine::range, 3},
        {BottomPanel::kStrobeIntervalBoxId, "+4", "interval", &BottomRecordingEngine::interval, 4},
        {BottomPanel::kStrobeIntervalBoxId, "0", "interval", &BottomRecordingEngine::interval, 1},
        {BottomPanel::kReplaySpeedBoxId, "2.00", "zoom", &BottomRecordingEngine::zoom, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case counts its own calls and undo steps, so those of the case before are dropped.
        // The engine's values need no reset, as the undo at the end of each case puts them back.
        engine->calls.clear();
        engine->history.clear();
        // Text in the other boxes that no box could take stays unread.
        for (const BottomPanel::BoxRule& rule : BottomPanel::kBoxRules)
            type(rule.boxId, "x");
        const std::vector<double BottomRecordingEngine::*> slots = {
            &BottomRecordingEngine::frame, &BottomRecordingEngine::range, &BottomRecordingEngine::interval,
            &BottomRecordingEngine::zoom};
        std::vector<double> before;
        for (double BottomRecordingEngine::*slot : slots)
            before.push_back((*engine).*slot);
        // Replaces the unreadable text in the box under test, leaving the other three with theirs.
        // Had Return read those too, they would give refusals or further engine calls.
        type(c.boxId, c.text);
        panel->box(c.boxId)->notifyReturn();

        // Comparing the whole log proves both that the right setter was called and that no second
        // call was made.
        EXPECT_EQ(std::vector<std::string>{c.call}, engine->calls);
        EXPECT_NEAR(c.want, (*engine).*(c.slot), 1e-6);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i] != c.slot) {
                EXPECT_EQ(before[i], (*engine).*(slots[i]));
            }
        }
        // There must be exactly one step, and undoing it has to bring back all four values. For
        // the interval typed as 0 this also shows that the correction to 1 adds no step of its
        // own.
        ASSERT_EQ(1, engine->history.getNumUndo());
        engine->history.undo();
        for (std::size_t i = 0; i < slots.size(); ++i)
            EXPECT_EQ(before[i], (*engine).*(slots[i]));
    }
}

// The bar's typed numbers: one whole number (frames) or one number (the
// speed) of the box's range, else a warning naming the field and the text,
// with the value and the box as they were; a speed of 0 is the slowest one,
// taken without a word, and shown as it is used.
TEST_F(BottomPanelTest, EachBoxTakesOneNumberOfItsRangeAndRefusesAnyOtherTextNamingTheFieldAndTheText)
{
    struct Case {
        int boxId;
        const char* text;
        // Empty when the text is taken.
        const char* refusal;
        double BottomRecordingEngine::*slot;
        double want;
        const char* shown;
    };
    constexpr int kFrame = BottomPanel::kViewFrameBoxId;
    constexpr int kRange = BottomPanel::kStrobeRangeBoxId;
    constexpr int kInterval = BottomPanel::kStrobeIntervalBoxId;
    constexpr int kSpeed = BottomPanel::kReplaySpeedBoxId;
    auto frame = &BottomRecordingEngine::frame;
    auto range = &BottomRecordingEngine::range;
    auto interval = &BottomRecordingEngine::interval;
    auto zoom = &BottomRecordingEngine::zoom;
    // The numeric cases sit at the edges: 2147483648 is one more than the largest int, and
    // 4294967295 would turn into -1 if it were cut down to 32 bits. Text that is no number, a
    // value that is not finite and a number out of range each get their own wording. The speeds 0
    // and 1e-30 both end at the factor 1e6, whose inverse is shown as 1e-06.
    const Case cases[] = {
        {kFrame, "2147483648", "View Frame cannot be \"2147483648\": it must be a whole number from 0 to 2147483647.",
         frame, 9, "9"},
        {kFrame, "-1", "View Frame cannot be \"-1\": it must be a whole number from 0 to 2147483647.", frame, 9, "9"},
        {kFrame, "abc", "View Frame cannot be \"abc\": it must be one whole number.", frame, 9, "9"},
        {kFrame, "12abc", "View Frame cannot be \"12abc\": it must be one whole number.", frame, 9, "9"},
        {kFrame, "2147483647", "", frame, 2147483647, "2147483647"},
        {kRange, "99999999999",
         "Strobe Range cannot be \"99999999999\": it must be a whole number from 0 to 2147483647.", range, 5, "5"},
        {kRange, "", "Strobe Range cannot be \"\": it must be one whole number.", range, 5, "5"},
        {kInterval, "4294967295",
         "Strobe Interval cannot be \"4294967295\": it must be a whole number from 0 to 2147483647.", interval, 2,
         "2"},
        {kInterval, "nan", "Strobe Interval cannot be \"nan\": it must be a whole number.", interval, 2, "2"},
        {kSpeed, "-1", "Replay Speed cannot be \"-1\": it must be a number from 0 to 1e+06.", zoom, 0.5, "2.00"},
        {kSpeed, "abc", "Replay Speed cannot be \"abc\": it must be one number.", zoom, 0.5, "2.00"},
        {kSpeed, "nan", "Replay Speed cannot be \"nan\": it must be a finite number.", zoom, 0.5, "2.00"},
        {kSpeed, "inf", "Replay Speed cannot be \"inf\": it must be a finite number.", zoom, 0.5, "2.00"},
        {kSpeed, "1e40", "Replay Speed cannot be \"1e40\": it must be a number from 0 to 1e+06.", zoom, 0.5, "2.00"},
        {kSpeed, "0", "", zoom, 1e6, "1e-06"},
        {kSpeed, "1e-30", "", zoom, 1e6, "1e-06"},
        {kSpeed, "0.001", "", zoom, 1000, "0.001"},
        {kSpeed, "4", "", zoom, 0.25, "4.00"},
        {kSpeed, "1e6", "", zoom, 1e-6, "1000000.00"},
    };
    std::vector<platform::ui::MessageRequest> boxes;
    // Catches the warnings in a list instead of opening a dialog that would wait for a person, and
    // answers Ok. The hook refers to a local variable, so it has to be taken out before the test
    // returns.
    platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
        boxes.push_back(request);
        return platform::ui::MessageAnswer::Ok;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Refused cases expect these starting values back, so they are set again each time: frame
        // 9, range 5, interval 2 and factor 0.5, which the speed box shows as 2.00.
        engine->frame = 9;
        engine->range = 5;
        engine->interval = 2;
        engine->zoom = 0.5;
        engine->history.clear();
        boxes.clear();
        type(c.boxId, c.text);
        panel->applyBox(c.boxId);
        // The tolerance grows with the wanted value, because the factors run from 1e-6 to 1e6: a
        // fixed 1e-6 would let a factor of 0 pass for the smallest one.
        EXPECT_NEAR(c.want, (*engine).*(c.slot), c.want * 1e-6);
        if (*c.refusal) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(c.refusal, boxes.front().text);
            EXPECT_EQ(platform::ui::MessageIcon::Warning, boxes.front().icon);
            // A refused text must not reach the engine at all, and so leaves nothing to undo.
            EXPECT_EQ(0, engine->history.getNumUndo());
            EXPECT_EQ(c.shown, panel->boxText(c.boxId)) << "the box shows the value in use again";
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(c.shown, panel->boxText(c.boxId)) << "the box shows at once what was taken";
            // Marks the panel dirty and refreshes it, so the text is made anew from the engine's
            // value. It must match what the box showed right after applying.
            panel->onFrameBufferChanged();
            panel->onUpdateTimer();
            EXPECT_EQ(c.shown, panel->boxText(c.boxId)) << "the value is shown as it is used";
            // What the box shows is taken again as the same value.
            const double used = (*engine).*(c.slot);
            // Applies the shown text a second time. A very slow speed reads 1e-06, and the box has
            // to accept its own notation and arrive at the factor 1e6 again.
            panel->applyBox(c.boxId);
            EXPECT_TRUE(boxes.empty());
            EXPECT_NEAR(used, (*engine).*(c.slot), used * 1e-6);
        }
    }
    const std::map<int, int> labelOfBox = {{kFrame, BottomPanel::kViewFrameLabelId},
                                           {kRange, BottomPanel::kStrobeRangeLabelId},
                                           {kInterval, BottomPanel::kStrobeIntervalLabelId},
                                           {kSpeed, BottomPanel::kReplaySpeedLabelId}};
    // Ties each rule's name, which the refusals use, to the label the user sees, so that renaming
    // one without the other fails here.
    for (const BottomPanel::BoxRule& rule : BottomPanel::kBoxRules)
        EXPECT_EQ(std::string(rule.name) + ":", panel->label(labelOfBox.at(rule.boxId))->text())
            << "the refusal names the field as its label does";
    // Takes the hook out again, since the list it writes to ends with this test.
    platform::ui::setMessageHook({});
}

TEST_F(BottomPanelTest, FrameLabelIsResizedWhenTheDigitCountChangesFrameZeroIncluded)
{
    platform::ui::Label* status = panel->label(BottomPanel::kFrameStatusLabelId);
    ASSERT_NE(nullptr, status);
    // Creation showed frame 0, which counts as the smallest int.
    EXPECT_EQ(std::numeric_limits<int>::min(), panel->frameLabelDigits());
    EXPECT_EQ("Frame: 0", status->text());
    // The width after creation, showing frame 0, is the measure for a one-digit label in the
    // checks that follow.
    const int left = status->left();
    const int oneDigit = status->width();

    // A width of 3 pixels is a marker: any resize replaces it, so whether the label was resized
    // can be read from its width. Frame 9 counts as 0, not the smallest int that frame 0 gave, so
    // it must be resized.
    status->setBounds(left, status->top(), 3, status->height());
    panel->onFrameStatus(9);
    EXPECT_EQ(0, panel->frameLabelDigits());
    EXPECT_EQ(oneDigit, status->width());
    status->setBounds(left, status->top(), 3, status->height());
    // Frames 9 and 5 both count as 0, so the marker width has to survive while the text still
    // changes.
    panel->onFrameStatus(5);
    EXPECT_EQ(3, status->width()) << "same digit count: not resized";
    EXPECT_EQ("Frame: 5", status->text());

    // Frame 10 counts as 1, which makes the label wider while its left edge stays put. Going back
    // to frame 0 then has to shrink it to the one-digit width.
    panel->onFrameStatus(10);
    EXPECT_EQ(1, panel->frameLabelDigits());
    EXPECT_GT(status->width(), oneDigit);
    EXPECT_EQ(left, status->left());
    panel->onFrameStatus(0);
    EXPECT_EQ(oneDigit, status->width());
}

TEST_F(BottomPanelTest, TransportButtonsEndNinePixelsFromTheRightFourApart)
{
    using namespace CommandIds;
    const std::vector<int> ids{kClearFrames,    kGoToStartFrame, kGoToPreviousFrame, kPlayBackwards,
                               kSimulateOrStop, kPlayStop,       kGoToNextFrame,     kGoToEndFrame};
    EXPECT_EQ(ids, MainToolbar::transportButtons());
    const std::vector<ButtonPanel::ButtonSpec> set = MainToolbar::transportSet();
    // Lays the bar out for a width of 800, which the positions below are worked out from.
    panel->OnSize(800);
    const auto& buttons = panel->transportButtons();
    ASSERT_EQ(ids.size(), buttons.size());
    ASSERT_EQ(set.size(), buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const platform::ui::OwnerDrawButton& window = *buttons[i]->window();
        const CImageButton& button = *buttons[i];
        EXPECT_EQ(ids[i], static_cast<int>(button.m_commandId));
        // The look and the tooltip the frame handed in, and nothing of its own.
        EXPECT_EQ(set[i].name, window.hint()) << i;
        const ImageButtonLook::BitmapSet& bitmaps = set[i].bitmaps;
        EXPECT_EQ((std::vector<unsigned>{bitmaps.normal, bitmaps.hot, bitmaps.pressed, bitmaps.checked, bitmaps.disabled}),
                  (std::vector<unsigned>{button.m_normalBitmap, button.m_hotBitmap, button.m_pressedBitmap,
                                         button.m_checkedBitmap, button.m_disabledBitmap}))
            << i;
        // Each button is 25 wide with a gap of 4, so they stand 29 apart. For 800 pixels the last
        // of the eight starts at 800 - 9 - 25 = 766 and the first at 766 - 7 * 29 = 563.
        EXPECT_EQ(800 - 9 - 25 - static_cast<int>(buttons.size() - 1 - i) * 29, window.left()) << i;
        EXPECT_EQ(2, window.top());
        EXPECT_EQ(25, window.width());
        EXPECT_EQ(21, window.height());
        EXPECT_TRUE(window.visible());
    }
    EXPECT_EQ("Play", buttons[5]->window()->hint());
    // The clicks below are aimed at the button windows, so the form is shown and its pending
    // events are handled first.
    form->show();
    app().processEvents();
    platform::ui::clickMouse(*buttons[5]->window(), 5, 5);
    app().processEvents();
    EXPECT_EQ(std::vector<int>{kPlayStop}, sent);
    // A double click sends the command once more, queued behind the click.
    sent.clear();
    platform::ui::clickMouse(*buttons[6]->window(), 5, 5);
    platform::ui::doubleClickMouse(*buttons[6]->window(), 5, 5);
    // Two ids are there as soon as the mouse calls return, and the third arrives when the events
    // are processed. The two checks together pin that order.
    EXPECT_EQ(std::vector<int>(2, kGoToNextFrame), sent) << "the clicks, before the queue runs";
    app().processEvents();
    EXPECT_EQ(std::vector<int>(3, kGoToNextFrame), sent);
}

namespace {

// Rectangles that just touch do not overlap, because the comparisons are strict: with one from 0
// to 25 and the next starting at 25, 25 < 25 is false.
bool overlap(const BottomPanel::Place& a, const BottomPanel::Place& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

bool isTransportButton(int id)
{
    const std::vector<int>& ids = MainToolbar::transportButtons();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Returns a reference into the layout, so the layout must be a named object that outlives its use.
// An id without a place throws, which fails the test instead of comparing a made-up position.
const BottomPanel::Place& placeOf(const BottomPanel::Layout& layout, int id)
{
    for (const BottomPanel::Place& place : layout.places)
        if (place.id == id)
            return place;
    throw std::out_of_range("no place for " + std::to_string(id));
}

} // namespace

TEST_F(BottomPanelTest, FieldsThatWouldReachTheTransportButtonsWrapIntoAnotherRow)
{
    // A width of 0 gives the places with no wrapping, in the template's positions; the layouts for
    // real widths are compared with these.
    const BottomPanel::Layout wide = panel->planLayout(0);
    struct Case {
        int width;
        int rows;
    };
    // The default window of a first start, the width the bar was drawn for,
    // and narrower ones.
    for (const Case& c : {Case{1024, 1}, Case{853, 2}, Case{600, 2}, Case{420, 3}}) {
        const BottomPanel::Layout layout = panel->planLayout(c.width);
        EXPECT_EQ(c.rows, layout.rows) << c.width;
        EXPECT_EQ(c.rows * BottomPanel::kBarHeight, layout.height) << c.width;
        EXPECT_EQ(c.rows * BottomPanel::kBarHeight, panel->heightForWidth(c.width)) << c.width;
        ASSERT_EQ(wide.places.size(), layout.places.size());
        int previousRow = 0;
        // Starts below 0 so that a first field at the very left edge would still count as further
        // right than the one before.
        int previousLeft = -1;
        for (std::size_t i = 0; i < layout.places.size(); ++i) {
            const BottomPanel::Place& place = layout.places[i];
            EXPECT_GE(place.left, 0) << c.width << " " << place.id;
            EXPECT_LE(place.left + place.width, c.width) << c.width << " " << place.id;
            EXPECT_GE(place.top, 0) << c.width << " " << place.id;
            EXPECT_LE(place.top + place.height, layout.height) << c.width << " " << place.id;
            // Starting at i + 1 checks each pair once and keeps a place from being compared with
            // itself.
            for (std::size_t j = i + 1; j < layout.places.size(); ++j)
                EXPECT_FALSE(overlap(place, layout.places[j])) << c.width << ": " << place.id << " and "
                                                               << layout.places[j].id;
            // The buttons are placed from the right edge and move with the width, so they are left
            // out of the order check and of the comparison with the template.
            if (isTransportButton(place.id)) {
                EXPECT_EQ(BottomPanel::kTransportTop, place.top) << "the buttons stay in the first row";
                continue;
            }
            // The fields keep their order, row by row.
            const int row = place.top / BottomPanel::kBarHeight;
            // Dividing the top by the bar height gives the row, as each row is one bar height
            // tall. A field may stay in the row or go on to a later one, but not back.
            EXPECT_GE(row, previousRow) << c.width << " " << place.id;
            if (row == previousRow) {
                // The left edges must grow just within a row; a field that opens a new row starts
                // again from the left.
                EXPECT_GT(place.left, previousLeft) << c.width << " " << place.id;
            }
            previousRow = row;
            previousLeft = place.left;
            if (c.rows == 1) {
                EXPECT_EQ(wide.places[i], place) << "wide enough, the template's place: " << place.id;
            }
        }
    }

    // At the default width only the read-out wraps: it starts the second
    // row at the template's left margin.
    const BottomPanel::Layout narrow = panel->planLayout(853);
    const BottomPanel::Place& readOut = placeOf(narrow, BottomPanel::kFrameStatusLabelId);
    const BottomPanel::Place& templateReadOut = placeOf(wide, BottomPanel::kFrameStatusLabelId);
    EXPECT_EQ(placeOf(wide, BottomPanel::kViewFrameLabelId).left, readOut.left);
    // The read-out keeps its distance from the top of its row, so its new top is the template's
    // plus one bar height. The interval arrows, compared next, have not moved.
    EXPECT_EQ(templateReadOut.top + BottomPanel::kBarHeight, readOut.top);
    EXPECT_EQ(placeOf(wide, BottomPanel::kStrobeIntervalSpinId),
              placeOf(narrow, BottomPanel::kStrobeIntervalSpinId));
}

TEST_F(BottomPanelTest, AtTheDefaultWidthTheFrameReadOutShowsWholeBesideTheButtons)
{
    platform::ui::Label* status = panel->label(BottomPanel::kFrameStatusLabelId);
    ASSERT_NE(nullptr, status);
    // The two widths cover both arrangements: at 853 the read-out has wrapped into a second row,
    // at 1024 it shares the first row with the buttons.
    for (const int width : {853, 1024}) {
        panel->OnSize(width);
        const int height = panel->heightForWidth(width);
        // The label's width follows the number of digits, so its bounds are checked anew after
        // each frame: the smallest number, a usual one and one with seven digits.
        for (const int frame : {0, 250, 1234567}) {
            panel->onFrameStatus(frame);
            EXPECT_GE(status->left(), 0);
            EXPECT_LE(status->left() + status->width(), width) << width << " frame " << frame;
            EXPECT_LE(status->top() + status->height(), height) << width << " frame " << frame;
            for (const std::unique_ptr<CImageButton>& button : panel->transportButtons()) {
                const platform::ui::OwnerDrawButton& window = *button->window();
                // The label is clear of a button if it lies wholly to one side of it, above it or
                // below it. One of the four is enough, and touching edges are allowed.
                const bool apart = status->left() + status->width() <= window.left() ||
                                   window.left() + window.width() <= status->left() ||
                                   status->top() + status->height() <= window.top() ||
                                   window.top() + window.height() <= status->top();
                EXPECT_TRUE(apart) << width << " frame " << frame << " button " << button->m_commandId;
            }
        }
    }
}

TEST_F(BottomPanelTest, IdleUpdateSetsButtonsFromTheRouteAndBoxesByTheMode)
{
    // Sets up three kinds of command: Play has an update handler that enables and checks it, the
    // jump to the start is handled without one, and the others are unknown to the route.
    BottomPanelTestRoute route;
    platform::ui::CommandUpdate playing;
    playing.enable(true);
    playing.setCheck(true);
    route.updates[CommandIds::kPlayStop] = playing;
    route.handled.insert(CommandIds::kGoToStartFrame);
    struct ModeCase {
        bool editable;
    };
    // Locked first and editable second, so the three frame boxes have to be switched off and then
    // on again. The speed box stays enabled in both modes.
    for (const ModeCase c : {ModeCase{false}, ModeCase{true}}) {
        engine->editable = c.editable;
        panel->OnUpdateCmdUI(route);
        EXPECT_EQ(c.editable, panel->box(BottomPanel::kViewFrameBoxId)->window()->enabled());
        EXPECT_EQ(c.editable, panel->box(BottomPanel::kStrobeRangeBoxId)->window()->enabled());
        EXPECT_EQ(c.editable, panel->box(BottomPanel::kStrobeIntervalBoxId)->window()->enabled());
        EXPECT_TRUE(panel->box(BottomPanel::kReplaySpeedBoxId)->window()->enabled());
    }
    const auto& buttons = panel->transportButtons();
    // The route did not change between the two updates, so one look at the buttons afterwards is
    // enough.
    EXPECT_TRUE(buttons[5]->window()->enabled());
    EXPECT_EQ(1, buttons[5]->m_checked) << "Play shows its checked bitmap";
    EXPECT_TRUE(buttons[1]->window()->enabled()) << "handled, without an update handler";
    EXPECT_FALSE(buttons[0]->window()->enabled()) << "no handler anywhere";
}

TEST_F(BottomPanelTest, RendersTheBarToAPng)
{
    form->show();
    // Puts the bar at the form's top left corner, so the pixel at 1, 1 that is checked below
    // belongs to the bar's background.
    panel->window()->setBounds(0, 0, 900, BottomPanel::kBarHeight);
    // A tick fills the boxes from the engine before the picture is taken; without it they would
    // not yet show its values.
    panel->updateTimerEvent();
    app().processEvents();
    const platform::ui::Image picture = form->render();
    ASSERT_GT(picture.width(), 0);
    EXPECT_EQ((platform::ui::Color{98, 102, 117}), picture.pixel(1, 1));
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    // Makes any folders missing from the path and accepts one that is already there, so the test
    // can be run again.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "bottom-panel.png";
    platform::ui::savePngFile(picture, file);
    EXPECT_TRUE(std::filesystem::exists(file));
}

} // namespace
