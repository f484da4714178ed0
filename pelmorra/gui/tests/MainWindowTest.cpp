#include "pelmorra/gui/MainWindow.h"
#include "pelmorra/gui/NumberDialog.h"
#include "pelmorra/gui/PreviewWindow.h"

#include "pelmorra/DibCodec.h"
#include "pelmorra/PelmorraCommands.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <filesystem>

namespace {

using namespace platform::ui;
namespace Cmd = PelmorraCommand;

std::vector<std::string> Captions(const Menu& menu)
{
    std::vector<std::string> captions;
    for (const Menu::Entry& e : menu.entries())
        captions.push_back(e.separator ? "-" : e.caption);
    return captions;
}

class MainWindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        setMessageHook([this](const MessageRequest& r) {
            messages.push_back(r.text);
            return MessageAnswer::Cancel;
        });
        setFileHook([this](const FileRequest&) -> std::optional<FileChoice> {
            if (files.empty())
                return std::nullopt;
            const std::filesystem::path f = files.front();
            files.pop_front();
            return FileChoice{f, 1};
        });
    }
    void TearDown() override
    {
        setMessageHook({});
        setFileHook({});
        UiTest::TearDown();
    }

    // The window over a started controller; New answers with its preset.
    void start(MainWindow& window)
    {
        CMainFrame::Dialogs d;
        d.newDocument = [](int&, int&) { return false; };
        frame.SetDialogs(d);
        ASSERT_TRUE(frame.InitInstance({}));
        window.refresh();
    }

    // A left-button stroke on the view between two image pixels.
    void stroke(MainWindow& window, ImagePoint from, ImagePoint to)
    {
        const ImagePoint a = frame.GetView().WindowFromImage(from);
        const ImagePoint b = frame.GetView().WindowFromImage(to);
        pressMouse(window.view(), a.x, a.y);
        moveMouse(window.view(), b.x, b.y);
        releaseMouse(window.view(), b.x, b.y);
    }

    // An L of two strokes: its upright runs down x = 10 from y = 10 to 30,
    // its foot along y = 30 to x = 25.
    void drawAnL(MainWindow& window)
    {
        stroke(window, {10, 10}, {10, 30});
        stroke(window, {10, 30}, {25, 30});
    }

    // A window over a started controller with an L drawn, as the view
    // shows it then, for the undo tests.
    Image startWithAnL(MainWindow& window)
    {
        start(window);
        drawAnL(window);
        return window.view().image();
    }

    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    CMainFrame frame{dir.path() / "README.md"};
    std::vector<std::string> messages;
    std::deque<std::filesystem::path> files;
};

TEST_F(MainWindowTest, MenusBarsAndTheirTexts)
{
    MainWindow window(frame, dir.path());
    start(window);
    Form& form = window.form();
    EXPECT_EQ(form.caption(), "Untitled - pelmorra");
    Menu& bar = form.menuBar();
    EXPECT_EQ(Captions(bar), (std::vector<std::string>{"&File", "&Edit", "&Frames", "&View", "&Help"}));
    EXPECT_EQ(Captions(*bar.submenu("&File")),
              (std::vector<std::string>{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "-",
                                        "Import", "Export", "-", "Recently Opened Files", "-", "&Exit"}));
    EXPECT_EQ(Captions(*bar.submenu("&Frames")),
              (std::vector<std::string>{"&Previous Frame\tCtrl+left", "&Next Frame\tCtrl+right", "-",
                                        "&Insert Frame\tCtrl+I", "&Delete Frame\tCtrl+D", "&Clear Frame\tCtrl+L"}));
    EXPECT_EQ(Captions(*bar.submenu("&View")),
              (std::vector<std::string>{"&Top Toolbar", "&Bottom Toolbar", "&Status Bar", "-", "&Zoom...",
                                        "&Time Interval...", "&Preview..."}));
    EXPECT_EQ(Captions(*bar.submenu("&Help")), (std::vector<std::string>{"&About...", "&Contents..."}));
    EXPECT_EQ(form.shortcuts().size(), 18u);

    for (const char* caption : {"Toolbox", "Art", "Play", "範囲指定", "FrameControl", "Screentone Tools"})
        EXPECT_TRUE(window.bar(caption).visible()) << caption;
    EXPECT_EQ(window.button(Cmd::kExportGif).hint(), "Export As GIF");
    EXPECT_EQ(window.button(Cmd::kModeFree).hint(), "自由変形");
    EXPECT_EQ(window.button(Cmd::kScreentone7).hint(), "塗り潰しパターン8");
    EXPECT_EQ(window.button(Cmd::kScreentone0).image().pixel(5, 5), Color::black()) << "tile 0 is solid black";
    EXPECT_EQ(window.button(Cmd::kScreentone7).image().width(), 16);
    EXPECT_EQ(window.button(Cmd::kFirstFrame).hint(), "最初に移動");
    EXPECT_EQ(MainWindow::Prompt(Cmd::kDeleteFrame), "Deletes active frame.\nDelete frame");

    EXPECT_EQ(window.field(Cmd::kZoomField).value(), 2);
    EXPECT_EQ(window.field(Cmd::kWidthField).value(), 2);
    EXPECT_EQ(window.field(Cmd::kWidth2Field).value(), 16);
    EXPECT_EQ(window.field(Cmd::kPreviewFirstField).value(), 1);
    EXPECT_EQ(window.statusMessage(), "Ready");
    EXPECT_EQ(window.frameCounter(), "1/1");
}

TEST_F(MainWindowTest, UpdateHandlersFollowTheControllers)
{
    MainWindow window(frame, dir.path());
    start(window);
    EXPECT_TRUE(window.button(Cmd::kPencil).checked());
    EXPECT_FALSE(window.button(Cmd::kUndo).enabled());
    EXPECT_FALSE(window.menuItem(Cmd::kUndo).enabled());
    EXPECT_FALSE(window.button(Cmd::kPreviousFrame).enabled());

    window.button(Cmd::kFill).click();
    EXPECT_TRUE(window.button(Cmd::kFill).checked());
    EXPECT_FALSE(window.button(Cmd::kPencil).checked());
    window.button(Cmd::kPencil).click();

    stroke(window, {2, 2}, {10, 2});
    EXPECT_TRUE(window.button(Cmd::kUndo).enabled());
    EXPECT_TRUE(window.menuItem(Cmd::kUndo).enabled());

    // Next Frame appends a frame: the counter and Previous follow.
    window.button(Cmd::kNextFrame).click();
    EXPECT_EQ(window.frameCounter(), "2/2");
    EXPECT_TRUE(window.button(Cmd::kPreviousFrame).enabled());

    // The Bottom Toolbar toggle hides the Art bar and unchecks itself.
    EXPECT_TRUE(window.menuItem(Cmd::kViewArtBar).checked());
    window.menuItem(Cmd::kViewArtBar).trigger();
    EXPECT_FALSE(window.bar("Art").visible());
    EXPECT_FALSE(window.menuItem(Cmd::kViewArtBar).checked());

    // Typing in a field reaches the view; the zoom field takes up to 32.
    window.field(Cmd::kZoomField).typeText("32");
    EXPECT_EQ(frame.GetView().GetZoom(), 32);
    window.field(Cmd::kWidthField).typeText("7");
    EXPECT_EQ(frame.GetView().GetButtonWidth(CPelmorraView::Button::Left), 7);

    // An accelerator runs its command.
    pressKeys(window.view(), "Ctrl+Left");
    EXPECT_EQ(window.frameCounter(), "1/2");
}

TEST_F(MainWindowTest, DrawSaveAndReopenThroughTheWindow)
{
    MainWindow window(frame, dir.path());
    start(window);
    stroke(window, {3, 4}, {20, 4});
    const CFrameBitmap& drawn = *frame.GetDocument().GetFrameBitmap(0);
    EXPECT_FALSE(drawn.GetPixel(10, 4));
    EXPECT_TRUE(drawn.GetPixel(10, 40));
    // The view shows it at the zoom.
    const ImagePoint shown = frame.GetView().WindowFromImage({10, 4});
    EXPECT_EQ(window.view().image().pixel(shown.x, shown.y), Color::black());

    files.push_back(dir.path() / "stroke.pmr");
    pressKeys(window.view(), "Ctrl+S");
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "stroke.pmr"));
    EXPECT_EQ(window.form().caption(), "stroke.pmr - pelmorra");

    window.menuItem(Cmd::kFileNew).trigger();
    EXPECT_TRUE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(10, 4));
    EXPECT_EQ(window.form().caption(), "Untitled - pelmorra");

    window.menuItem(Cmd::kRecentFile1).trigger();
    EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(10, 4));
    EXPECT_EQ(window.form().caption(), "stroke.pmr - pelmorra");
    EXPECT_EQ(window.menuItem(Cmd::kRecentFile1).caption(), "&1 stroke.pmr");
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, AFileDroppedOnTheWindowOpens)
{
    MainWindow window(frame, dir.path());
    start(window);
    stroke(window, {3, 4}, {20, 4});
    files.push_back(dir.path() / "dropped.pmr");
    window.menuItem(Cmd::kFileSaveAs).trigger();
    window.menuItem(Cmd::kFileNew).trigger();
    ASSERT_EQ(window.form().caption(), "Untitled - pelmorra");

    // Dropped on the drawing, the file opens once the drop is over; the
    // unchanged new document asks nothing.
    EXPECT_TRUE(dropFiles(window.view(), {dir.path() / "dropped.pmr"}));
    app().processEvents();
    EXPECT_EQ(window.form().caption(), "dropped.pmr - pelmorra");
    EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(10, 4));
    EXPECT_TRUE(messages.empty());

    // A changed document asks first; Cancel (the hook's answer) keeps it.
    window.menuItem(Cmd::kFileNew).trigger();
    stroke(window, {3, 40}, {20, 40});
    EXPECT_TRUE(dropFiles(window.view(), {dir.path() / "dropped.pmr"}));
    app().processEvents();
    EXPECT_EQ(messages, std::vector<std::string>{"Save changes to Untitled?"});
    EXPECT_EQ(window.form().caption(), "Untitled - pelmorra");
}

TEST_F(MainWindowTest, AFileThatCannotBeOpenedAtTheStartLeavesANewDocument)
{
    const std::filesystem::path damaged = dir.path() / "damaged.pmr";
    TempDir::writeFile(damaged, std::string("\x0BPELMOrrA001\x01\x00", 14)); // cut inside its header
    MainWindow window(frame, dir.path());
    CMainFrame::Dialogs d;
    d.newDocument = [](int&, int&) { return false; };
    frame.SetDialogs(d);
    EXPECT_TRUE(frame.InitInstance({damaged.string()}));
    window.refresh();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(damaged.string()), std::string::npos) << messages[0];
    EXPECT_EQ(window.form().caption(), "Untitled - pelmorra");
    EXPECT_EQ(window.frameCounter(), "1/1");
    // The new document takes a drawing like any other.
    stroke(window, {3, 4}, {20, 4});
    EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(10, 4));
}

// The first export of a document named on the command line starts beside
// it, as Save As does, though no file dialog has been shown yet.
TEST_F(MainWindowTest, TheFirstExportOfADocumentFromTheCommandLineStartsBesideIt)
{
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    {
        CPelmorraDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.OnSaveDocument(docs / "walk.pmr");
    }
    MainWindow window(frame, dir.path());
    CMainFrame::Dialogs d;
    d.newDocument = [](int&, int&) { return false; };
    frame.SetDialogs(d);
    ASSERT_TRUE(frame.InitInstance({(docs / "walk.pmr").string()}));
    window.refresh();
    ASSERT_EQ(window.form().caption(), "walk.pmr - pelmorra");

    for (const int id : {Cmd::kExportGif, Cmd::kExportBmp, Cmd::kFileSaveAs}) {
        SCOPED_TRACE(id);
        std::vector<FileRequest> asked;
        setFileHook([&](const FileRequest& r) -> std::optional<FileChoice> {
            asked.push_back(r);
            return std::nullopt;
        });
        window.menuItem(id).trigger();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(fileDialogStartFolder(asked[0]), docs);
    }
    EXPECT_TRUE(messages.empty());
}

// A damaged file opened with Ctrl+O is refused with a message naming the
// file and the fault; the open document stays.
TEST_F(MainWindowTest, ADamagedFileIsRefusedAndTheOpenDocumentStays)
{
    MainWindow window(frame, dir.path());
    start(window);
    for (int k = 0; k < 3; ++k)
        window.menuItem(Cmd::kInsertFrame).trigger();
    ASSERT_EQ(frame.GetDocument().GetFrameCount(), 4u);
    stroke(window, {3, 4}, {20, 4});
    const size_t drawn = frame.GetView().GetCurrentFrame();
    files.push_back(dir.path() / "sound.pmr");
    pressKeys(window.view(), "Ctrl+S");
    const std::string sound = TempDir::readFile(dir.path() / "sound.pmr");
    ASSERT_GT(sound.size(), 18u);

    const struct {
        const char* name;
        size_t at;
        std::string bytes;
        const char* fault;
    } damages[] = {
        {"width and height set to 1024", 14, std::string("\x00\x04\x00\x04", 4), "1024 x 1024"},
        {"four frames counted as 65535", 12, std::string("\xFF\xFF", 2), "the file ends before frame 5 of 65535"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        messages.clear();
        std::string bytes = sound;
        bytes.replace(d.at, d.bytes.size(), d.bytes);
        const std::filesystem::path damaged = dir.path() / "damaged.pmr";
        TempDir::writeFile(damaged, bytes);

        files.push_back(damaged);
        pressKeys(window.view(), "Ctrl+O");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(damaged.string()), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(d.fault), std::string::npos) << messages[0];
        EXPECT_EQ(window.form().caption(), "sound.pmr - pelmorra");
        EXPECT_EQ(frame.GetDocument().GetSize(), (FrameSize{160, 120}));
        EXPECT_EQ(frame.GetDocument().GetFrameCount(), 4u);
        EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(drawn)->GetPixel(10, 4));
    }
}

TEST_F(MainWindowTest, PointingAtAControlShowsItsStatusText)
{
    MainWindow window(frame, dir.path());
    start(window);
    const struct {
        Widget& control;
        const char* shown;
    } cases[] = {
        {window.button(Cmd::kExportGif), "Exports active document as an animated GIF."},
        {window.button(Cmd::kModeRotate), "回転"},
        {window.field(Cmd::kDelayField), "Adjusts the active frame's time delay."},
        {window.field(Cmd::kZoomField), "Zooms image to selected amount."},
        // Without a prompt the idle text stays.
        {window.button(Cmd::kNeighbourMerge), "Ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        enterWidget(c.control);
        EXPECT_EQ(window.statusMessage(), c.shown);
        leaveWidget(c.control);
        EXPECT_EQ(window.statusMessage(), "Ready");
    }
}

TEST_F(MainWindowTest, AHighlightedMenuItemShowsItsStatusTextUntilTheMenuCloses)
{
    MainWindow window(frame, dir.path());
    start(window);
    window.form().show();
    Menu& view = *window.form().menuBar().submenu("&View");
    view.popup(10, 10);
    ASSERT_TRUE(waitFor([&] { return view.showing(); }));
    window.menuItem(Cmd::kZoomDialog).highlight();
    EXPECT_EQ(window.statusMessage(), "Zooms the picture.");
    window.menuItem(Cmd::kViewArtBar).highlight();
    EXPECT_EQ(window.statusMessage(), "Shows or hides the bottom toolbar.");
    // Without a prompt of its own the idle text shows.
    window.menuItem(Cmd::kViewToolbar).highlight();
    EXPECT_EQ(window.statusMessage(), "Ready");
    window.menuItem(Cmd::kTimeInterval).highlight();
    // Choosing an item closes the menu.
    window.menuItem(Cmd::kViewArtBar).trigger();
    EXPECT_EQ(window.statusMessage(), "Ready");
}

TEST_F(MainWindowTest, TheFieldsUseATwelvePixelFontAndStandRight)
{
    MainWindow window(frame, dir.path());
    for (const int id : {Cmd::kDelayField, Cmd::kZoomField, Cmd::kWidthField, Cmd::kWidth2Field,
                         Cmd::kPreviewFirstField, Cmd::kPreviewLastField}) {
        EXPECT_EQ(window.field(id).fontPixelSize(), MainWindow::kFieldFontHeight) << id;
        EXPECT_TRUE(window.field(id).isRightAligned()) << id;
    }
}

TEST_F(MainWindowTest, F6AndShiftF6MoveTheFocusBetweenThePanes)
{
    MainWindow window(frame, dir.path());
    start(window);
    window.form().show();
    window.form().activate();
    app().processEvents();
    window.view().setFocus();
    ASSERT_TRUE(window.view().hasFocus());
    // The drawing, then the bars in their order: a bar's first usable
    // control takes the focus (New is always usable; Cut is not until
    // something is selected, Select is).
    // The Play bar's Preview is the second button of that command, which
    // button() does not name: that step checks the focus left the others.
    Widget* const forward[] = {&window.button(Cmd::kFileNew), &window.button(Cmd::kSelect),     nullptr,
                               &window.button(Cmd::kModeScale), &window.button(Cmd::kFirstFrame),
                               &window.button(Cmd::kScreentone0), &window.view()};
    for (Widget* expected : forward) {
        pressKeys(window.view(), "F6");
        if (expected) {
            EXPECT_TRUE(expected->hasFocus());
        } else {
            EXPECT_FALSE(window.view().hasFocus() || window.button(Cmd::kSelect).hasFocus() ||
                         window.button(Cmd::kPreview).hasFocus());
        }
    }
    pressKeys(window.view(), "Shift+F6");
    EXPECT_TRUE(window.button(Cmd::kScreentone0).hasFocus());
    pressKeys(window.view(), "Shift+F6");
    EXPECT_TRUE(window.button(Cmd::kFirstFrame).hasFocus());
    // A hidden bar is passed over.
    window.menuItem(Cmd::kViewArtBar).trigger();
    window.view().setFocus();
    pressKeys(window.view(), "F6");
    pressKeys(window.view(), "F6");
    EXPECT_FALSE(window.button(Cmd::kSelect).hasFocus());
}

TEST_F(MainWindowTest, TheBarsDockOnEverySideAndComeBackWhereTheyWereAfterARestart)
{
    const char* const captions[] = {"Toolbox", "Art", "Play", "範囲指定", "FrameControl", "Screentone Tools"};
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    {
        MainWindow window(frame, dir.path());
        start(window);
        window.form().show();
        app().processEvents();
        // At first every bar is docked at the top.
        for (const char* caption : captions)
            EXPECT_EQ(DockSide::Top, window.dockLayout().side(window.bar(caption))) << caption;

        const struct {
            DockSide side;
            const char* file;
        } sides[] = {
            {DockSide::Top, "pelmorra-bars-top.png"},
            {DockSide::Bottom, "pelmorra-bars-bottom.png"},
            {DockSide::Left, "pelmorra-bars-left.png"},
            {DockSide::Right, "pelmorra-bars-right.png"},
        };
        for (const auto& s : sides) {
            SCOPED_TRACE(s.file);
            for (const char* caption : captions)
                ASSERT_TRUE(window.dockLayout().dock(window.bar(caption), s.side));
            app().processEvents();
            const Widget& view = window.viewBox();
            for (const char* caption : captions) {
                const DockPane& bar = window.bar(caption);
                const bool beside = s.side == DockSide::Top      ? bar.top() + bar.height() <= view.top()
                    : s.side == DockSide::Bottom                   ? bar.top() >= view.top() + view.height()
                    : s.side == DockSide::Left                     ? bar.left() + bar.width() <= view.left()
                                                                   : bar.left() >= view.left() + view.width();
                EXPECT_TRUE(beside) << caption;
            }
            // At the left and right the controls stand in a column.
            const bool column = s.side == DockSide::Left || s.side == DockSide::Right;
            EXPECT_EQ(column, window.button(Cmd::kFileOpen).top() > window.button(Cmd::kFileNew).top());
            EXPECT_EQ(!column, window.button(Cmd::kFileOpen).left() > window.button(Cmd::kFileNew).left());
            savePngFile(window.form().render(), folder / s.file);
            EXPECT_TRUE(std::filesystem::exists(folder / s.file));
        }

        // Where the bars are left when the program ends.
        window.dockLayout().dock(window.bar("Toolbox"), DockSide::Left);
        window.dockLayout().dock(window.bar("Art"), DockSide::Right);
        window.dockLayout().dock(window.bar("Play"), DockSide::Bottom);
        window.dockLayout().dock(window.bar("範囲指定"), DockSide::Top);
        window.dockLayout().dock(window.bar("FrameControl"), DockSide::Bottom);
        window.dockLayout().dock(window.bar("Screentone Tools"), DockSide::Left);
        window.menuItem(Cmd::kViewArtBar).trigger(); // hidden
    }

    // The next run finds them there, the Art bar still hidden.
    CMainFrame next(dir.path() / "README.md");
    MainWindow window(next, dir.path());
    const std::pair<const char*, DockSide> expected[] = {
        {"Toolbox", DockSide::Left},        {"Art", DockSide::Right},           {"Play", DockSide::Bottom},
        {"範囲指定", DockSide::Top},        {"FrameControl", DockSide::Bottom}, {"Screentone Tools", DockSide::Left},
    };
    for (const auto& [caption, side] : expected)
        EXPECT_EQ(side, window.dockLayout().side(window.bar(caption))) << caption;
    EXPECT_FALSE(window.dockLayout().paneShown(window.bar("Art")));
    EXPECT_FALSE(next.IsBarVisible(Cmd::kViewArtBar));
    window.refresh();
    EXPECT_FALSE(window.menuItem(Cmd::kViewArtBar).checked());
    EXPECT_TRUE(window.bar("Toolbox").visible());
    // Play went to the bottom before FrameControl: they share that row in
    // that order.
    EXPECT_EQ(window.bar("Play").top(), window.bar("FrameControl").top());
    EXPECT_LT(window.bar("Play").left(), window.bar("FrameControl").left());
}

TEST_F(MainWindowTest, NumberDialogsCheckTheirRanges)
{
    NumberDialog zoom("Zoom Image", "", {{"&Zoom :", 1, 10, 2}});
    zoom.field(0).typeText("11");
    EXPECT_FALSE(zoom.accept());
    EXPECT_EQ(messages, std::vector<std::string>{"Please enter an integer between 1 and 10."});
    zoom.field(0).typeText("10");
    EXPECT_TRUE(zoom.accept());
    EXPECT_EQ(zoom.values(), std::vector<int>{10});

    NumberDialog size("New", "Dimensions", {{"&Width", 8, 1024, 160}, {"&Height", 8, 1024, 120}});
    EXPECT_EQ(size.values(), (std::vector<int>{160, 120}));
    size.field(1).typeText("7");
    EXPECT_FALSE(size.accept());
    EXPECT_EQ(messages.back(), "Please enter an integer between 8 and 1024.");
    size.field(1).typeText("");
    EXPECT_FALSE(size.accept());
}

// Escape in a number dialog leaves it as Cancel does, whichever field has
// the keyboard focus.
TEST_F(MainWindowTest, EscapeCancelsANumberDialog)
{
    for (const int field : {0, 1}) {
        SCOPED_TRACE(field);
        const auto dialog = MainWindow::newDialog(160, 120);
        bool closedByEscape = false;
        GuiThread::post([&] {
            dialog->field(static_cast<size_t>(field)).typeText("64");
            pressKeys(dialog->field(static_cast<size_t>(field)), "Escape");
            closedByEscape = !dialog->form().visible();
            if (!closedByEscape)
                dialog->form().endModal(1); // as OK would, so that the test goes on
        });
        EXPECT_EQ(dialog->ask(), std::nullopt);
        EXPECT_TRUE(closedByEscape);
    }
}

// New, Zoom and Time Interval as a person meets them: Escape pressed where
// the keyboard focus is closes each dialog and changes nothing.
TEST_F(MainWindowTest, EscapeCancelsTheNewZoomAndTimeIntervalDialogs)
{
    MainWindow window(frame, dir.path()); // with its real dialogs
    window.form().show();
    app().processEvents();
    KeysInModalWindow atStart;
    pressKeysInNextModalWindow(&window.form(), {"Escape"}, atStart);
    ASSERT_TRUE(frame.InitInstance({})); // asks for the new document's size
    EXPECT_TRUE(atStart.delivered);
    EXPECT_FALSE(atStart.leftOpen);
    const FrameSize preset{CPelmorraDoc::kDefaultWidth, CPelmorraDoc::kDefaultHeight};
    EXPECT_EQ(frame.GetDocument().GetSize(), preset);
    const int zoom = frame.GetView().GetZoom();
    const int delay = frame.GetDocument().GetDefaultDelay();
    frame.GetDocument().SetModifiedFlag(false);

    for (const int id : {Cmd::kZoomDialog, Cmd::kTimeInterval, Cmd::kFileNew}) {
        SCOPED_TRACE(id);
        KeysInModalWindow escape;
        pressKeysInNextModalWindow(&window.form(), {"Escape"}, escape);
        window.menuItem(id).trigger();
        EXPECT_TRUE(escape.delivered) << "the dialog has the keyboard focus";
        EXPECT_FALSE(escape.leftOpen) << "Escape closes the dialog";
        EXPECT_EQ(frame.GetView().GetZoom(), zoom);
        EXPECT_EQ(frame.GetDocument().GetDefaultDelay(), delay);
        EXPECT_EQ(frame.GetDocument().GetSize(), preset);
        EXPECT_FALSE(frame.GetDocument().IsModified());
    }
}

// New, Zoom and Time Interval as a person meets them: each opens with the
// keyboard focus in its first box, digits typed at once replace its number,
// and Return presses OK.
TEST_F(MainWindowTest, NumberDialogsTakeTypedDigitsAndReturn)
{
    MainWindow window(frame, dir.path()); // with its real dialogs
    window.form().show();
    app().processEvents();
    KeysInModalWindow atStart;
    pressKeysInNextModalWindow(&window.form(), {"6", "4", "Tab", "4", "8", "Return"}, atStart);
    ASSERT_TRUE(frame.InitInstance({})); // asks for the new document's size
    EXPECT_TRUE(atStart.delivered);
    EXPECT_FALSE(atStart.leftOpen) << "Return presses OK";
    EXPECT_EQ(frame.GetDocument().GetSize(), (FrameSize{64, 48}));

    const struct {
        int id;
        std::vector<std::string> keys;
        std::function<int()> result;
        int expected;
    } dialogs[] = {
        {Cmd::kZoomDialog, {"5", "Return"}, [&] { return frame.GetView().GetZoom(); }, 5},
        {Cmd::kTimeInterval, {"3", "5", "Return"}, [&] { return frame.GetDocument().GetDefaultDelay(); }, 35},
        {Cmd::kFileNew, {"1", "0", "0", "Tab", "9", "0", "Return"},
         [&] { return frame.GetDocument().GetSize().width * 1000 + frame.GetDocument().GetSize().height; }, 100090},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.id);
        KeysInModalWindow typed;
        pressKeysInNextModalWindow(&window.form(), d.keys, typed);
        frame.GetDocument().SetModifiedFlag(false); // New asks nothing first
        window.menuItem(d.id).trigger();
        EXPECT_TRUE(typed.delivered) << "the dialog has the keyboard focus";
        EXPECT_FALSE(typed.leftOpen) << "Return presses OK";
        EXPECT_EQ(d.result(), d.expected);
    }
    EXPECT_TRUE(messages.empty());
}

// Undo as a person meets it: a drawing selected and cut comes back as it
// was with Ctrl+Z.
TEST_F(MainWindowTest, CtrlZGivesBackADrawingCutFromASelection)
{
    setClipboardBackend(std::make_shared<MemoryClipboard>());
    MainWindow window(frame, dir.path());
    const Image before = startWithAnL(window);
    const ImagePoint upright = frame.GetView().WindowFromImage({10, 20});
    ASSERT_EQ(before.pixel(upright.x, upright.y), Color::black());

    window.button(Cmd::kSelect).click();
    stroke(window, {5, 5}, {30, 35});
    pressKeys(window.view(), "Ctrl+X");
    EXPECT_EQ(window.view().image().pixel(upright.x, upright.y), Color::white()) << "cut";
    pressKeys(window.view(), "Ctrl+Z");
    EXPECT_TRUE(window.view().image().samePixels(before));
    setClipboardBackend(nullptr);
}

// Undo as a person meets it: a drawing selected, moved and left with a
// click outside comes back where it was with Ctrl+Z, also when the hand
// slipped during the click, by window pixels that make one image pixel or
// two at the zoom (a band over white only). A slipped click that lifted
// white and then moves it saves its own undo picture.
TEST_F(MainWindowTest, CtrlZGivesBackADrawingMovedWithASelection)
{
    MainWindow window(frame, dir.path());
    const Image before = startWithAnL(window);
    const ImagePoint upright = frame.GetView().WindowFromImage({10, 20});
    const struct {
        const char* name;
        int slip; // window pixels between the press and the release, each way
    } clicks[] = {{"a still click", 0}, {"a click slipped by two window pixels", 2},
                  {"a click slipped by three window pixels", 3}, {"a click slipped by five window pixels", 5}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.name);
        window.button(Cmd::kSelect).click();
        stroke(window, {5, 5}, {30, 35});
        stroke(window, {15, 20}, {35, 25}); // inside: moves it by (20, 5)
        const ImagePoint outside = frame.GetView().WindowFromImage({60, 50});
        pressMouse(window.view(), outside.x, outside.y);
        moveMouse(window.view(), outside.x + click.slip, outside.y + click.slip);
        releaseMouse(window.view(), outside.x + click.slip, outside.y + click.slip);
        ASSERT_EQ(window.shownPixel(upright.x, upright.y), Color::white()) << "moved";
        pressKeys(window.view(), "Ctrl+Z");
        EXPECT_TRUE(window.view().image().samePixels(before));
        pressKeys(window.view(), "Ctrl+Z"); // Redo is not bound: a second Ctrl+Z changes nothing
        EXPECT_TRUE(window.view().image().samePixels(before));
    }

    // White lifted from a blank part, dragged over the drawing, rubs it out;
    // Ctrl+Z gives the drawing back.
    stroke(window, {50, 40}, {70, 60});
    ASSERT_TRUE(frame.GetView().GetSelection().IsFloating());
    stroke(window, {60, 50}, {20, 30}); // its middle onto (20, 30): it covers the upright
    window.button(Cmd::kPencil).click(); // stamps it
    EXPECT_TRUE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(10, 20)) << "rubbed out";
    pressKeys(window.view(), "Ctrl+Z");
    EXPECT_TRUE(window.view().image().samePixels(before));
}

TEST_F(MainWindowTest, ASelectionInTheRotateModeShowsItsDrawingAtOnce)
{
    MainWindow window(frame, dir.path());
    start(window);
    drawAnL(window);
    window.button(Cmd::kSelect).click();
    window.button(Cmd::kModeRotate).click();
    stroke(window, {5, 5}, {30, 35});
    ASSERT_TRUE(frame.GetView().GetSelection().IsFloating());
    ASSERT_TRUE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(10, 20)); // lifted off the frame
    for (const ImagePoint p : {ImagePoint{10, 20}, ImagePoint{20, 30}}) {
        const ImagePoint at = frame.GetView().WindowFromImage(p);
        EXPECT_EQ(window.view().image().pixel(at.x, at.y), Color::black()) << p.x << "," << p.y;
    }
    window.form().show();
    app().processEvents();
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    savePngFile(window.form().render(), folder / "pelmorra-rotate-selection.png");
}

TEST_F(MainWindowTest, CopyAfterARotationPastesTheTurnedDrawing)
{
    auto board = std::make_shared<MemoryClipboard>();
    setClipboardBackend(board);
    MainWindow window(frame, dir.path());
    start(window);
    drawAnL(window);
    window.button(Cmd::kSelect).click();
    window.button(Cmd::kModeRotate).click();
    stroke(window, {5, 5}, {29, 35}); // 24 x 30 about (17, 20)
    stroke(window, {29, 35}, {2, 32}); // the bottom-right corner through a quarter turn
    const FloatingSelection& sel = frame.GetView().GetSelection();
    ASSERT_NEAR(sel.angle(), 1.5708f, 0.01f);
    pressKeys(window.view(), "Ctrl+C");
    ASSERT_TRUE(board->contents.has_value());
    const CFrameBitmap copied = DibCodec::Decode(*board->contents);
    EXPECT_EQ(copied.width(), 30); // turned: as wide as the selection was high
    EXPECT_EQ(copied.height(), 24);

    pressKeys(window.view(), "Ctrl+V");
    ASSERT_TRUE(sel.IsFloating());
    EXPECT_EQ(sel.source(), (ImageRect{0, 0, 30, 24}));
    // The turned L: its upright became a bar along the top, shown at once.
    const ImagePoint bar = frame.GetView().WindowFromImage({15, 5});
    EXPECT_EQ(window.view().image().pixel(bar.x, bar.y), Color::black());
    window.form().show();
    app().processEvents();
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    savePngFile(window.form().render(), folder / "pelmorra-rotated-copy-pasted.png");
    setClipboardBackend(nullptr);
}

// The Zoom box typed below its minimum and left with Tab shows the zoom
// the view took.
TEST_F(MainWindowTest, TheZoomBoxShowsTheZoomTheViewUses)
{
    MainWindow window(frame, dir.path());
    start(window);
    window.form().show();
    window.form().activate();
    ASSERT_TRUE(waitFor([&] { return window.form().active(); }));
    SpinEdit& zoom = window.field(Cmd::kZoomField);
    ASSERT_EQ(zoom.text(), "2");
    zoom.setFocus();
    ASSERT_TRUE(waitFor([&] { return zoom.hasFocus(); }));
    zoom.typeText("");
    typeCharacters(zoom, "0");
    pressKeys(zoom, "Tab");
    app().processEvents();
    EXPECT_FALSE(zoom.hasFocus());
    EXPECT_EQ(frame.GetView().GetZoom(), 1);
    EXPECT_EQ(zoom.text(), "1");
}

// Every zoom the Zoom box takes keeps the window updating on the largest
// document: the counter follows Next Frame, and a stroke shows where it was
// drawn, at the top left and scrolled to the far corner.
TEST_F(MainWindowTest, EveryZoomTheBoxTakesKeepsTheLargestDocumentShown)
{
    MainWindow window(frame, dir.path());
    CMainFrame::Dialogs d;
    d.newDocument = [](int& width, int& height) {
        width = height = CPelmorraDoc::kMaxSize;
        return true;
    };
    frame.SetDialogs(d);
    ASSERT_TRUE(frame.InitInstance({}));
    window.form().show();
    app().processEvents();
    for (const int zoom : {12, 32}) {
        SCOPED_TRACE(zoom);
        window.field(Cmd::kZoomField).typeText(std::to_string(zoom));
        ASSERT_EQ(frame.GetView().GetZoom(), zoom);
        const size_t first = frame.GetView().GetCurrentFrame();
        stroke(window, {3, 4}, {9, 4});
        pressKeys(window.view(), "Ctrl+Right");
        EXPECT_EQ(window.frameCounter(), std::to_string(first + 2) + "/" + std::to_string(first + 2));
        EXPECT_EQ(window.field(Cmd::kZoomField).text(), std::to_string(zoom));
        stroke(window, {4, 8}, {9, 8});
        const ImagePoint drawn = frame.GetView().WindowFromImage({6, 8});
        EXPECT_EQ(window.shownPixel(drawn.x, drawn.y), Color::black());
        EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(first + 1)->GetPixel(6, 8)) << "drawn in the frame shown";
        const ImagePoint before = frame.GetView().WindowFromImage({6, 4});
        EXPECT_NE(window.shownPixel(before.x, before.y), Color::black()) << "the earlier frame's stroke is traced only";

        // Scrolled to the far corner, a stroke there shows there.
        const int last = CPelmorraDoc::kMaxSize - 1;
        window.viewBox().scrollTo(window.viewBox().contentWidth(), window.viewBox().contentHeight());
        app().processEvents();
        stroke(window, {last - 6, last - 1}, {last, last - 1});
        EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(first + 1)->GetPixel(last - 3, last - 1));
        const ImagePoint corner = frame.GetView().WindowFromImage({last - 3, last - 1});
        EXPECT_EQ(window.shownPixel(corner.x, corner.y), Color::black());
        EXPECT_EQ(window.shownPixel(drawn.x, drawn.y), std::nullopt) << "out of sight";
        window.viewBox().scrollTo(0, 0);
        app().processEvents();
        EXPECT_EQ(window.shownPixel(drawn.x, drawn.y), Color::black());
    }
    EXPECT_TRUE(messages.empty());

    // The title and New follow as well: saved, the title names the file;
    // New (not saving again) shows the new document's blank first frame.
    files.push_back(dir.path() / "zoomed.pmr");
    pressKeys(window.view(), "Ctrl+S");
    EXPECT_EQ(window.form().caption(), "zoomed.pmr - pelmorra");
    pressKeys(window.view(), "Ctrl+N");
    EXPECT_EQ(window.frameCounter(), "1/1");
    EXPECT_EQ(window.form().caption(), "Untitled - pelmorra");
    const ImagePoint drawn = frame.GetView().WindowFromImage({6, 8});
    EXPECT_EQ(window.shownPixel(drawn.x, drawn.y), Color::white());
    EXPECT_TRUE(messages.empty());
}

// A failure in a window's handler is shown in a box, and the window goes
// on updating.
TEST_F(MainWindowTest, AFailureIsShownInAMessageBox)
{
    MainWindow window(frame, dir.path());
    start(window);
    Application::reportException(std::make_exception_ptr(std::runtime_error("the picture could not be drawn")));
    EXPECT_EQ(messages, std::vector<std::string>{"the picture could not be drawn"});
    pressKeys(window.view(), "Ctrl+Right");
    EXPECT_EQ(window.frameCounter(), "2/2");
}

// The Preview as a person meets it: at the view's zoom, up to the largest,
// the window lies inside the screen's work area with its Close button, and
// Escape closes it.
TEST_F(MainWindowTest, ThePreviewFitsTheScreenAndEscapeClosesIt)
{
    const std::filesystem::path walk = dir.path() / "walk.pmr";
    {
        CPelmorraDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.OnSaveDocument(walk);
    }
    MainWindow window(frame, dir.path()); // with its real Preview window
    ASSERT_TRUE(frame.InitInstance({walk.string()}));
    window.refresh();
    window.form().show();
    app().processEvents();
    for (const int zoom : {2, 9, 32}) {
        SCOPED_TRACE(zoom);
        window.field(Cmd::kZoomField).typeText(std::to_string(zoom));
        ASSERT_EQ(frame.GetView().GetZoom(), zoom);
        struct Seen {
            std::optional<Rect> frame;
            bool closeShown = false;
            bool delivered = false;
            bool leftOpen = false;
        } seen;
        GuiThread::post([&] {
            if (waitFor([&] { return programHasKeyboardFocus() && !hasKeyboardFocus(window.form()); })) {
                seen.frame = shownWindowFrame("Preview");
                seen.delivered = personKeys("Escape");
            }
            seen.leftOpen = dismissModalWindow();
        });
        window.menuItem(Cmd::kPreview).trigger();
        EXPECT_TRUE(seen.delivered) << "the preview has the keyboard focus";
        EXPECT_FALSE(seen.leftOpen) << "Escape closes the preview";
        ASSERT_TRUE(seen.frame.has_value());
        const Rect area = Screens::workAreaNearest(Screens::list(), *seen.frame);
        EXPECT_GE(seen.frame->left, area.left);
        EXPECT_GE(seen.frame->top, area.top);
        EXPECT_LE(seen.frame->right, area.right);
        EXPECT_LE(seen.frame->bottom, area.bottom);
    }

    // Its Close button lies inside the window, below the picture's box.
    CPreviewDialog preview = CPreviewDialog::Whole(frame.GetDocument(), 32, [] { return std::uint64_t{0}; });
    PreviewWindow large(preview);
    EXPECT_EQ(large.pictureBox().left(), 0);
    EXPECT_LE(large.pictureBox().height(), large.closeButton().top());
    EXPECT_LE(large.closeButton().top() + large.closeButton().height(), large.form().clientHeight());
    EXPECT_LE(large.closeButton().left() + large.closeButton().width(), large.form().clientWidth());
    EXPECT_EQ(large.pictureBox().contentHeight(), preview.GetPictureHeight()) << "the whole picture scrolls";
}

TEST_F(MainWindowTest, ScreenshotsOfTheMainWindowAndThePreview)
{
    MainWindow window(frame, dir.path());
    start(window);
    stroke(window, {10, 10}, {80, 60});
    window.button(Cmd::kEllipse).click();
    stroke(window, {90, 20}, {140, 90});
    window.form().show();
    app().processEvents();
    const Image shot = window.form().render();
    EXPECT_EQ(shot.width(), MainWindow::kClientWidth);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    savePngFile(shot, folder / "pelmorra-main.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "pelmorra-main.png"));

    // The preview plays the two frames on a clock the test turns.
    window.button(Cmd::kNextFrame).click();
    stroke(window, {20, 20}, {60, 100});
    std::uint64_t now = 0;
    CPreviewDialog preview = CPreviewDialog::Whole(frame.GetDocument(), 2, [&] { return now; });
    PreviewWindow previewWindow(preview);
    EXPECT_EQ(previewWindow.form().caption(), "Preview");
    EXPECT_EQ(previewWindow.picture().width(), 2 * 160 + 2);
    EXPECT_EQ(preview.GetCurrent(), 0u);
    now += 201; // past the default 20 hundredths
    previewWindow.tick();
    EXPECT_EQ(preview.GetCurrent(), 1u);
    EXPECT_TRUE(previewWindow.picture().image().samePixels(preview.Render()));
    previewWindow.form().show();
    app().processEvents();
    const Image previewShot = previewWindow.form().render();
    savePngFile(previewShot, folder / "pelmorra-preview.png");
    // A picture that fits is shown whole, without scroll bars over it.
    const Image played = preview.Render();
    int differing = 0;
    for (int y = 0; y < played.height(); ++y)
        for (int x = 0; x < played.width(); ++x)
            differing += previewShot.pixel(x, y) != played.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "pelmorra-preview.png"));
}

} // namespace
