/*
 * Drives Form windows and checks what their callers see: size, placement, closing, modal runs,
 * shortcuts, dropped files, rendering and texts that do not fit. The tests on the UiTest fixture
 * register handlers that write into local variables, cause an event through a form call or a
 * simulated input helper, then compare the locals. Window changes and queued calls can arrive
 * late, so processEvents or waitFor lets the event queue run before results that depend on it are
 * read.
 */
#include "platform/ui/buttons/Button.h"
#include "platform/ui/buttons/CheckBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/timers/FormTimer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/editing/SpinEdit.h"
#include "platform/ui/Widget.h"

#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace platform::ui;

using FormTest = UiTest;

// TEST instead of TEST_F keeps the UiTest fixture out, so the constructor runs with no application
// set up.
TEST(FormWithoutApplicationTest, IsRefusedWithAClearError)
{
    EXPECT_THROW(Form("No application"), std::logic_error);
}

TEST_F(FormTest, CaptionSizeShowHideAndResize)
{
    Form form("First");
    EXPECT_EQ(form.caption(), "First");
    form.setCaption("Tarnock: Hotkeys");
    EXPECT_EQ(form.caption(), "Tarnock: Hotkeys");
    std::vector<std::pair<int, int>> sizes;
    form.onResize([&](int w, int h) { sizes.emplace_back(w, h); });
    form.setClientSize(300, 200);
    form.show();
    app().processEvents();
    EXPECT_EQ(form.clientWidth(), 300);
    EXPECT_EQ(form.clientHeight(), 200);
    // The number of resize reports is left open; just the last one must carry the final size.
    // ASSERT stops the test here because back() on an empty vector is undefined.
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), std::make_pair(300, 200));
    EXPECT_TRUE(form.visible());
    form.hide();
    EXPECT_FALSE(form.visible());
}

struct FormMiddle {
    int x;
    int y;
};

// The middle of a rectangle on the screen.
FormMiddle middleOfRect(const Rect& r)
{
    // Integer division drops a half pixel: edges 300 and 901 give 600. Two middles are therefore
    // compared with a tolerance.
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(FormTest, ADialogOrToolWindowNobodyPlacedShowsOverTheWindowThePersonWorksIn)
{
    Form main("Main");
    main.setClientSize(600, 400);
    main.moveTo(300, 200);
    main.show();
    main.activate();
    // Placement is judged against the window in use, so main has to be active before its middle is
    // taken and another form is shown.
    ASSERT_TRUE(waitFor([&] { return main.active(); }));
    const FormMiddle mainMiddle = middleOfRect(main.frameRect());
    const struct {
        const char* name;
        Form::Border border;
        bool placedByTheProgram;
        bool overTheMainWindow;
    } kCases[] = {{"a dialog", Form::Border::Dialog, false, true},
                  {"a tool window", Form::Border::ToolWindow, false, true},
                  {"a dialog moved by the program", Form::Border::Dialog, true, false},
                  {"a main window", Form::Border::Sizeable, false, false}};
    for (const auto& c : kCases) {
        Form shown(c.name, c.border);
        shown.setClientSize(200, 100);
        if (c.placedByTheProgram)
            shown.moveTo(20, 30);
        shown.show();
        ASSERT_TRUE(waitFor([&] { return shown.visible(); })) << c.name;
        const FormMiddle middle = middleOfRect(shown.frameRect());
        // Two pixels of slack on each axis: with main centred at 600, a middle of 602 still counts
        // as over it and 603 does not.
        const bool over = std::abs(middle.x - mainMiddle.x) <= 2 && std::abs(middle.y - mainMiddle.y) <= 2;
        EXPECT_EQ(c.overTheMainWindow, over) << c.name << " shows centred at " << middle.x << ", " << middle.y;
        if (c.placedByTheProgram) {
            EXPECT_EQ(20, shown.frameRect().left) << c.name;
        }
        // Shown again, it stays where it was.
        shown.hide();
        // Moved while hidden, so a dialog that was centred on its first show would fail here if
        // the second show centred it again.
        shown.moveTo(40, 50);
        shown.show();
        EXPECT_EQ(40, shown.frameRect().left) << c.name;
        // The form just shown may have taken the activation; the next case needs main to hold it
        // again.
        main.activate();
        ASSERT_TRUE(waitFor([&] { return main.active(); }));
    }
}

TEST_F(FormTest, CloseAsksTheHandler)
{
    Form form("Closing");
    bool allow = false;
    int asked = 0;
    form.onClose([&] {
        ++asked;
        return allow;
    });
    form.show();
    // The handler's answer is what close() returns: false leaves the form on the screen, true
    // hides it.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.visible());
    allow = true;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(asked, 2);
}

TEST_F(FormTest, ActivationReachesTheHandler)
{
    Form form("Active");
    int activations = 0;
    form.onActivate([&] { ++activations; });
    form.show();
    form.activate();
    app().processEvents();
    EXPECT_GE(activations, 1);
}

TEST_F(FormTest, DeactivationReachesItsHandler)
{
    Form form("Active");
    int deactivations = 0;
    form.onDeactivate([&] { ++deactivations; });
    form.show();
    Button button(form, "OK");
    EXPECT_EQ(deactivations, 0);
    switchAway(button);
    EXPECT_EQ(deactivations, 1);
}

TEST_F(FormTest, ModalRunEndsWithTheResultAndTimersTick)
{
    Form form("Modal", Form::Border::Dialog);
    FormTimer timer(5);
    int ticks = 0;
    timer.onTick([&] {
        if (++ticks == 3) {
            // Stopping the timer before endModal(7) rules out a fourth tick. Ticks one and two
            // just count; the third ends the run, so runModal returns 7 with ticks at 3.
            timer.setEnabled(false);
            form.endModal(7);
        }
    });
    EXPECT_FALSE(timer.enabled());
    timer.setEnabled(true);
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 5);
    EXPECT_EQ(form.runModal(), 7);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(form.visible());

    // Closing the window ends the modal run with 0.
    FormTimer closer(1);
    closer.onTick([&] {
        closer.setEnabled(false);
        form.close();
    });
    // Started before runModal, which does not return until the run ends; the tick therefore closes
    // the form from inside the modal loop.
    closer.setEnabled(true);
    EXPECT_EQ(form.runModal(), 0);
}

TEST_F(FormTest, ShortcutsAndTheWheelGoToTheirWindowFirst)
{
    Form form("Keys");
    Form other("Other");
    Button button(form, "&Play");
    Button elsewhere(other, "x");
    int saves = 0, opens = 0, clicks = 0;
    std::vector<int> wheel;
    button.onClick([&] { ++clicks; });
    form.addShortcut("Alt+K", [&] { ++saves; });
    form.addShortcut("Alt+O", [&] { ++opens; });
    form.onWheel([&](int delta) { wheel.push_back(delta); });
    form.show();
    other.show();
    EXPECT_EQ(form.shortcuts(), (std::vector<std::string>{"Alt+K", "Alt+O"}));
    // Two presses of Alt+K on the form give saves 2. The press in the other window is not counted,
    // Alt+X is registered nowhere, and none of these keys is the P marked in the button's caption,
    // so clicks stays 0.
    pressKeys(button, "Alt+K");
    pressKeys(button, "Alt+K");
    pressKeys(button, "Alt+O");
    pressKeys(elsewhere, "Alt+K"); // another window's key
    pressKeys(button, "Alt+X");
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(clicks, 0);
    turnWheel(button, -120);
    turnWheel(elsewhere, 120);
    EXPECT_EQ(wheel, std::vector<int>{-120});
}

TEST_F(FormTest, DroppedFilesReachTheWindowFromAnyOfItsControls)
{
    Form window("Drops");
    ImageView view(window);
    std::vector<std::vector<std::filesystem::path>> heard;
    // Without a handler the window takes nothing.
    EXPECT_FALSE(dropFiles(view, {"/tmp/a.pmr"}));
    window.onFilesDropped([&](const std::vector<std::filesystem::path>& files) { heard.push_back(files); });
    EXPECT_TRUE(dropFiles(view, {"/tmp/a.pmr", "/tmp/b c.pmr"}));
    EXPECT_TRUE(dropFiles(window, {"/tmp/d.pmr"}));
    // Text is not a file.
    EXPECT_FALSE(dropText(view, "/tmp/e.pmr"));
    // The handler runs once the drop is over.
    EXPECT_TRUE(heard.empty());
    app().processEvents();
    // A drop makes one handler call with its files kept together: two files, then one.
    EXPECT_EQ((std::vector<std::vector<std::filesystem::path>>{{"/tmp/a.pmr", "/tmp/b c.pmr"}, {"/tmp/d.pmr"}}),
              heard);
}

TEST_F(FormTest, RenderShowsTheClientArea)
{
    Form form("Render");
    form.setClientSize(120, 90);
    ImageView view(form);
    Image red(60, 40);
    red.fill(Color{255, 0, 0});
    view.setImage(red);
    view.setBounds(0, 0, 60, 40);
    form.show();
    app().processEvents();
    const Image shot = form.render();
    ASSERT_GE(shot.width(), 120);
    ASSERT_GE(shot.height(), 90);
    EXPECT_EQ(shot.pixel(5, 5), (Color{255, 0, 0}));
    // The last pixel of the 60 by 40 view, so an image drawn one pixel short fails here; (100, 80)
    // lies outside the view.
    EXPECT_EQ(shot.pixel(59, 39), (Color{255, 0, 0}));
    EXPECT_NE(shot.pixel(100, 80), (Color{255, 0, 0}));
}

TEST_F(FormTest, UnreadableTextsNameWhatDoesNotFit)
{
    Form form("Texts", Form::Border::Dialog);
    form.setClientSize(400, 200);
    Label roomy(form, "Delay");
    roomy.setBounds(8, 8, 200, 20);
    Label cramped(form, "Frame Delay (1/100th second)");
    cramped.setBounds(8, 32, 40, 20);
    // This label has no buddy, so its "&" is drawn as a character and reported although the width
    // is ample. "&Height" below gets a buddy, which turns its "&" into a key mark.
    Label marker(form, "&Width");
    marker.setBounds(8, 56, 120, 20);
    Label taken(form, "&Height");
    taken.setBounds(8, 80, 120, 20);
    SpinEdit height(form, 0, 100, 5);
    height.setBounds(140, 80, 60, 24);
    taken.setBuddy(height);
    Button wide(form, "OK");
    wide.setBounds(220, 8, 75, 26);
    Button narrow(form, "Cancel the whole thing");
    narrow.setBounds(220, 40, 40, 26);
    CheckBox check(form, "Merge identical frames");
    check.setBounds(220, 72, 30, 20);
    Label hidden(form, "a long text in a hidden label");
    hidden.setBounds(8, 104, 10, 20);
    hidden.setVisible(false);

    const std::vector<std::string> found = form.unreadableTexts();
    // Counts the report lines that begin with the text in quotes; find() == 0 means at the very
    // start, so a text quoted later in a line does not count.
    const auto mentions = [&](const std::string& text) {
        return std::count_if(found.begin(), found.end(),
                             [&](const std::string& line) { return line.find("\"" + text + "\"") == 0; });
    };
    EXPECT_EQ(mentions("Frame Delay (1/100th second)"), 1);
    EXPECT_EQ(mentions("&Width"), 1); // the literal "&"
    EXPECT_EQ(mentions("Cancel the whole thing"), 1);
    EXPECT_EQ(mentions("Merge identical frames"), 1);
    // The total shows that nothing else was reported: not the two roomy texts, not the label with
    // a buddy, and not the hidden label, though it is just 10 wide.
    EXPECT_EQ(found.size(), 4u) << ::testing::PrintToString(found);
}

TEST_F(FormTest, MovedItKeepsItsSizeAndReadsThePointItWasMovedTo)
{
    Form form("Moved");
    form.setClientSize(300, 200);
    form.show();
    app().processEvents();
    form.moveTo(140, 90);
    // The move may take effect after moveTo returns, hence the wait. left() and top() must give
    // back the same point, with no offset for the window's frame.
    EXPECT_TRUE(waitFor([&] { return form.left() == 140 && form.top() == 90; }));
    EXPECT_EQ(300, form.clientWidth());
    EXPECT_EQ(200, form.clientHeight());
}

} // namespace
