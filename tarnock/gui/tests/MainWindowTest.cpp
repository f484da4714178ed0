/*
 * Exercises the main window as a user would, through menus, shortcuts, mouse and dialogs, and
 * checks the controller, the controls and the files on disk against each other. ScriptedDialogs
 * answers file and message dialogs from queues, which must be filled in the order the code will
 * ask. Some tests remove one of its hooks to meet the real box, and then arrange the answer before
 * the command, because the command does not return while the box is open. Project files are read
 * back with LoadProject to see what was really written. A short test of the progress form closes
 * the set.
 */
#include "tarnock/gui/AboutWindow.h"
#include "tarnock/gui/MainWindow.h"
#include "tarnock/gui/tests/Captions.h"
#include "tarnock/gui/tests/LargestAnimation.h"
#include "tarnock/gui/tests/ReplaceQuestion.h"
#include "tarnock/gui/OptionsWindow.h"
#include "tarnock/gui/ProgressWindow.h"

#include "platform/ui/PngFile.h"
#include "platform/ui/tests/support/MessageBoxAnswer.h"
#include "platform/ui/tests/support/ModalDialogAnswer.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tarnock/Geometry.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/tests/MainFormSupport.h"

#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;

// Each test gets a fresh folder and controller. The window is made in the test itself, so it is
// destroyed before the controller it works on.
class MainWindowTest : public UiTest {
protected:
    TempDir folder;
    TMainForm controller{folder.path()};
};

TEST_F(MainWindowTest, MenuTreeShortcutsAndControls)
{
    ScriptedDialogs dialogs;
    MainWindow window(controller);
    window.start();
    Form& form = window.form();
    EXPECT_EQ(form.caption(), "Tarnock: Hotkeys");
    EXPECT_EQ(form.clientWidth(), MainWindow::kClientWidth);

    Menu& bar = form.menuBar();
    EXPECT_EQ(Captions(bar), (std::vector<std::string>{"File", "Options", "Help"}));
    // Options is a plain command in the menu bar and opens its window directly, so it has no
    // submenu.
    EXPECT_EQ(bar.entries()[1].submenu, nullptr);
    ASSERT_NE(bar.submenu("File"), nullptr);
    EXPECT_EQ(Captions(*bar.submenu("File")),
              (std::vector<std::string>{"&New", "Open Animation", "Save Animation", "-", "Load Background",
                                        "Clear Background", "-", "Load Figure Type", "Create Figure Type", "-",
                                        "Exit"}));
    // No background has been loaded yet, so there is nothing to clear.
    EXPECT_FALSE(bar.submenu("File")->item("Clear Background")->enabled());
    EXPECT_EQ(Captions(*bar.submenu("Help")), (std::vector<std::string>{"View ReadMe File", "About"}));
    EXPECT_EQ(form.shortcuts(), (std::vector<std::string>{"Alt+K", "Alt+V", "Alt+M", "Alt+T", "Alt+R", "Alt+O"}));
    // The thumbnails' context menu is separate from the menu bar.
    EXPECT_EQ(Captions(window.frameMenu()), (std::vector<std::string>{"Insert", "Delete"}));

    EXPECT_EQ(window.button("&Play").hint(), "play animation");
    EXPECT_EQ(window.button("&Stop").hint(), "stop animation");
    EXPECT_EQ(window.frameRate().hint(), "frame rate");
    EXPECT_EQ(window.frameRate().position(), 50);
    EXPECT_TRUE(window.repeat().checked());
    EXPECT_EQ(window.figureTypes().items(), std::vector<std::string>{"Stickman"});
    EXPECT_EQ(window.figureTypes().selectedIndex(), 0);
    EXPECT_EQ(window.scaleEdit().value(), 100);
    // Nothing is playing, so the editing buttons are all available; playback disables some of
    // them.
    for (const char* caption : {"&Add Figure", "&Delete", "&Edit", "&Center", "F&lip", "Colour", "&Front", "&Back",
                                "&Next Frame"})
        EXPECT_TRUE(window.button(caption).enabled()) << caption;
    EXPECT_EQ(window.editImage().width(), 506);

    // Alt+K is Save Animation, which needs a stored frame.
    pressKeys(window.button("&Play"), "Alt+K");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{TMainForm::kNeedOneFrame});
    // Alt+O opens the open dialog; cancelled here.
    dialogs.files.push_back(std::nullopt);
    // Sent to a different control than Alt+K above: the shortcuts belong to the form and not to
    // one control.
    pressKeys(window.editImage(), "Alt+O");
    // One request in all, so the refused save stopped before asking for a file name.
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
}

TEST_F(MainWindowTest, PosingStoringAndPlayingThroughTheWindow)
{
    MainWindow window(controller);
    window.start();
    // Figure 0 is the figure a new animation starts with, and its handle 0 is the root, which
    // moves the whole figure when dragged.
    const TFloatPoint root = controller.CurrentFrame()[0].Handles[0];
    pressMouse(window.editImage(), RoundToInt(root.x), RoundToInt(root.y));
    moveMouse(window.editImage(), 100, 120);
    releaseMouse(window.editImage(), 100, 120);
    EXPECT_EQ(controller.CurrentFrame()[0].Handles[0], (TFloatPoint{100, 120}));
    // The control must show the same pixels the controller drew, not merely have been repainted.
    EXPECT_TRUE(window.editImage().image().samePixels(controller.EditImage()));

    // Each click stores the current pose as a frame, which gives two thumbnails.
    window.button("&Next Frame").click();
    window.button("&Next Frame").click();
    ASSERT_EQ(window.thumbnails().size(), 2u);
    EXPECT_EQ(window.thumbnails()[1]->hint(), "Frame2");
    EXPECT_EQ(window.thumbnails()[1]->tag(), 1);
    // The first thumbnail starts at 3 and is 67 wide; after a gap of 3 the second starts at 73.
    EXPECT_EQ(window.thumbnails()[1]->left(), 3 + 67 + 3);
    EXPECT_TRUE(window.thumbnails()[0]->image().samePixels(controller.FrameImages()[0]));
    // The bevel marks the stored frame being edited, and so far none is.
    EXPECT_FALSE(window.bevel().visible());

    clickMouse(*window.thumbnails()[0], 5, 5);
    EXPECT_EQ(controller.EditedFrame(), 0);
    EXPECT_TRUE(window.bevel().visible());
    // The first thumbnail starts at 3, so the bevel around it begins 2 pixels further left.
    EXPECT_EQ(window.bevel().left(), 1);

    // Insert before the second frame from its context menu.
    contextClick(*window.thumbnails()[1], 5, 5);
    // The context click has to come first: it tells the controller which thumbnail was meant, and
    // the menu entry itself carries no index.
    window.frameMenu().item("Insert")->trigger();
    EXPECT_EQ(controller.FrameCount(), 3);
    ASSERT_EQ(window.thumbnails().size(), 3u);
    EXPECT_EQ(window.thumbnails()[2]->hint(), "Frame3");
    // The inserted frame takes index 1 and becomes the edited one, while the old second frame
    // moves on to index 2.
    EXPECT_EQ(controller.EditedFrame(), 1);

    // The scale box and the wheel.
    window.scaleEdit().typeText("");
    window.scaleEdit().typeText("200");
    // The box holds percent and the figure a factor, so 200 becomes 2.0.
    EXPECT_EQ(controller.CurrentFrame()[0].Scale, 2.0f);
    window.button("&Add Figure").click();
    // The added figure is now selected and still has its own scale of 100.
    EXPECT_EQ(window.scaleEdit().value(), 100);
    // 120 is one notch of the wheel. It moves the selection back to figure 0, and the scale box
    // follows to that figure's 200.
    turnWheel(window.editImage(), 120);
    EXPECT_EQ(controller.SelectedFigure(), 0);
    EXPECT_EQ(window.scaleEdit().value(), 200);

    // Playback: the timer runs and the editing controls rest.
    window.frameRate().moveTo(10);
    window.button("&Play").click();
    EXPECT_TRUE(window.playTimer().enabled());
    EXPECT_EQ(window.playTimer().interval(), 10);
    EXPECT_FALSE(window.button("&Next Frame").enabled());
    EXPECT_FALSE(window.button("&Delete").enabled());
    // Repeat can still be switched while the animation plays.
    window.repeat().click();
    EXPECT_FALSE(controller.Repeat());
    window.button("&Stop").click();
    EXPECT_FALSE(window.playTimer().enabled());
    EXPECT_TRUE(window.button("&Next Frame").enabled());
}

TEST_F(MainWindowTest, OptionsWindowResizesTheAnimation)
{
    ScriptedDialogs dialogs;
    MainWindow window(controller);
    window.start();
    window.form().menuBar().item("Options")->trigger();
    OptionsWindow& options = window.options();
    EXPECT_TRUE(options.form().visible());
    EXPECT_EQ(options.form().caption(), "OptionsForm");
    EXPECT_EQ(options.widthEdit().value(), 506);
    // The box was built with 362; the 415 comes from the controller, copied in when the form was
    // activated.
    EXPECT_EQ(options.heightEdit().value(), 415);
    options.widthEdit().typeText("300");
    options.heightEdit().typeText("200");
    options.okButton().click();
    EXPECT_FALSE(options.form().visible());
    EXPECT_EQ(controller.AnimationWidth(), 300);
    // The new size must reach the picture and the scrolling area around it as well as the
    // controller.
    EXPECT_EQ(window.editImage().width(), 300);
    EXPECT_EQ(window.drawingArea().contentHeight(), 200);
}

// A size typed below the smallest and left with Tab shows the smallest, and
// OK makes the animation the size the boxes show.
TEST_F(MainWindowTest, OptionsTypedBelowTheSmallestSizeUseTheSizeShown)
{
    ScriptedDialogs dialogs;
    MainWindow window(controller);
    window.start();
    window.form().menuBar().item("Options")->trigger();
    OptionsWindow& options = window.options();
    // The form must be active before the box can take the keyboard focus.
    ASSERT_TRUE(waitFor([&] { return options.form().active(); }));
    SpinEdit& width = options.widthEdit();
    width.setFocus();
    ASSERT_TRUE(waitFor([&] { return width.hasFocus(); }));
    width.typeText("");
    // Sent as a key, so the box holds 5 until it loses the focus; the correction comes only then.
    typeCharacters(width, "5");
    pressKeys(width, "Tab");
    app().processEvents();
    // Makes sure that Tab really left the width box, without which the next check would prove
    // nothing.
    ASSERT_TRUE(options.heightEdit().hasFocus());
    EXPECT_EQ(width.text(), std::to_string(TOptionsForm::kMinSide));
    // Read before OK, since the animation must get the size that was on show at that moment.
    const int shownWidth = std::stoi(width.text());
    const int shownHeight = std::stoi(options.heightEdit().text());
    options.okButton().click();
    EXPECT_FALSE(options.form().visible());
    EXPECT_EQ(controller.AnimationWidth(), shownWidth);
    EXPECT_EQ(controller.AnimationHeight(), shownHeight);
    EXPECT_EQ(window.editImage().width(), shownWidth);
}

// What the forms let a person make opens again: a background too large is
// refused at once, Options takes the widest animation up to the height
// whose project still opens and refuses one pixel more, saying why; the
// largest accepted project, with its background and its frames, is saved
// and opened.
TEST_F(MainWindowTest, TheLargestAnimationTheFormsAcceptIsSavedAndOpensAgain)
{
    ScriptedDialogs dialogs;
    MainWindow window(controller);
    window.start();
    // The frames, and below them the background, go in before the tallest size is looked for, so
    // the limit found is that of the very project saved at the end.
    constexpr int kFrames = 40;
    for (int i = 0; i < kFrames; ++i)
        window.button("&Next Frame").click();

    // Far larger than can be reopened, so it must be refused when chosen and not later, when
    // saving.
    dialogs.files.push_back(FileChoice{WhiteBmp(folder.path(), "photo.bmp", 6000, 5000), 1});
    pressKeys(window.editImage(), "Alt+V");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("photo.bmp: An animation with this 6000 x 5000 background could not be "
                                            "opened again once saved: the project would take more than"),
              std::string::npos)
        << dialogs.messages[0].text;
    // The refused picture must leave the animation at its default size.
    EXPECT_EQ(controller.AnimationWidth(), TarnockProject::kDefaultWidth);

    dialogs.files.push_back(FileChoice{WhiteBmp(folder.path(), "small.bmp", 300, 200), 1});
    dialogs.answers.push_back(MessageAnswer::Yes); // change all frames
    pressKeys(window.editImage(), "Alt+V");
    // Asserted because the size limit below is meant to include a background.
    ASSERT_TRUE(controller.Project().Back.Present);

    // The tallest animation of the widest the boxes take.
    constexpr int kWidth = TOptionsForm::kMaxSide;
    // Found by halving the range between a size that is accepted and one that is refused until
    // they are neighbours.
    const int tallest = TallestOpenable(controller, kWidth);
    // If even the largest side were accepted there would be no refusal to show. Being below it
    // also means that tallest + 1 can still be typed into the box.
    ASSERT_LT(tallest, TOptionsForm::kMaxSide) << "the boxes' largest size opens again";
    window.form().menuBar().item("Options")->trigger();
    // Queued before both OK clicks, but only the second one asks: the first is refused before any
    // question about the frames.
    dialogs.answers.push_back(MessageAnswer::Yes); // change all frames, once the size is taken
    RefuseThenTakeTheTallest(window.options(), dialogs.messages, kWidth, tallest);
    ASSERT_EQ(controller.AnimationWidth(), kWidth);
    ASSERT_EQ(controller.AnimationHeight(), tallest);

    const std::filesystem::path saved = folder / "largest.tnk";
    // Messages have already come up in this test, so the check below is that saving and opening
    // add none.
    const std::size_t beforeSaving = dialogs.messages.size();
    dialogs.files.push_back(FileChoice{saved, 1});
    pressKeys(window.editImage(), "Alt+K");
    // The project has just been saved, so opening brings no save prompt and needs no answer
    // queued.
    dialogs.files.push_back(FileChoice{saved, 1});
    pressKeys(window.editImage(), "Alt+O");
    EXPECT_EQ(dialogs.messages.size(), beforeSaving) << dialogs.messages.back().text;
    EXPECT_EQ(controller.AnimationWidth(), kWidth);
    EXPECT_EQ(controller.AnimationHeight(), tallest);
    EXPECT_EQ(controller.FrameCount(), kFrames);
    EXPECT_TRUE(controller.Project().Back.Present);
    // One thumbnail per frame shows that the window was rebuilt from the opened project too.
    EXPECT_EQ(window.thumbnails().size(), static_cast<std::size_t>(kFrames));
}

TEST_F(MainWindowTest, CloseAsksToSaveUnsavedWork)
{
    ScriptedDialogs dialogs;
    MainWindow window(controller);
    window.start();
    window.button("&Next Frame").click();
    dialogs.answers.push_back(MessageAnswer::Yes);
    // Yes to saving and then a cancelled file dialog: nothing was saved, so the close must be
    // called off.
    dialogs.files.push_back(std::nullopt);
    EXPECT_FALSE(window.form().close());
    EXPECT_TRUE(window.form().visible());
    // With No the work is given up and the same window closes, this time without a file dialog.
    dialogs.answers.push_back(MessageAnswer::No);
    window.form().menuBar().submenu("File")->item("Exit")->trigger();
    EXPECT_FALSE(window.form().visible());
}

// The save prompt as a person meets it: a real box, left with Escape or
// its close button. Exit, New and Open then stop and the frames stay.
TEST_F(MainWindowTest, EscapingTheSavePromptKeepsTheFrames)
{
    ScriptedDialogs dialogs;
    setMessageHook({}); // the questions come as real boxes
    // The project is saved under a name without extension and lands in other.tnk, the file the
    // Open case chooses.
    SaveProject(TarnockProject(), (folder / "other").string());
    MainWindow window(controller);
    window.start();
    window.button("&Next Frame").click();
    window.button("&Next Frame").click();
    ASSERT_EQ(window.thumbnails().size(), 2u);

    // The commands share one window. That works because each must leave everything as it was, so
    // the next starts from the same two unsaved frames.
    const struct {
        const char* command;
        MessageBoxAction action;
        std::function<void()> run;
    } commands[] = {
        {"Exit", MessageBoxAction::EscapeKey,
         [&] { window.form().menuBar().submenu("File")->item("Exit")->trigger(); }},
        {"closing the window", MessageBoxAction::CloseButton, [&] { EXPECT_FALSE(window.form().close()); }},
        {"New", MessageBoxAction::EscapeKey,
         [&] { window.form().menuBar().submenu("File")->item("&New")->trigger(); }},
        {"Open", MessageBoxAction::CloseButton,
         [&] {
             // Only Open asks for a file, and it does so before the save prompt appears.
             dialogs.files.push_back(FileChoice{folder / "other.tnk", 1});
             pressKeys(window.editImage(), "Alt+O");
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        MessageBoxSeen seen;
        // Arranged before the command, which waits inside the box until it is closed.
        actOnNextMessageBox(c.action, seen);
        c.run();
        ASSERT_TRUE(seen.seen);
        // There is no Cancel button, yet leaving the box without a choice must not count as No.
        EXPECT_EQ(seen.visibleButtons, (std::vector<std::string>{"Yes", "No"}));
        EXPECT_TRUE(window.form().visible());
        EXPECT_EQ(controller.FrameCount(), 2);
        EXPECT_EQ(window.thumbnails().size(), 2u);
        // Still unsaved, so the next command asks again.
        EXPECT_FALSE(controller.Saved());
    }
}

// Save Animation as a person does it: a name typed into the real save
// dialog under a filter. A typed extension of a kind picks that kind; a
// name without one takes the filter's.
TEST_F(MainWindowTest, SaveAnimationWritesTheKindOfTheTypedExtension)
{
    ScriptedDialogs dialogs;
    setFileHook({}); // the save dialog is the real one
    MainWindow window(controller);
    window.start();
    window.button("&Next Frame").click();
    // Stands in for the modal GIF options form: the user presses OK at once.
    controller.links().ShowGifOptions = [&](const std::string&) { window.gifOptions().okButton().click(); };
    // A typed .gif wins over filter 1, the project filter, and a typed .tnk wins over filter 2,
    // the GIF one. Only "three", which has no extension, takes it from the filter and becomes
    // three.gif.
    const struct {
        const char* typed;
        int filterIndex;
        const char* written;
    } cases[] = {{"two.gif", 1, "two.gif"}, {"three", 2, "three.gif"}, {"four.tnk", 2, "four.tnk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " under filter " + std::to_string(c.filterIndex));
        // A new folder for each case, so the listing holds just what this save wrote.
        TempDir out;
        ModalDialogSeen seen;
        typeNameInNextFileDialog((out / c.typed).string(), c.filterIndex, seen);
        pressKeys(window.editImage(), "Alt+K");
        ASSERT_TRUE(seen.seen);
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(out.path()))
            written.push_back(entry.path().filename().string());
        // Comparing the whole listing also catches a second file written under the name as typed.
        EXPECT_EQ(written, std::vector<std::string>{c.written});
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// Saving onto an existing project as a person meets it: the save prompt's
// Yes and Save Animation each bring a real question about the file that
// will be written, whatever extension was typed. Escape there (No) keeps the
// file and the work; Return (Yes) replaces it.
TEST_F(MainWindowTest, EverySaveAsksBeforeReplacingAProject)
{
    ScriptedDialogs dialogs;
    setMessageHook({}); // the questions come as real boxes
    const std::filesystem::path existing = folder / "o1.tnk";
    // Stored without frames, while the window holds two. An empty frame list later proves that the
    // file was left alone.
    SaveProject(TarnockProject(), (folder / "o1").string()); // no frame
    MainWindow window(controller);
    window.start();
    window.button("&Next Frame").click();
    window.button("&Next Frame").click();
    const auto exit = [&] { window.form().menuBar().submenu("File")->item("Exit")->trigger(); };

    MessageBoxSeen prompt;
    MessageBoxSeen question;
    // All three choices lead to o1.tnk: an extension in capitals or of an unknown kind still ends
    // up as the project's own. Only Exit brings the save prompt first, and its Return means Yes.
    const struct {
        const char* command;
        const char* chosen;
        bool savePrompt;
        std::function<void()> run;
    } declined[] = {
        {"Exit", "o1.tnk", true, exit},
        {"Save Animation", "o1.TNK", false, [&] { pressKeys(window.editImage(), "Alt+K"); }},
        {"Save Animation", "o1.abc", false, [&] { pressKeys(window.editImage(), "Alt+K"); }},
    };
    for (const auto& c : declined) {
        SCOPED_TRACE(std::string(c.command) + " onto " + c.chosen);
        // Cleared for each case, as otherwise the prompt seen by Exit would still count in the
        // cases that must not have one.
        prompt = {};
        if (c.savePrompt)
            actOnNextMessageBox(MessageBoxAction::ReturnKey, prompt); // Yes
        // Set up after the save prompt's answer, since the question comes up only when that prompt
        // has been answered and a file chosen.
        ChooseThenMeetTheReplaceQuestion(FileChoice{folder / c.chosen, 1}, MessageBoxAction::EscapeKey, question);
        c.run();
        EXPECT_EQ(prompt.seen, c.savePrompt);
        ASSERT_TRUE(question.seen);
        EXPECT_EQ(question.visibleButtons, (std::vector<std::string>{"Yes", "No"}));
        EXPECT_TRUE(LoadProject(existing).Frames.empty());
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            files.push_back(entry.path().filename().string());
        // No o1.TNK or o1.abc may lie beside the project, so the question was about the file that
        // would really be written.
        EXPECT_EQ(files, std::vector<std::string>{"o1.tnk"});
        EXPECT_TRUE(window.form().visible());
        EXPECT_EQ(window.thumbnails().size(), 2u);
        EXPECT_FALSE(controller.Saved());
    }

    // The last round answers both boxes with Return. The file then holds the two frames, and since
    // the work is saved Exit goes through and the window closes.
    actOnNextMessageBox(MessageBoxAction::ReturnKey, prompt);
    ChooseThenMeetTheReplaceQuestion(FileChoice{folder / "o1.abc", 1}, MessageBoxAction::ReturnKey, question);
    exit();
    ASSERT_TRUE(question.seen);
    EXPECT_EQ(LoadProject(existing).Frames.size(), 2u);
    EXPECT_FALSE(window.form().visible());
}

// Open of the project file that the save prompt has just written over shows
// what the file holds now: the frames saved, not those read before.
TEST_F(MainWindowTest, OpeningTheFileTheSavePromptWroteShowsWhatItHoldsNow)
{
    ScriptedDialogs dialogs;
    const std::filesystem::path o1 = folder / "o1.tnk";
    MainWindow window(controller);
    window.start();
    window.button("&Next Frame").click();
    window.button("&Next Frame").click();
    dialogs.files.push_back(FileChoice{o1, 1});
    pressKeys(window.editImage(), "Alt+K");
    // Fixes the starting point: two frames on disk, so the three expected later can only come from
    // the second save.
    ASSERT_EQ(LoadProject(o1).Frames.size(), 2u);
    window.button("&Next Frame").click();
    ASSERT_FALSE(controller.Saved());

    // The queues are used in the order of the questions. The first file is the one to open and the
    // second the name to save under; the first Yes agrees to save and the second to replace.
    dialogs.files.push_back(FileChoice{o1, 1});           // Open: o1.tnk
    dialogs.answers.push_back(MessageAnswer::Yes);        // save the current project
    dialogs.files.push_back(FileChoice{o1, 1});           // under the same name
    dialogs.answers.push_back(MessageAnswer::Yes);        // replacing it
    pressKeys(window.editImage(), "Alt+O");
    EXPECT_EQ(LoadProject(o1).Frames.size(), 3u);
    // Had the file been read before the prompt wrote it, the window would go back to two frames.
    EXPECT_EQ(controller.FrameCount(), 3);
    EXPECT_EQ(window.thumbnails().size(), 3u);
    EXPECT_TRUE(controller.Saved());
}

TEST_F(MainWindowTest, AboutBoxTexts)
{
    ScriptedDialogs dialogs;
    AboutWindow about;
    EXPECT_EQ(about.form().caption(), "About");
    clickMouse(about.link(), 3, 3);
    // The scripted dialogs record the address, so the click can be checked without starting a
    // browser.
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{AboutWindow::kWebPage});
}

// A picture of the main window for a person to look at.
TEST_F(MainWindowTest, RendersTheMainWindowToAPng)
{
    MainWindow window(controller);
    window.start();
    window.button("&Add Figure").click();
    // Index 1 is the figure just added. It is dragged away by its root so that the two do not
    // cover each other.
    const TFloatPoint root = controller.CurrentFrame()[1].Handles[0];
    pressMouse(window.editImage(), RoundToInt(root.x), RoundToInt(root.y));
    moveMouse(window.editImage(), 150, 250);
    releaseMouse(window.editImage(), 150, 250);
    for (int i = 0; i < 4; ++i) {
        // Read again in each round, because the previous drag moved the handle. Each drag goes 10
        // right and 15 up and is then stored, which makes four different frames.
        const TFloatPoint hand = controller.CurrentFrame()[0].Handles[5];
        pressMouse(window.editImage(), RoundToInt(hand.x), RoundToInt(hand.y));
        moveMouse(window.editImage(), RoundToInt(hand.x) + 10, RoundToInt(hand.y) - 15);
        releaseMouse(window.editImage(), 0, 0);
        window.button("&Next Frame").click();
    }
    app().processEvents();
    const Image shot = window.form().render();
    ASSERT_GE(shot.width(), MainWindow::kClientWidth);
    ASSERT_GE(shot.height(), MainWindow::kClientHeight);
    // Hides the fixture's member of the same name, so the picture goes to the screenshot folder
    // and not to the test's own.
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    savePngFile(shot, folder / "tarnock-main.png");
    // Only guards against an almost empty file; judging the picture is left to a person.
    EXPECT_GT(std::filesystem::file_size(folder / "tarnock-main.png"), 1000u);
}

} // namespace

namespace {

using ProgressWindowTest = UiTest;

TEST_F(ProgressWindowTest, HidingSetsTheBarBackToZero)
{
    ProgressWindow progress;
    EXPECT_EQ(progress.form().caption(), "Saving Animation");
    EXPECT_EQ(progress.form().clientWidth(), 338);
    EXPECT_EQ(progress.form().clientHeight(), 42);
    progress.show();
    EXPECT_TRUE(progress.form().visible());
    // Any position other than 0 would do; without one the final check would pass even if hide()
    // left the bar alone.
    progress.bar().setPosition(60);
    EXPECT_EQ(progress.bar().position(), 60);
    progress.hide();
    EXPECT_FALSE(progress.form().visible());
    EXPECT_EQ(progress.bar().position(), 0);
}

} // namespace
