/*
 * Drives the main window and its secondary windows through simulated input and checks both the
 * controller's state and what the controls show. Each test builds its own window on the fixture's
 * controller, works the buttons, menus and mouse, and compares the results. File choices are
 * queued beforehand and messages collected, so that a test can go through loading, saving and
 * refusals without a person. The last test also writes pictures of the windows to disk.
 */
#include "tarnock/lite/gui/LiteMainWindow.h"
#include "tarnock/lite/gui/PreviewWindow.h"

#include "tarnock/gui/AboutWindow.h"
#include "tarnock/gui/GifOptionsWindow.h"
#include "tarnock/gui/OptionsWindow.h"
#include "tarnock/gui/ProgressWindow.h"
#include "tarnock/gui/tests/LargestAnimation.h"
#include "tarnock/gui/tests/ReplaceQuestion.h"
#include "tarnock/lite/LiteProject.h"
#include "tarnock/ProjectBudget.h"
#include "tarnock/TOptionsForm.h"
#include "tarnock/tests/MainFormSupport.h"

#include "platform/ui/PngFile.h"
#include "platform/ui/editing/SpinEdit.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"

#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace platform::ui;
using tarnocklite::BuildLiteProject;
using tarnocklite::LiteMainWindow;
using tarnocklite::LiteProject;
using tarnocklite::PreviewWindow;
using tarnocklite::SaveLiteProject;
using tarnocklite::TPoint;

// The folder is declared before the controller that is built on its path, so it exists first and
// goes last. The window is left to each test as a local, which is destroyed before the controller
// it refers to.
class LiteMainWindowTest : public UiTest {
protected:
    TempDir folder;
    tarnocklite::TMainForm controller{folder.path()};

    // Drags the selected stickman's body middle by (dx, dy) in the window.
    void DragBody(LiteMainWindow& window, int slot, int dx, int dy)
    {
        // A copy taken before the press, so the move and the release are measured from where the
        // body middle was, not from where the drag has brought it.
        const TPoint m = controller.Current().Stickmen[slot].BodyMiddle();
        pressMouse(window.editImage(), m.x, m.y);
        moveMouse(window.editImage(), m.x + dx, m.y + dy);
        releaseMouse(window.editImage(), m.x + dx, m.y + dy);
    }
};

// Separators become "-", so that one comparison checks the captions, their order and the grouping
// of a menu.
std::vector<std::string> Captions(const Menu& menu)
{
    std::vector<std::string> captions;
    for (const Menu::Entry& e : menu.entries())
        captions.push_back(e.separator ? "-" : e.caption);
    return captions;
}

void SavePng(const Image& shot, const std::string& name)
{
    // The folder is created when needed, and the size check catches a file that was written with
    // next to nothing in it.
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    savePngFile(shot, folder / name);
    EXPECT_GT(std::filesystem::file_size(folder / name), 1000u);
}

TEST_F(LiteMainWindowTest, MenusControlsAndCaptions)
{
    ScriptedDialogs dialogs;
    LiteMainWindow window(controller);
    window.start();
    Form& form = window.form();
    EXPECT_EQ(form.caption(), "Tarnock");
    EXPECT_EQ(form.clientWidth(), LiteMainWindow::kClientWidth);
    Menu& bar = form.menuBar();
    EXPECT_EQ(Captions(bar), (std::vector<std::string>{"File", "Options", "Help"}));
    // "Options" is a plain command in the bar itself, with no submenu to open.
    EXPECT_EQ(bar.entries()[1].submenu, nullptr);
    EXPECT_EQ(Captions(*bar.submenu("File")),
              (std::vector<std::string>{"New", "Open Animation", "Save Animation", "-", "Load Background",
                                        "Load prop", "-", "Exit"}));
    EXPECT_EQ(Captions(*bar.submenu("Help")), std::vector<std::string>{"About"});
    EXPECT_TRUE(form.shortcuts().empty());
    EXPECT_EQ(Captions(window.frameMenu()), (std::vector<std::string>{"Insert", "Delete"}));
    EXPECT_EQ(window.sizeBar().hint(), "Size");
    EXPECT_EQ(window.sizeBar().minimum(), 0);
    EXPECT_EQ(window.sizeBar().maximum(), 100);
    // The bar starts at kDefaultSize, the position that stands for the base lengths.
    EXPECT_EQ(window.sizeBar().position(), 50);
    EXPECT_EQ(window.editImage().width(), 506);
    EXPECT_EQ(window.editImage().height(), 362);
    // Compares pixels, so it shows that the window displays the controller's drawing and not
    // merely a picture of the same size.
    EXPECT_TRUE(window.editImage().image().samePixels(controller.EditImage()));

    // "Load prop" does nothing; Save with no frame neither.
    bar.submenu("File")->item("Load prop")->trigger();
    bar.submenu("File")->item("Save Animation")->trigger();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.fileRequests.empty());

    // The About box of this build.
    EXPECT_EQ(window.about().version().text(), "Version 1.3");
    EXPECT_EQ(window.about().date().text(), "29 / 1 / 2004");

    // Exit asks nothing.
    bar.submenu("File")->item("Exit")->trigger();
    // Exit runs through the controller's Close link back to the form, which hides without a
    // question.
    EXPECT_FALSE(form.visible());
}

TEST_F(LiteMainWindowTest, PosingResizingAndTheFrameList)
{
    ScriptedDialogs dialogs;
    LiteMainWindow window(controller);
    window.start();
    EXPECT_TRUE(window.form().menuBar().submenu("File")->item("Load Background")->enabled());
    DragBody(window, 0, -50, 10);
    // The body segment starts at the hip. The hip was at (253, 181), the middle of the 506 x 362
    // drawing, and the drag by (-50, 10) brings it to (203, 191).
    EXPECT_EQ(controller.Current().Stickmen[0].Starts[tarnocklite::kBodySegment], (TPoint{203, 191}));
    EXPECT_TRUE(window.editImage().image().samePixels(controller.EditImage()));

    // The bar acts on the selected stickman, slot 0 here. Its 80 is needed further down to tell
    // the two stickmen apart by the bar's position.
    window.sizeBar().moveTo(80);
    EXPECT_EQ(controller.Current().Stickmen[0].Size, 80);
    window.button("Add Figure").click();
    EXPECT_EQ(window.sizeBar().position(), 50); // the new stickman's size
    // 120 is not below 0, so the window passes false to MouseWheel(). The selection goes from slot
    // 1 round to slot 0, and the bar returns from 50 to 80.
    turnWheel(window.editImage(), 120);         // up: the next, wrapping to the first
    EXPECT_EQ(controller.Selected(), 0);
    EXPECT_EQ(window.sizeBar().position(), 80);

    window.button("Next Frame").click();
    window.button("Next Frame").click();
    // With frames stored, the background can no longer be loaded, and refresh() has to show that
    // in the menu.
    EXPECT_FALSE(window.form().menuBar().submenu("File")->item("Load Background")->enabled());
    ASSERT_EQ(window.thumbnails().size(), 2u);
    // Hints count from 1 while indexes count from 0, so index 1 is "Frame2".
    EXPECT_EQ(window.thumbnails()[1]->hint(), "Frame2");
    EXPECT_TRUE(window.thumbnails()[0]->image().samePixels(controller.FrameImages()[0]));
    EXPECT_EQ(window.thumbnails()[1]->left(), controller.ThumbnailRect(1).left);
    EXPECT_FALSE(window.bevel().visible());

    // Clicking a thumbnail makes its frame the edited one, and the bevel, hidden until now, marks
    // it.
    clickMouse(*window.thumbnails()[1], 5, 5);
    EXPECT_EQ(controller.EditedFrame(), 1);
    EXPECT_TRUE(window.bevel().visible());

    // The context click stores frame 0 for the menu, and Insert then acts on that frame, although
    // frame 1 is the one being edited.
    contextClick(*window.thumbnails()[0], 5, 5);
    window.frameMenu().item("Insert")->trigger();
    EXPECT_EQ(controller.FrameCount(), 3);
    ASSERT_EQ(window.thumbnails().size(), 3u);
    EXPECT_EQ(controller.EditedFrame(), 0);

    // Index 2 exists only because of the insertion above; deleting it brings the strip back to two
    // thumbnails.
    contextClick(*window.thumbnails()[2], 5, 5);
    window.frameMenu().item("Delete")->trigger();
    EXPECT_EQ(window.thumbnails().size(), 2u);

    // "Add Figure" left two stickmen in the drawing, so the second Delete removes the last one,
    // and the controls that need a figure go off.
    window.button("Delete").click();
    window.button("Delete").click();
    EXPECT_FALSE(window.button("Delete").enabled());
    EXPECT_FALSE(window.button("Center").enabled());
    EXPECT_FALSE(window.sizeBar().enabled());

    window.form().menuBar().submenu("File")->item("New")->trigger();
    EXPECT_TRUE(window.thumbnails().empty());
    // New brings a stickman back along with the empty frame list, so the figure controls work
    // again.
    EXPECT_TRUE(window.button("Delete").enabled());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(LiteMainWindowTest, OptionsBoxesFollowTheFrameList)
{
    LiteMainWindow window(controller);
    window.start();
    window.form().menuBar().item("Options")->trigger();
    OptionsWindow& options = window.options();
    EXPECT_TRUE(options.form().visible());
    EXPECT_EQ(options.widthEdit().value(), 506);
    EXPECT_EQ(options.heightEdit().value(), 362);
    EXPECT_TRUE(options.widthEdit().enabled());
    // The typed size takes effect on OK: the controller, the edit image and the scrolling area
    // must all follow it.
    options.widthEdit().typeText("400");
    options.heightEdit().typeText("300");
    options.okButton().click();
    EXPECT_FALSE(options.form().visible());
    EXPECT_EQ(controller.AnimationWidth(), 400);
    EXPECT_EQ(window.editImage().width(), 400);
    EXPECT_EQ(window.drawingArea().contentHeight(), 300);

    // One stored frame fixes the animation's size. The main window's refresh() updates the boxes
    // even though the options window is hidden by now.
    window.button("Next Frame").click();
    EXPECT_FALSE(options.widthEdit().enabled());
    EXPECT_FALSE(options.heightEdit().enabled());
}

// What the forms let a person make opens again: a background too large is
// refused at once, Options takes the widest animation up to the height
// whose project still opens and refuses one pixel more, saying why; that
// project, with its background and as many frames as Next Frame takes
// before refusing one more, is saved and opened.
TEST_F(LiteMainWindowTest, TheLargestAnimationTheFormsAcceptIsSavedAndOpensAgain)
{
    ScriptedDialogs dialogs;
    LiteMainWindow window(controller);
    window.start();
    dialogs.files.push_back(FileChoice{WhiteBmp(folder.path(), "photo.bmp", 6000, 5000), 1});
    window.form().menuBar().submenu("File")->item("Load Background")->trigger();
    // Fatal on purpose, since the next check reads the first message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("photo.bmp: An animation with this 6000 x 5000 background could not be "
                                            "opened again once saved: the project would take more than"),
              std::string::npos)
        << dialogs.messages[0].text;
    // The refusal must leave the project as it was, with no background and the default width.
    EXPECT_FALSE(controller.Project().Back.Present);
    EXPECT_EQ(controller.AnimationWidth(), LiteProject::kDefaultWidth);

    // This background is small enough to be accepted and stays in the project, so it counts toward
    // the size that the limits below are measured against.
    dialogs.files.push_back(FileChoice{WhiteBmp(folder.path(), "small.bmp", 300, 200), 1});
    window.form().menuBar().submenu("File")->item("Load Background")->trigger();
    ASSERT_TRUE(controller.Project().Back.Present);

    constexpr int kWidth = TOptionsForm::kMaxSide;
    const int tallest = TallestOpenable(controller, kWidth);
    // The test needs a limit below the largest side the boxes take; otherwise there would be no
    // height one pixel too tall to refuse.
    ASSERT_LT(tallest, TOptionsForm::kMaxSide) << "the boxes' largest size opens again";
    window.form().menuBar().item("Options")->trigger();
    RefuseThenTakeTheTallest(window.options(), dialogs.messages, kWidth, tallest);
    ASSERT_EQ(controller.AnimationHeight(), tallest);

    // Next Frame takes frames until one more could not be opened again.
    constexpr int kMostClicks = 50;
    // Two messages exist by now, one from the background and one from Options. The loop ends when
    // a third appears, or after 50 clicks if none does.
    for (int i = 0; i < kMostClicks && dialogs.messages.size() == 2; ++i)
        window.button("Next Frame").click();
    ASSERT_EQ(dialogs.messages.size(), 3u) << "Next Frame refused at the edge";
    // With 0 as its second argument, rfind can match only at the start, so the result 0 means that
    // the message begins with this text.
    EXPECT_EQ(dialogs.messages.back().text.rfind("An animation with this frame could not be opened again once saved: ", 0),
              0u)
        << dialogs.messages.back().text;
    // Counted after the refusal, so it holds just the frames that were taken and can be compared
    // with the reopened project.
    const int frames = controller.FrameCount();
    ASSERT_GE(frames, 2);

    const std::filesystem::path saved = folder / "largest.tnk";
    dialogs.files.push_back(FileChoice{saved, 1});
    window.form().menuBar().submenu("File")->item("Save Animation")->trigger();
    ASSERT_TRUE(std::filesystem::exists(saved));
    dialogs.files.push_back(FileChoice{saved, 1});
    window.form().menuBar().submenu("File")->item("Open Animation")->trigger();
    // Still three messages: neither saving nor opening the project at its limit may complain.
    EXPECT_EQ(dialogs.messages.size(), 3u) << dialogs.messages.back().text;
    EXPECT_EQ(controller.AnimationWidth(), kWidth);
    EXPECT_EQ(controller.AnimationHeight(), tallest);
    EXPECT_EQ(controller.FrameCount(), frames);
    EXPECT_TRUE(controller.Project().Back.Present);
    EXPECT_EQ(window.thumbnails().size(), static_cast<std::size_t>(frames));
}

TEST_F(LiteMainWindowTest, GifExportThroughTheOptionsAndProgressWindows)
{
    LiteMainWindow window(controller);
    window.start();
    window.button("Next Frame").click();
    DragBody(window, 0, 30, 0);
    window.button("Next Frame").click();
    ScriptedDialogs dialogs;
    bool progressShown = false;
    // A copy of the window's own link, taken before it is replaced; the new one calls it and then
    // looks at the progress window while the export is still running.
    const auto show = controller.links().Progress.Show;
    controller.links().Progress.Show = [&] {
        show();
        progressShown = window.progress().form().visible();
    };
    // Stands in for the modal window, which would wait for a person: it types the shrink value and
    // presses OK at once.
    controller.links().ShowGifOptions = [&](const std::string&) {
        window.gifOptions().shrinkEdit().typeText("2");
        window.gifOptions().okButton().click();
    };
    dialogs.files.push_back(FileChoice{folder / "walk.gif", 2});
    window.form().menuBar().submenu("File")->item("Save Animation")->trigger();
    EXPECT_TRUE(progressShown);
    // Seen open during the export and closed after it, the progress window has gone through both
    // Show and Hide.
    EXPECT_FALSE(window.progress().form().visible());
    EXPECT_GT(std::filesystem::file_size(folder / "walk.gif"), 100u);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Save Animation onto an existing project brings a real question first:
// Escape there (No) keeps the file, Return (Yes) replaces it.
TEST_F(LiteMainWindowTest, SavingOntoAnExistingProjectAsksFirst)
{
    LiteMainWindow window(controller);
    window.start();
    window.button("Next Frame").click();
    window.button("Next Frame").click();
    ScriptedDialogs dialogs;
    setMessageHook({}); // the question comes as a real box
    const std::filesystem::path file = folder / "walk.tnk";
    // A project without changes, unlike the window's with its two frames, so the bytes in the file
    // tell which of the two was kept.
    const LiteProject earlier;
    SaveLiteProject(earlier, file);
    MessageBoxSeen question;
    // Set up before the menu command, because the question appears while trigger() is still
    // running.
    ChooseThenMeetTheReplaceQuestion(FileChoice{file, 1}, MessageBoxAction::EscapeKey, question);
    window.form().menuBar().submenu("File")->item("Save Animation")->trigger();
    ASSERT_TRUE(question.seen);
    EXPECT_EQ(question.visibleButtons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(TempDir::readFile(file), BuildLiteProject(earlier));

    ChooseThenMeetTheReplaceQuestion(FileChoice{file, 1}, MessageBoxAction::ReturnKey, question);
    window.form().menuBar().submenu("File")->item("Save Animation")->trigger();
    ASSERT_TRUE(question.seen);
    EXPECT_EQ(TempDir::readFile(file), BuildLiteProject(controller.Project()));
}

TEST_F(LiteMainWindowTest, PreviewPlaysWhileActive)
{
    ScriptedDialogs dialogs;
    LiteMainWindow window(controller);
    window.start();
    // Without frames, PreviewButtonClick() returns false, so open() stops after the message and
    // the window stays closed.
    window.button("Preview").click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{tarnocklite::kNoFramesToPreview});
    PreviewWindow& preview = window.preview();
    EXPECT_FALSE(preview.form().visible());

    window.button("Next Frame").click();
    DragBody(window, 0, 40, 0);
    window.button("Next Frame").click();
    window.button("Preview").click();
    EXPECT_TRUE(preview.form().visible());
    EXPECT_EQ(preview.form().caption(), "Preview");
    // The 32 and 27 are the room around the picture, which gives a client area of 538 x 389 for
    // the 506 x 362 animation.
    EXPECT_EQ(preview.form().clientWidth(), 506 + 32);
    EXPECT_EQ(preview.form().clientHeight(), 362 + 27);
    EXPECT_EQ(preview.speedBar().minimum(), 10);
    EXPECT_EQ(preview.speedBar().maximum(), 300);
    EXPECT_EQ(preview.speedBar().position(), 100);
    EXPECT_EQ(preview.speedBar().height(), 362);
    EXPECT_TRUE(preview.image().visible());
    EXPECT_TRUE(preview.timer().enabled());
    // The interval starts at 50 although the bar stands at 100: the bar's position takes effect
    // only when it is moved, as the step to 200 shows.
    EXPECT_EQ(preview.timer().interval(), 50);

    preview.speedBar().moveTo(200);
    EXPECT_EQ(preview.timer().interval(), 200);
    EXPECT_EQ(preview.controller().FrameIndex(), 0);
    // Ticks are made by hand instead of waiting for the timer, so each needs the refresh() that
    // the tick handler would do. Two ticks over two frames lead back to index 0.
    preview.controller().Timer1Timer();
    preview.refresh();
    preview.controller().Timer1Timer();
    preview.refresh();
    EXPECT_TRUE(preview.image().image().samePixels(preview.controller().Picture()));
    EXPECT_EQ(preview.controller().FrameIndex(), 0); // after the last frame, the first again

    // Playback must follow activation both ways, and closing must stop it as well.
    switchAway(preview.form());
    EXPECT_FALSE(preview.timer().enabled());
    preview.form().activate();
    EXPECT_TRUE(preview.timer().enabled());
    preview.form().close();
    EXPECT_FALSE(preview.timer().enabled());
}

// The Preview of an animation larger than the screen as a person meets it:
// the window lies inside the screen's work area, its picture scrolls, and
// Escape closes it.
TEST_F(LiteMainWindowTest, ThePreviewFitsTheScreenAndEscapeClosesIt)
{
    ScriptedDialogs dialogs;
    LiteMainWindow window(controller);
    window.start();
    window.form().menuBar().item("Options")->trigger();
    window.options().widthEdit().typeText("1920");
    window.options().heightEdit().typeText("1080");
    window.options().okButton().click();
    ASSERT_EQ(controller.AnimationWidth(), 1920);
    window.button("Next Frame").click();
    window.button("Preview").click();
    PreviewWindow& preview = window.preview();
    ASSERT_TRUE(preview.form().visible());
    // Lets the window system settle the window's place and size before they are measured.
    app().processEvents();
    const Rect frame = preview.form().frameRect();
    // The work area of the screen nearest the window, so the check also holds with several
    // screens.
    const Rect area = Screens::workAreaNearest(Screens::list(), frame);
    ASSERT_GT(area.width(), 0);
    EXPECT_GE(frame.left, area.left);
    EXPECT_GE(frame.top, area.top);
    EXPECT_LE(frame.right, area.right);
    EXPECT_LE(frame.bottom, area.bottom);
    EXPECT_EQ(preview.pictureBox().contentWidth(), 1920) << "the whole picture scrolls";
    EXPECT_EQ(preview.pictureBox().contentHeight(), 1080);
    EXPECT_EQ(preview.speedBar().height(), preview.pictureBox().height());

    preview.form().activate();
    // The key press goes to the active window, so the test waits until the preview is that window.
    ASSERT_TRUE(waitFor([&] { return preview.form().active(); }));
    EXPECT_TRUE(personKeys("Escape"));
    app().processEvents();
    EXPECT_FALSE(preview.form().visible());
    EXPECT_FALSE(preview.timer().enabled());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Pictures of the main and preview windows for a person to look at.
TEST_F(LiteMainWindowTest, RendersTheMainAndPreviewWindowsToPngs)
{
    LiteMainWindow window(controller);
    window.start();
    window.button("Add Figure").click();
    DragBody(window, 1, -120, 30);
    for (int i = 0; i < 4; ++i) {
        // Read again on each pass, because the drag before has moved the point.
        const TPoint hand = controller.Current().Stickmen[0].Ends[1];
        pressMouse(window.editImage(), hand.x, hand.y);
        moveMouse(window.editImage(), hand.x + 10, hand.y - 15);
        // The release position is not forwarded, so letting go at (0, 0) leaves the pose where the
        // move put it: 10 to the right and 15 up.
        releaseMouse(window.editImage(), 0, 0);
        window.button("Next Frame").click();
    }
    app().processEvents();
    const Image shot = window.form().render();
    // At least the client size, since the rendered form may include more than its client area.
    ASSERT_GE(shot.width(), LiteMainWindow::kClientWidth);
    ASSERT_GE(shot.height(), LiteMainWindow::kClientHeight);
    SavePng(shot, "tarnocklite-main.png");

    window.button("Preview").click();
    // One tick by hand moves the preview past its first frame before the picture is taken.
    window.preview().controller().Timer1Timer();
    window.preview().refresh();
    app().processEvents();
    const Image preview = window.preview().form().render();
    ASSERT_GE(preview.width(), 506 + 32);
    SavePng(preview, "tarnocklite-preview.png");
}

} // namespace
