/*
 * Checks the drawing tools of the view from the mouse event to the pixels. Each test builds its
 * own Fixture, picks a tool, width or tone, plays a gesture and compares the frame with rows of
 * text in which '#' is black and '.' is white. Bitmap pixels are booleans with true for white,
 * while composed images hold colours. Several tests look at the state in the middle of a gesture,
 * so the order of their calls is part of what they check.
 */
#include "pelmorra/FrameOps.h"
#include "pelmorra/PelmorraCommands.h"
#include "pelmorra/Screentone.h"

#include "pelmorra/tests/ViewTestHelpers.h"

#include <gtest/gtest.h>

namespace {

using viewtest::Fixture;
using Picture = std::vector<std::string>;
using B = CPelmorraView::Button;
using platform::ui::Color;
namespace Cmd = PelmorraCommand;

// Eight rows of twelve, the default size of the Fixture; a fixture of another size cannot be
// compared with it.
const Picture kWhite(8, std::string(12, '.'));

// Nothing is called between building the view and the checks, so the host fields must be filled by
// the construction itself.
TEST(ViewToolsTest, InitialStateAndBars)
{
    Fixture f;
    CPelmorraView& v = f.v();
    EXPECT_EQ(v.GetTool(), CPelmorraView::ToolPencil);
    EXPECT_EQ(v.GetZoom(), 2);
    EXPECT_FALSE(v.GetButtonWhite(B::Left));
    EXPECT_TRUE(v.GetButtonWhite(B::Right));
    EXPECT_EQ(v.GetButtonWidth(B::Left), 2);
    EXPECT_EQ(v.GetButtonWidth(B::Right), 16);
    EXPECT_TRUE(v.GetTracePrevious());
    EXPECT_TRUE(v.GetTraceNext());
    EXPECT_FALSE(v.CanUndo());
    EXPECT_EQ(f.host.leftWidth, 2);
    EXPECT_EQ(f.host.rightWidth, 16);
    EXPECT_EQ(f.host.zoom, 2);
    EXPECT_EQ(f.host.delay, 0);
    EXPECT_EQ(f.host.previewResets, 1);
    EXPECT_EQ(f.host.previewLimit, 1);
    EXPECT_TRUE(v.IsCommandChecked(Cmd::kPencil));
    EXPECT_TRUE(v.IsCommandChecked(Cmd::kScreentone0));
    EXPECT_TRUE(v.IsCommandChecked(Cmd::kModeScale));
}

TEST(ViewToolsTest, CoordinatesMarginAndZoom)
{
    Fixture f;
    CPelmorraView& v = f.v();
    // Zoom 2 with a 2-pixel margin; divisions truncate toward zero.
    EXPECT_EQ(v.ImageFromWindow(2, 2), (ImagePoint{0, 0}));
    // (1 - 2) / 2 truncates to 0, so a point in the margin can still map to image column 0.
    EXPECT_EQ(v.ImageFromWindow(1, 3), (ImagePoint{0, 0}));
    // (0 - 2) / 2 is -1 and (5 - 2) / 2 is 1.
    EXPECT_EQ(v.ImageFromWindow(0, 5), (ImagePoint{-1, 1}));
    // (-1 - 2) / 2 truncates to -1, where rounding down would give -2. The row, 11, lies below the
    // image and is not clamped here.
    EXPECT_EQ(v.ImageFromWindow(-1, 25), (ImagePoint{-1, 11}));
    // The way back multiplies and adds the margin: 3 * 2 + 2 = 8 and 4 * 2 + 2 = 10.
    EXPECT_EQ(v.WindowFromImage({3, 4}), (ImagePoint{8, 10}));
    // The margin counts on both sides: 12 * 2 + 4 = 28 and 8 * 2 + 4 = 20.
    EXPECT_EQ(v.GetScrollSize(), (ImagePoint{28, 20}));
    // The upper bound is the size itself, not the last pixel: row 8 is allowed although the rows
    // end at 7. Shapes need this to reach the last row and column, as their far edge is exclusive.
    EXPECT_EQ(v.Clamp({-4, 99}), (ImagePoint{0, 8}));
    v.SetZoom(5);
    EXPECT_EQ(v.ImageFromWindow(13, 6), (ImagePoint{2, 0}));
    EXPECT_EQ(v.GetScrollSize(), (ImagePoint{64, 44}));
    v.SetButtonWidth(B::Right, 0);
    // A width of 0 is raised to 1, so a button can always draw.
    EXPECT_EQ(v.GetButtonWidth(B::Right), 1);

    EXPECT_EQ(v.CursorAt(13, 6), CPelmorraView::Cursor::Drawing);
    // Window column 1 is margin, yet (1 - 2) / 5 truncates to image column 0. The converted point
    // alone therefore cannot decide the cursor.
    EXPECT_EQ(v.CursorAt(1, 6), CPelmorraView::Cursor::Default);
    // At zoom 5 the image covers window columns 2 to 61, so 62 is the first one past it.
    EXPECT_EQ(v.CursorAt(62, 6), CPelmorraView::Cursor::Default);
    v.OnCommand(Cmd::kReverse);
    EXPECT_EQ(v.CursorAt(13, 6), CPelmorraView::Cursor::Unchanged);
}

TEST(ViewToolsTest, PencilStrokesAndModifiedOnRelease)
{
    Fixture f;
    f.v().SetButtonWidth(B::Left, 1);
    f.down({3, 2});
    EXPECT_EQ(f.picture()[2], "...#........"); // a single click sets exactly one pixel
    // The pixel is already in the bitmap, but the document is marked only when the stroke ends.
    EXPECT_FALSE(f.doc.IsModified());
    f.move({6, 2});
    f.move({6, 4});
    f.up({6, 4});
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_TRUE(f.v().CanUndo());
    EXPECT_EQ(f.picture(), (Picture{"............", "............", "...####.....", "......#.....", "......#.....",
                                    "............", "............", "............"}));

    // The right button draws white with its own width; the point is not
    // clamped, so a stroke may start outside the image.
    f.v().SetButtonWidth(B::Right, 3);
    // With width 3 the stroke reaches one pixel past its end at 4. It clears columns 3 to 5 of row
    // 2 and leaves the black pixel at 6.
    f.down({-1, 2}, B::Right);
    f.move({4, 2});
    f.up({4, 2}, B::Right);
    EXPECT_EQ(f.picture()[2], "......#.....");
    EXPECT_EQ(f.picture()[3], "......#.....");
}

TEST(ViewToolsTest, LineClampsItsStartAndSetsItsEndPixel)
{
    Fixture f;
    CPelmorraView& v = f.v();
    v.OnCommand(Cmd::kLine);
    v.SetButtonWidth(B::Left, 1);
    // Pressed in the margin left of the image: the start is clamped to x = 0.
    v.OnButtonDown(B::Left, 0, v.WindowFromImage({0, 3}).y);
    EXPECT_EQ(f.picture(), kWhite); // only a preview until release
    f.move({5, 3});
    const platform::ui::Image shown = v.Compose();
    // The preview already includes the end pixel, so it agrees with the six pixels, 0 to 5, drawn
    // on release.
    EXPECT_EQ(shown.pixel(5, 3), Color::black());
    EXPECT_EQ(shown.pixel(6, 3), Color::white());
    f.up({5, 3});
    EXPECT_EQ(f.picture()[3], "######......");
    EXPECT_FALSE(v.HasCapture());
    EXPECT_TRUE(f.doc.IsModified());
}

// Rectangles leave out the far corner: {1, 1} to {5, 4} covers columns 1 to 4 and rows 1 to 3,
// whichever way it is dragged. For an ellipse the drag gives the two radii: {5, 3} to {7, 5} has
// radius 2 each way and fills columns 3 to 6 and rows 1 to 4. {5, 4} to {8, 5} has radii 3 and 1,
// hence columns 2 to 7 and rows 3 and 4.
TEST(ViewToolsTest, ShapesFromTheDragAndTheScreentone)
{
    struct Case {
        const char* name;
        int command;
        int screentone;
        ImagePoint from, to;
        Picture expected;
    };
    const Case cases[] = {
        {"rectangle", Cmd::kRectangle, 0, {1, 1}, {5, 4},
         {"............", ".####.......", ".#..#.......", ".####.......", "............", "............",
          "............", "............"}},
        {"rectangle dragged backwards", Cmd::kRectangle, 0, {5, 4}, {1, 1},
         {"............", ".####.......", ".#..#.......", ".####.......", "............", "............",
          "............", "............"}},
        {"solid rectangle", Cmd::kSolidRectangle, 0, {1, 1}, {5, 4},
         {"............", ".####.......", ".####.......", ".####.......", "............", "............",
          "............", "............"}},
        {"ellipse centred on the start", Cmd::kEllipse, 0, {5, 3}, {7, 5},
         {"............", "....##......", "...#..#.....", "...#..#.....", "....##......", "............",
          "............", "............"}},
        {"solid ellipse", Cmd::kSolidEllipse, 0, {5, 4}, {8, 5},
         {"............", "............", "............", "..######....", "..######....", "............",
          "............", "............"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so no pixels or tool settings carry over from the one
        // before.
        Fixture f;
        f.v().SetButtonWidth(B::Left, 1);
        f.v().OnCommand(c.command);
        // Relies on the tone commands having consecutive numbers, starting at kScreentone0.
        f.v().OnCommand(Cmd::kScreentone0 + c.screentone);
        f.drag(c.from, c.to);
        EXPECT_EQ(f.picture(), c.expected);
    }
}

TEST(ViewToolsTest, SolidRectangleWithTheRightButtonUsesTheInvertedTone)
{
    Fixture f(16, 8);
    // Starts all black, because the white that the right button draws would not show on a new
    // frame.
    frametest::fillPattern(f.current(), [](int, int) { return false; });
    f.v().SetButtonWidth(B::Right, 1);
    f.v().OnCommand(Cmd::kSolidRectangle);
    f.v().OnCommand(Cmd::kScreentone0 + 3);
    f.drag({0, 0}, {16, 8}, B::Right);
    const Screentone::Tile tile = Screentone::MakeTile(3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // The outline is solid white whatever the tone. Inside it a pixel is white exactly
            // where the tile is not. The drag ends at {16, 8}, so the last column and row drawn
            // are 15 and 7.
            const bool border = x == 0 || y == 0 || x == 15 || y == 7;
            EXPECT_EQ(f.current().GetPixel(x, y), border || !Screentone::IsWhiteAt(tile, x, y)) << x << "," << y;
        }
}

TEST(ViewToolsTest, AnotherButtonCancelsTheGesture)
{
    Fixture f;
    f.v().OnCommand(Cmd::kRectangle);
    f.down({1, 1});
    f.move({6, 5});
    f.down({6, 5}, B::Right); // cancels
    EXPECT_FALSE(f.v().HasCapture());
    // Both buttons still send their release after the cancel, and neither may bring the rectangle
    // back.
    f.up({6, 5});
    f.up({6, 5}, B::Right);
    EXPECT_EQ(f.picture(), kWhite);
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_EQ(f.v().Compose().pixel(1, 1), Color::white()); // no preview left behind

    // The pencil keeps what it drew, and the document knows it changed.
    f.v().OnCommand(Cmd::kPencil);
    f.v().SetButtonWidth(B::Left, 1);
    f.down({1, 1});
    f.move({3, 1});
    // The cancel ends the stroke at column 3 and the move to column 9 draws nothing. The document
    // must be marked here, since no normal release will do it.
    f.down({3, 1}, B::Right);
    f.move({9, 1});
    EXPECT_EQ(f.picture()[1], ".###........");
    EXPECT_TRUE(f.doc.IsModified());
}

TEST(ViewToolsTest, FloodFill)
{
    Fixture f;
    CFrameBitmap& frame = f.current();
    // Draws a closed box, columns 0 to 5 and rows 0 to 4, around a white area of 4 by 3 pixels.
    for (int x = 0; x < 6; ++x) {
        frame.SetPixel(x, 0, false);
        frame.SetPixel(x, 4, false);
    }
    for (int y = 0; y < 5; ++y) {
        frame.SetPixel(0, y, false);
        frame.SetPixel(5, y, false);
    }
    f.v().OnCommand(Cmd::kFill);
    const Picture before = f.picture();
    f.click({-1, 2}); // outside the image: nothing
    f.click({0, 0});  // already black: nothing
    EXPECT_EQ(f.picture(), before);
    // Only the inside turns black. A gap in the box would let the fill run out over the rest of
    // the frame.
    f.click({2, 2});
    EXPECT_EQ(f.picture(), (Picture{"######......", "######......", "######......", "######......", "######......",
                                    "............", "............", "............"}));
    EXPECT_TRUE(f.doc.IsModified());
}

TEST(ViewToolsTest, PolygonIsAnOpenChainEndedByADoubleClick)
{
    Fixture f;
    f.v().OnCommand(Cmd::kPolygon);
    f.v().SetButtonWidth(B::Left, 1);
    f.click({1, 1});
    // Releasing the button ends the other shapes, but here it only sets a corner; the chain goes
    // on until a double click.
    EXPECT_TRUE(f.v().HasCapture()); // the polygon keeps the capture
    f.move({6, 1});
    f.click({6, 1});
    f.move({6, 5});
    // The second press of a double click arrives as dbl, after a normal press at the same point.
    // That repeated point must not change the picture.
    f.down({6, 5});
    f.dbl({6, 5});
    f.up({6, 5});
    EXPECT_FALSE(f.v().HasCapture());
    // No edge leads back to {1, 1}. The end point itself stays white, so the vertical part stops
    // at row 4, unlike the line tool, which sets its end pixel.
    EXPECT_EQ(f.picture(), (Picture{"............", ".######.....", "......#.....", "......#.....", "......#.....",
                                    "............", "............", "............"}));
    // Points are clamped while drawing: a click past the right edge ends on it.
    Fixture g;
    g.v().OnCommand(Cmd::kPolygon);
    g.v().SetButtonWidth(B::Left, 1);
    g.click({2, 2});
    // Column 40 is clamped to 12, the image width. As the end is left out, the last black pixel is
    // column 11.
    g.move({40, 2});
    g.dbl({40, 2});
    EXPECT_EQ(g.picture()[2], "..##########");
}

TEST(ViewToolsTest, DoubleClickWithoutCaptureDoesNothing)
{
    Fixture f;
    f.v().SetButtonWidth(B::Left, 1);
    f.click({2, 2});
    f.dbl({2, 2});
    f.up({2, 2});
    EXPECT_FALSE(f.v().HasCapture());
    // The click before has marked the document, so the flag is cleared to show that the lone
    // double click does not set it.
    f.doc.SetModifiedFlag(false);
    f.dbl({5, 5});
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_EQ(f.picture()[5], "............");
}

TEST(ViewToolsTest, OnionSkinComposition)
{
    Fixture f(12, 8, 2);
    // Frame 0 is shown and frame 1 is its next one. {3, 3} is black only in the next frame, {4, 4}
    // in both, where the black of the current frame must hide the tint.
    f.frame(1).SetPixel(3, 3, false);
    f.frame(1).SetPixel(4, 4, false);
    f.current().SetPixel(4, 4, false);
    // The pixels were written straight into the bitmaps after the view was built, so the view is
    // updated before it is composed.
    f.v().OnInitialUpdate();
    platform::ui::Image shown = f.v().Compose();
    EXPECT_EQ(shown.pixel(3, 3), CPelmorraView::kNextTint);
    EXPECT_EQ(shown.pixel(4, 4), Color::black());
    EXPECT_EQ(shown.pixel(5, 5), Color::white());

    f.v().OnCommand(Cmd::kTraceNext);
    EXPECT_FALSE(f.v().IsCommandChecked(Cmd::kTraceNext));
    EXPECT_EQ(f.v().Compose().pixel(3, 3), Color::white());
    f.v().OnCommand(Cmd::kTracePrevious); // frame 0 has no previous frame
    EXPECT_EQ(f.v().GetOnionLayer().pixel(3, 3), Color::white());

    // On the last frame only the previous one shows; both tints combine
    // where both neighbours are black.
    Fixture g(12, 8, 3);
    g.frame(0).SetPixel(1, 1, false);
    g.frame(0).SetPixel(2, 2, false);
    g.frame(2).SetPixel(2, 2, false);
    g.frame(2).SetPixel(3, 3, false);
    g.frame(1).SetPixel(4, 4, false);
    g.v().GoTo(1);
    EXPECT_EQ(g.v().Compose().pixel(1, 1), CPelmorraView::kPreviousTint);
    // The tints are combined channel by channel with a bitwise AND: 154 & 205 is 136, which gives
    // {136, 154, 136}.
    EXPECT_EQ(g.v().Compose().pixel(2, 2), (Color{154 & 205, 154, 205 & 154}));
    EXPECT_EQ(g.v().Compose().pixel(3, 3), CPelmorraView::kNextTint);
    g.v().GoTo(2);
    // {1, 1} is black in frame 0, two frames back, and only direct neighbours are traced.
    EXPECT_EQ(g.v().Compose().pixel(1, 1), Color::white());
    EXPECT_EQ(g.v().Compose().pixel(4, 4), CPelmorraView::kPreviousTint);
    g.v().OnCommand(Cmd::kTraceNext);
    g.v().OnCommand(Cmd::kTracePrevious);
    EXPECT_EQ(g.v().Compose().pixel(4, 4), Color::white());
    // With both traces off, the frame's own pixels still show.
    EXPECT_EQ(g.v().Compose().pixel(3, 3), Color::black());
}

TEST(ViewToolsTest, ReverseSwapsColoursNotWidths)
{
    Fixture f;
    f.v().OnCommand(Cmd::kReverse);
    EXPECT_TRUE(f.v().IsCommandChecked(Cmd::kReverse));
    EXPECT_TRUE(f.v().GetButtonWhite(B::Left));
    // Still 2, the left button's own width; the 16 of the right button does not come along with
    // its colour.
    EXPECT_EQ(f.v().GetButtonWidth(B::Left), 2);
    // White is drawn on black here, so the click can be seen and the neighbour shows that the
    // width is 1.
    frametest::fillPattern(f.current(), [](int, int) { return false; });
    f.v().SetButtonWidth(B::Left, 1);
    f.click({2, 2});
    EXPECT_TRUE(f.current().GetPixel(2, 2));
    EXPECT_FALSE(f.current().GetPixel(3, 2));
}

TEST(ViewToolsTest, ACommandEndsTheGestureInProgress)
{
    Fixture f(12, 8, 2);
    CPelmorraView& v = f.v();
    v.OnCommand(Cmd::kLine);
    // Window points are worked out once, because this test calls the left button handlers
    // directly.
    const ImagePoint a = f.win({1, 1}), b = f.win({8, 5});
    v.OnLButtonDown(a.x, a.y);
    v.OnMouseMove(b.x, b.y);
    // Changing frames in mid-drag drops the line. The move and release that follow belong to no
    // gesture, so neither the old frame nor the new one may receive it.
    v.OnCommand(Cmd::kNextFrame);
    EXPECT_FALSE(v.HasCapture());
    v.OnMouseMove(a.x, a.y);
    v.OnLButtonUp(b.x, b.y);
    EXPECT_EQ(frametest::picture(f.frame(0)), kWhite);
    EXPECT_EQ(frametest::picture(f.frame(1)), kWhite);

    v.OnCommand(Cmd::kSelect);
    v.OnLButtonDown(a.x, a.y);
    v.OnMouseMove(b.x, b.y);
    EXPECT_FALSE(v.GetOverlay().outline.empty());
    // Choosing another tool removes the half-drawn selection outline, and the late release must
    // not turn it into a floating selection.
    v.OnCommand(Cmd::kPencil);
    EXPECT_TRUE(v.GetOverlay().outline.empty());
    v.OnLButtonUp(b.x, b.y);
    EXPECT_FALSE(v.GetSelection().IsFloating());
}

TEST(ViewToolsTest, DirtyRectangleFollowsTheChange)
{
    Fixture f;
    // Empties what building the view has collected, so the next call returns the area of the click
    // alone.
    f.v().TakeDirty();
    f.v().SetButtonWidth(B::Left, 1);
    f.click({5, 3});
    const ImageRect dirty = f.v().TakeDirty();
    EXPECT_TRUE(dirty.contains({5, 3}));
    EXPECT_FALSE(dirty.contains({0, 7}));
    // Taking the rectangle also resets it, so a second call without a change in between is empty.
    EXPECT_TRUE(f.v().TakeDirty().empty());
}

} // namespace
