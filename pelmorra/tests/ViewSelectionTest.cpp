#include "pelmorra/PelmorraCommands.h"

#include "pelmorra/tests/ViewTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using viewtest::Fixture;
using Picture = std::vector<std::string>;
using Sel = FloatingSelection;
namespace Cmd = PelmorraCommand;

const int kModes[] = {Cmd::kModeScale, Cmd::kModeScale + 1, Cmd::kModeScale + 2, Cmd::kModeFree};

void selectMode(Fixture& f, int modeCommand)
{
    f.v().OnCommand(Cmd::kSelect);
    f.v().OnCommand(modeCommand);
}

TEST(ViewSelectionTest, LiftThenCommitLeavesTheFrameUnchanged)
{
    for (int mode : kModes) {
        SCOPED_TRACE(mode);
        Fixture f(24, 16);
        frametest::fillRandom(f.current(), 7);
        const Picture original = f.picture();
        selectMode(f, mode);
        f.drag({15, 11}, {3, 2});
        EXPECT_EQ(f.v().GetTool(), CPelmorraView::ToolFloating);
        EXPECT_EQ(f.v().GetSelection().source(), (ImageRect{3, 2, 15, 11}));
        for (int y = 2; y < 11; ++y)
            for (int x = 3; x < 15; ++x)
                ASSERT_TRUE(f.current().GetPixel(x, y));
        EXPECT_TRUE(f.v().CanUndo());
        EXPECT_TRUE(f.doc.IsModified());

        f.click({20, 14}); // outside: stamp it back
        EXPECT_EQ(f.v().GetTool(), CPelmorraView::ToolSelect);
        EXPECT_FALSE(f.v().GetSelection().IsFloating());
        EXPECT_EQ(f.picture(), original);
    }
}

// Moving a selection and clicking outside stamps it where it was moved;
// Undo then gives back the picture before the move, Redo the moved one. A
// click whose hand slipped by an image pixel, less than the platform's drag
// rectangle, is a click all the same and lifts nothing.
TEST(ViewSelectionTest, UndoAfterAMoveAndAClickOutsideGivesBackThePictureBeforeTheMove)
{
    const struct {
        const char* name;
        int zoom;
        ImagePoint slip; // image pixels between the press and the release
    } clicks[] = {
        {"still", 2, {0, 0}},
        {"slipped down and right at zoom 2", 2, {1, 1}},
        {"slipped up at zoom 2", 2, {0, -1}},
        {"slipped two pixels at zoom 1", 1, {2, 1}},
    };
    for (const auto& click : clicks)
        for (int mode : kModes) {
            SCOPED_TRACE(std::string(click.name) + ", mode " + std::to_string(mode));
            Fixture f(24, 16);
            f.v().SetZoom(click.zoom);
            f.current().SetPixel(4, 4, false);
            f.current().SetPixel(5, 6, false);
            const Picture original = f.picture();
            selectMode(f, mode);
            f.drag({2, 2}, {9, 9});
            f.drag({5, 5}, {11, 8}); // inside: by (6, 3)
            const Picture moved = f.shown();
            ASSERT_NE(moved, original);
            f.drag({20, 14}, {20 + click.slip.x, 14 + click.slip.y});
            ASSERT_FALSE(f.v().GetSelection().IsFloating());
            EXPECT_EQ(f.v().GetTool(), CPelmorraView::ToolSelect);
            ASSERT_EQ(f.picture(), moved);
            ASSERT_TRUE(f.v().CanUndo());
            f.v().OnCommand(Cmd::kUndo);
            EXPECT_EQ(f.picture(), original);
            f.v().OnCommand(Cmd::kRedo);
            EXPECT_EQ(f.picture(), moved);
        }
}

// A band dragged past the drag rectangle lifts even a single image pixel.
TEST(ViewSelectionTest, ABandDraggedPastTheDragRectangleLiftsOnePixel)
{
    Fixture f(24, 16);
    f.v().SetZoom(9);
    f.v().OnCommand(Cmd::kSelect);
    f.drag({4, 4}, {5, 5});
    ASSERT_TRUE(f.v().GetSelection().IsFloating());
    EXPECT_EQ(f.v().GetSelection().source(), (ImageRect{4, 4, 5, 5}));
}

TEST(ViewSelectionTest, ANewSelectionShowsItsPictureInEveryMode)
{
    for (int mode : kModes) {
        SCOPED_TRACE(mode);
        Fixture f(24, 16);
        frametest::fillRandom(f.current(), 11);
        const Picture original = f.picture();
        selectMode(f, mode);
        f.drag({3, 2}, {15, 11});
        ASSERT_TRUE(f.v().GetSelection().IsFloating());
        // The frame is white under the selection, yet the view shows the
        // drawing where it was, before any handle has moved.
        EXPECT_TRUE(f.current().GetPixel(3, 2) && f.current().GetPixel(14, 10));
        EXPECT_EQ(f.shown(), original);
        // Switched to another mode while it floats (Select first), it shows
        // all the same.
        const int other = mode == Cmd::kModeRotate ? Cmd::kModeFree : Cmd::kModeRotate;
        f.v().OnCommand(Cmd::kSelect);
        f.v().OnCommand(other);
        ASSERT_EQ(f.v().GetSelection().mode(), other - Cmd::kModeScale);
        ASSERT_TRUE(f.v().GetSelection().IsFloating());
        EXPECT_EQ(f.shown(), original);
    }
}

TEST(ViewSelectionTest, ARotateDragShowsOnlyTheOutlineUntilItEnds)
{
    Fixture f(24, 16);
    frametest::fillPattern(f.current(), [](int x, int y) { return !(x >= 4 && x < 12 && y >= 4 && y < 8); });
    selectMode(f, Cmd::kModeRotate);
    f.drag({4, 4}, {12, 8});
    EXPECT_EQ(f.v().Compose().pixel(5, 5), platform::ui::Color::black());
    f.down({12, 8});
    f.move({6, 10});
    EXPECT_EQ(f.v().Compose().pixel(7, 5), platform::ui::Color::white());
    EXPECT_EQ(f.v().GetOverlay().outline.size(), 4u);
    f.up({6, 10});
    EXPECT_EQ(f.v().Compose().pixel(7, 5), platform::ui::Color::black());
}

TEST(ViewSelectionTest, ABandPastTheImageReadsWhiteOutside)
{
    Fixture f(16, 8);
    frametest::fillPattern(f.current(), [](int, int) { return false; });
    selectMode(f, Cmd::kModeScale);
    f.drag({12, 5}, {30, 20});
    const CFrameBitmap* bitmap = f.v().GetSelection().bitmap();
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->width(), 18);
    EXPECT_FALSE(bitmap->GetPixel(3, 2));
    EXPECT_TRUE(bitmap->GetPixel(4, 2));
    EXPECT_TRUE(bitmap->GetPixel(0, 3));
    // Moved back over the image, the outside part stamps white.
    f.drag({14, 7}, {4, 4});
    EXPECT_EQ(f.v().GetSelection().target(), (ImageRect{2, 2, 20, 17}));
    f.click({15, 0});
    EXPECT_EQ(f.picture(), (Picture{"################", "################", "######..........",
                                    "######..........", "######..........", "##..............",
                                    "##..............", "##.............."}));
}

TEST(ViewSelectionTest, MoveByTheInsideHandle)
{
    Fixture f(12, 8);
    f.current().SetPixel(2, 2, false);
    f.current().SetPixel(3, 3, false);
    selectMode(f, Cmd::kModeScale);
    f.drag({1, 1}, {9, 7});
    f.drag({5, 4}, {8, 5}); // inside: moves by (3, 1)
    EXPECT_EQ(f.v().GetSelection().target(), (ImageRect{4, 2, 12, 8}));
    EXPECT_EQ(f.v().Compose().pixel(5, 3), platform::ui::Color::black());
    f.v().OnCommand(Cmd::kPencil); // a tool change commits
    EXPECT_FALSE(f.v().GetSelection().IsFloating());
    EXPECT_EQ(f.picture()[2], "............");
    EXPECT_EQ(f.picture()[3], ".....#......");
    EXPECT_EQ(f.picture()[4], "......#.....");
}

TEST(ViewSelectionTest, ProportionalScaleHasNoCornerHandles)
{
    Fixture f(100, 60);
    selectMode(f, Cmd::kModeScale + 1);
    f.drag({30, 20}, {70, 40});
    const Sel& sel = f.v().GetSelection();
    EXPECT_EQ(sel.HitTest({29, 19}), Sel::None);
    EXPECT_EQ(sel.HitTest({49, 19}), Sel::Top);
    EXPECT_EQ(sel.HitTest({71, 30}), Sel::Right);
    EXPECT_EQ(f.v().GetOverlay().handles.size(), 4u);
    EXPECT_FALSE(f.v().IsCommandEnabled(Cmd::kModeScale));

    f.drag({50, 20}, {50, 0});
    EXPECT_EQ(sel.target(), (ImageRect{10, 0, 90, 40})); // 80 wide about the old centre
}

TEST(ViewSelectionTest, ScaleHandlesNeverTurnInsideOut)
{
    Fixture f(40, 30);
    selectMode(f, Cmd::kModeScale);
    f.drag({10, 10}, {20, 16});
    const Sel& sel = f.v().GetSelection();
    EXPECT_EQ(sel.HitTest({9, 9}), Sel::TopLeft);
    EXPECT_EQ(f.v().GetOverlay().handles.size(), 8u);
    f.drag({10, 13}, {35, 13}); // the left handle past the right edge
    EXPECT_EQ(sel.target(), (ImageRect{19, 10, 20, 16}));
    f.drag({20, 16}, {20, 2}); // bottom-right up past the top
    EXPECT_EQ(sel.target(), (ImageRect{19, 10, 20, 11}));
}

TEST(ViewSelectionTest, QuarterTurnMapsEveryPixel)
{
    Fixture f(24, 16);
    frametest::fillRandom(f.current(), 3);
    const CFrameBitmap original = f.current();
    selectMode(f, Cmd::kModeScale + 2);
    f.drag({4, 4}, {12, 8});
    // The bitmap shows at once, where it was lifted from.
    EXPECT_EQ(f.v().Compose().pixel(5, 5) == platform::ui::Color::black(), !original.GetPixel(5, 5));
    EXPECT_EQ(f.v().GetOverlay().handles.size(), 4u);
    // Corner P2 (12, 8) about the centre (8, 6) to (6, 10): a quarter turn.
    f.drag({12, 8}, {6, 10});
    const Sel& sel = f.v().GetSelection();
    EXPECT_NEAR(sel.angle(), 1.5707963f, 1e-5f);
    EXPECT_EQ(sel.corners()[0], (ImagePoint{10, 2}));
    EXPECT_EQ(sel.corners()[1], (ImagePoint{10, 10}));
    EXPECT_EQ(sel.corners()[2], (ImagePoint{6, 10}));
    EXPECT_EQ(sel.corners()[3], (ImagePoint{6, 2}));
    EXPECT_EQ(sel.handle(), Sel::Shown);
    f.click({22, 14});
    for (int py = 4; py < 8; ++py)
        for (int px = 4; px < 12; ++px)
            EXPECT_EQ(f.current().GetPixel(13 - py, px - 2), original.GetPixel(px, py)) << px << "," << py;
    // Outside the turned picture the lifted area is white and the rest as before.
    EXPECT_TRUE(f.current().GetPixel(4, 4));
    EXPECT_EQ(f.current().GetPixel(20, 12), original.GetPixel(20, 12));
}

TEST(ViewSelectionTest, RotationNeverGoesNaN)
{
    Fixture f(24, 16);
    selectMode(f, Cmd::kModeScale + 2);
    f.drag({4, 4}, {12, 8});
    f.down({12, 8});
    f.move({8, 6}); // onto the centre: no direction
    f.move({8, 6});
    f.move({12, 8});
    f.up({12, 8});
    const Sel& sel = f.v().GetSelection();
    EXPECT_TRUE(std::isfinite(sel.angle()));
    EXPECT_EQ(sel.corners()[2], (ImagePoint{12, 8}));
}

TEST(ViewSelectionTest, FreeTransformCornersOntoOnePointCannotBeGrabbed)
{
    Fixture f(24, 16);
    selectMode(f, Cmd::kModeFree);
    f.drag({4, 4}, {12, 8});
    f.drag({4, 4}, {8, 6});
    f.drag({12, 4}, {8, 6});
    EXPECT_EQ(f.v().GetSelection().HitTest({8, 6}), Sel::TopLeft);
    f.drag({12, 8}, {8, 6});
    f.drag({4, 8}, {8, 6});
    const Sel& sel = f.v().GetSelection();
    EXPECT_TRUE(sel.IsFloating());
    EXPECT_EQ(sel.HitTest({8, 6}), Sel::None);
    EXPECT_EQ(sel.HitTest({7, 7}), Sel::None);
    // A press there starts a new band and stamps the collapsed picture.
    f.click({8, 6});
    EXPECT_FALSE(sel.IsFloating());
}

TEST(ViewSelectionTest, CommittingTwiceStampsOnce)
{
    for (int mode : kModes) {
        SCOPED_TRACE(mode);
        Fixture f(24, 16);
        f.current().SetPixel(5, 5, false);
        selectMode(f, mode);
        f.drag({4, 4}, {8, 8});
        f.click({20, 14});
        EXPECT_FALSE(f.current().GetPixel(5, 5));
        f.current().SetPixel(5, 5, true); // drawn over after the stamp
        f.click({20, 14});
        EXPECT_TRUE(f.current().GetPixel(5, 5));
    }
}

TEST(ViewSelectionTest, SelectWhileFloatingKeepsItAndDragsIt)
{
    Fixture f(24, 16);
    f.current().SetPixel(5, 5, false);
    selectMode(f, Cmd::kModeScale);
    f.drag({2, 2}, {12, 12});
    f.v().OnCommand(Cmd::kSelect);
    EXPECT_TRUE(f.v().GetSelection().IsFloating());
    EXPECT_TRUE(f.v().IsCommandChecked(Cmd::kSelect));
    f.drag({7, 7}, {17, 7}); // grabbed and moved, never lifted over
    f.click({0, 15});
    EXPECT_TRUE(f.current().GetPixel(5, 5));
    EXPECT_FALSE(f.current().GetPixel(15, 5));
}

TEST(ViewSelectionTest, RubberBandOverlay)
{
    Fixture f(24, 16);
    selectMode(f, Cmd::kModeScale);
    f.down({2, 3});
    f.move({-5, 9});
    const Sel::Overlay band = f.v().GetOverlay();
    EXPECT_EQ(band.outline, (std::vector<ImagePoint>{{-5, 3}, {2, 3}, {2, 9}, {-5, 9}}));
    EXPECT_EQ(band.handles.size(), 8u);
    f.up({-5, 9});
    EXPECT_EQ(f.v().GetSelection().source(), (ImageRect{-5, 3, 2, 9}));
    // A click without a drag lifts nothing and stays with the select tool.
    f.click({20, 2});
    f.click({20, 2});
    EXPECT_EQ(f.v().GetTool(), CPelmorraView::ToolSelect);
    EXPECT_TRUE(f.v().GetOverlay().outline.empty());
}

} // namespace
