/*
 * Drives the figure builder through simulated mouse and keyboard input and compares what the
 * controller holds with what the window shows. The builder belongs to a main window, so the
 * builder tests start one first and then open the builder from the File menu or through its
 * controller. Positions to click come from the handles of the working figure, rounded to whole
 * pixels. The last two tests run the name form by itself, without a main window.
 */
#include "tarnock/gui/FigureBuilderWindow.h"
#include "tarnock/gui/MainWindow.h"
#include "tarnock/gui/tests/Captions.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tarnock/Geometry.h"
#include "tarnock/tests/MainFormSupport.h"

#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::ui;

// Each test gets its own folder and a controller built on it. The folder is declared first because
// the controller takes its path, and so it also outlives the controller.
class FigureBuilderWindowTest : public UiTest {
protected:
    TempDir folder;
    TMainForm controller{folder.path()};
};

TEST_F(FigureBuilderWindowTest, MenusButtonsAndAddingThroughTheWindow)
{
    // Declared before the window, so it is still there while the window is destroyed.
    ScriptedDialogs dialogs;
    MainWindow main(controller);
    main.start();
    FigureBuilderWindow& window = main.builder();
    // The builder exists as soon as the main window does, but stays hidden until the menu command
    // below.
    EXPECT_FALSE(window.form().visible());
    main.form().menuBar().submenu("File")->item("Create Figure Type")->trigger();
    EXPECT_TRUE(window.form().visible());
    EXPECT_EQ(window.form().caption(), "Stick Figure Builder");

    Menu& bar = window.form().menuBar();
    EXPECT_EQ(Captions(bar), (std::vector<std::string>{"File", "Options"}));
    EXPECT_EQ(Captions(*bar.submenu("File")),
              (std::vector<std::string>{"New", "-", "Open", "Save", "Save As", "Add To Animation", "-", "Close"}));
    EXPECT_EQ(Captions(*bar.submenu("Options")), (std::vector<std::string>{"Undo", "Edit Mode"}));
    MenuItem* undo = bar.submenu("Options")->item("Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->enabled());
    EXPECT_EQ(window.form().shortcuts().size(), 12u);
    EXPECT_EQ(window.thickness().hint(), "change segment thickness");
    // Describes the one segment of the default figure, which is selected when the builder opens.
    EXPECT_EQ(window.status().text(), "line: thickness 5, length 48, dynamic");

    // Add a line from the root with the mouse.
    window.button("add line").click();
    // While the new line waits for its start point, deleting is disabled and the status line asks
    // for that point instead of describing a segment.
    EXPECT_FALSE(window.button("delete segment").enabled());
    EXPECT_EQ(window.status().text(), TFigureBuilderForm::kSelectStart);
    const TFloatPoint root = window.controller().WorkingFigure().Handles[0];
    clickMouse(window.drawingArea(), RoundToInt(root.x), RoundToInt(root.y));
    // The second click lies 40 pixels left of the root, which gives the length 40 read from the
    // status line below. The default segment and the new one make two.
    clickMouse(window.drawingArea(), RoundToInt(root.x) - 40, RoundToInt(root.y));
    EXPECT_EQ(window.controller().WorkingType().SegmentCount(), 2);
    EXPECT_TRUE(window.button("delete segment").enabled());
    EXPECT_EQ(undo->caption(), "Undo Add");
    EXPECT_TRUE(undo->enabled());
    // One step up takes the thickness from 5 to 6. It changes segment 1, so the line just added is
    // the selected one.
    window.thickness().clickArrow(true);
    EXPECT_EQ(window.controller().WorkingType().Segment(1).Thickness, 6.0f);
    EXPECT_EQ(window.status().text(), "line: thickness 6, length 40, dynamic");
    bar.submenu("Options")->item("Edit Mode")->trigger();
    EXPECT_TRUE(bar.submenu("Options")->item("Edit Mode")->checked());

    // Add To Animation with a typed name: the type reaches the main window.
    window.controller().links().ShowNameForm = [&](TNameForm& name) { name.Text = "Walker"; };
    // The link set above writes the name straight into the controller, so no modal form waits for
    // input here.
    bar.submenu("File")->item("Add To Animation")->trigger();
    EXPECT_FALSE(window.form().visible());
    const auto names = controller.FigureTypeNames();
    // A new type goes to the end of the list, and the main window's box then has it selected.
    EXPECT_EQ(names.back(), "Walker");
    EXPECT_EQ(main.figureTypes().text(), "Walker");
}

// A builder window shown with the default figure, as the main window opens it.
struct ShownBuilder {
    // Starts the main window before using its menu, the same order the program needs.
    explicit ShownBuilder(TMainForm& controller) : main(controller)
    {
        main.start();
        main.form().menuBar().submenu("File")->item("Create Figure Type")->trigger();
    }
    FigureBuilderWindow& window() { return main.builder(); }
    // Reads the picture held by the drawing area, not the screen, so the result does not depend on
    // what covers the window. The coordinates are those the mouse helpers take.
    Color shown(int x, int y) { return window().drawingArea().image().pixel(x, y); }
    MainWindow main;
};

TEST_F(FigureBuilderWindowTest, RubberBandFollowsTheHoveringPointerUnderACrossCursor)
{
    ScriptedDialogs dialogs;
    ShownBuilder b(controller);
    ImageView& area = b.window().drawingArea();
    EXPECT_EQ(cursorOf(area), CursorShape::Arrow);

    b.window().button("add line").click();
    EXPECT_EQ(cursorOf(area), CursorShape::Cross);
    const TFloatPoint root = b.window().controller().WorkingFigure().Handles[0];
    const int rx = RoundToInt(root.x), ry = RoundToInt(root.y);
    clickMouse(area, rx, ry);
    // The first click fixed the start, and the rest of the test relies on the line still being
    // open at its other end.
    ASSERT_TRUE(b.window().controller().Placing());
    EXPECT_EQ(cursorOf(area), CursorShape::Cross);

    // No button is held: the band still runs from the root to the pointer.
    const struct {
        int dx, dy;
    } ends[] = {{-60, 0}, {0, 60}, {60, 0}};
    // Each end is 60 pixels from the root, and the pixel halfway there is read before and after
    // the hover. For {-60, 0} that is (rx - 30, ry): white while the band is elsewhere, black once
    // it reaches the pointer. The offsets are even, so the halves are exact.
    for (const auto& e : ends) {
        const int mx = rx + e.dx / 2, my = ry + e.dy / 2;
        EXPECT_EQ(b.shown(mx, my), Color::white()) << e.dx << "," << e.dy;
        hoverMouse(area, rx + e.dx, ry + e.dy);
        EXPECT_EQ(b.shown(mx, my), Color::black()) << e.dx << "," << e.dy;
    }
    // The band of an earlier move is gone.
    EXPECT_EQ(b.shown(rx - 30, ry), Color::white());

    // The second click ends the placing: the segment count goes from one to two and the cursor
    // returns to the arrow.
    clickMouse(area, rx + 60, ry);
    EXPECT_EQ(b.window().controller().WorkingType().SegmentCount(), 2);
    EXPECT_EQ(cursorOf(area), CursorShape::Arrow);
    // Hovering with nothing under way draws nothing.
    hoverMouse(area, rx - 60, ry);
    // This is the middle of the first band drawn above, so a band that still followed the pointer
    // would turn it black.
    EXPECT_EQ(b.shown(rx - 30, ry), Color::white());
}

TEST_F(FigureBuilderWindowTest, DuplicateJumpsThePointerAndPreviewsTheCopyWhileHovering)
{
    ScriptedDialogs dialogs;
    ShownBuilder b(controller);
    ImageView& area = b.window().drawingArea();
    TFigureBuilderForm& builder = b.window().controller();
    const TSegment& s = builder.WorkingType().Segment(builder.Selected());
    // The points are copied now, because the click at the end adds a segment to the figure.
    const TFloatPoint parent = builder.WorkingFigure().Handles[s.Parent];
    const TFloatPoint child = builder.WorkingFigure().Handles[s.Child];
    // The way from parent to child; the previewed copy must keep it, measured from the pointer.
    const int dx = RoundToInt(child.x - parent.x), dy = RoundToInt(child.y - parent.y);

    // Where the parent handle lies on the screen, then the pointer elsewhere.
    int hx = 0, hy = 0;
    // Moving the pointer onto the parent handle is how the test learns that handle's screen
    // position. The pointer is then sent 200 right and 150 down, so that its return after the
    // button click can only come from the jump.
    warpPointer(area, RoundToInt(parent.x), RoundToInt(parent.y));
    pointerPosition(hx, hy);
    warpPointer(hx + 200, hy + 150);

    b.window().button("duplicate segment").click();
    ASSERT_TRUE(builder.Duplicating());
    EXPECT_EQ(cursorOf(area), CursorShape::Cross);
    int px = 0, py = 0;
    pointerPosition(px, py);
    EXPECT_EQ(px, hx);
    EXPECT_EQ(py, hy);

    // The copy hangs from the pointer, as long and as turned as the original.
    const int qx = 40, qy = 40;
    // The middle of the copy is the pointer plus half the offset. When the pointer moves 20 to the
    // right the middle moves by 20 as well, and the old spot must be white again. The segment is
    // 48 long, so a level one would still cover that spot; the check counts on the default segment
    // not being level.
    const int mx = qx + dx / 2, my = qy + dy / 2;
    EXPECT_EQ(b.shown(mx, my), Color::white());
    hoverMouse(area, qx, qy);
    EXPECT_EQ(b.shown(mx, my), Color::black());
    hoverMouse(area, qx + 20, qy);
    EXPECT_EQ(b.shown(mx, my), Color::white());
    EXPECT_EQ(b.shown(mx + 20, my), Color::black());

    // A press on the child handle attaches the copy there.
    clickMouse(area, RoundToInt(child.x), RoundToInt(child.y));
    // Attaching the copy ends the duplicating, so one press is enough where adding a line takes
    // two.
    EXPECT_FALSE(builder.Duplicating());
    EXPECT_EQ(builder.WorkingType().SegmentCount(), 2);
    EXPECT_EQ(cursorOf(area), CursorShape::Arrow);
}

TEST_F(FigureBuilderWindowTest, RendersTheBuilderToAPicture)
{
    ScriptedDialogs dialogs;
    MainWindow main(controller);
    main.start();
    FigureBuilderWindow& window = main.builder();
    // Shows the builder through its controller instead of the menu; refresh() then brings the
    // window up to the controller's state.
    window.controller().ShowBuilder();
    window.refresh();
    const TFloatPoint hand = window.controller().WorkingFigure().Handles[1];
    window.button("add circle").click();
    // Two clicks place the circle: the first on handle 1 of the figure, the second 30 pixels above
    // it.
    clickMouse(window.drawingArea(), RoundToInt(hand.x), RoundToInt(hand.y));
    clickMouse(window.drawingArea(), RoundToInt(hand.x), RoundToInt(hand.y) - 30);
    window.button("add line").click();
    // The root is read again after the circle was added, so the clicks use the figure as it now
    // stands.
    const TFloatPoint root = window.controller().WorkingFigure().Handles[0];
    clickMouse(window.drawingArea(), RoundToInt(root.x), RoundToInt(root.y));
    clickMouse(window.drawingArea(), RoundToInt(root.x) + 30, RoundToInt(root.y) + 50);
    // Handles the events still waiting before the picture is taken.
    app().processEvents();
    const Image shot = window.form().render();
    ASSERT_GE(shot.width(), FigureBuilderWindow::kClientWidth);
    ASSERT_GE(shot.height(), FigureBuilderWindow::kClientHeight);
    const std::filesystem::path shots = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(shots);
    savePngFile(shot, shots / "tarnock-builder.png");
    // A lower bound on the file size only; the pixels are not compared with a stored picture.
    EXPECT_GT(std::filesystem::file_size(shots / "tarnock-builder.png"), 1000u);
}

// The name form as a person meets it: the keyboard focus is in its box
// with the text selected, so typing replaces it, and Return presses OK;
// Escape closes it as its close button does.
TEST_F(FigureBuilderWindowTest, TheNameFormTakesTypingAndReturnAndClosesOnEscape)
{
    // Return must hand back what was typed, while Escape with nothing typed must leave the old
    // name as it was.
    const struct {
        const char* name;
        std::vector<std::string> keys;
        const char* text;
    } cases[] = {{"typed and Return", {"w", "a", "l", "k", "Return"}, "walk"},
                 {"Escape", {"Escape"}, "Figure Type 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NameWindow window;
        TNameForm name;
        name.Text = "Figure Type 1";
        KeysInModalWindow keys;
        // The keys are arranged beforehand because showModal() does not return until the form is
        // closed.
        pressKeysInNextModalWindow(nullptr, c.keys, keys);
        window.showModal(name);
        EXPECT_TRUE(keys.delivered);
        // The keys alone must have ended the modal loop.
        EXPECT_FALSE(keys.leftOpen);
        EXPECT_EQ(name.Text, c.text);
    }
}

TEST_F(FigureBuilderWindowTest, NameWindowHandsTheTypedTextBack)
{
    // The box is used without running the modal loop, so this covers the caption and the typing
    // alone.
    NameWindow name;
    EXPECT_EQ(name.form().caption(), "Figure Name");
    name.edit().typeText("Dancer");
    EXPECT_EQ(name.edit().text(), "Dancer");
}

} // namespace
