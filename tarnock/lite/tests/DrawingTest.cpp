/*
 * Draws a known stickman into images and samples single pixels, so the expected colours depend on
 * where the figure's segments fall. The same one-stickman frame goes through the plain frame
 * picture, the ghost with the editing handles on top, and the shrunk thumbnail.
 */
#include "tarnock/lite/LiteProject.h"
#include "tarnock/lite/StickmanDrawing.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

using namespace tarnocklite;
using platform::ui::Color;
using platform::ui::Image;

namespace {

TStickmanFrame OneStickman()
{
    TStickmanFrame frame;
    frame.Count = 1;
    // With the hip at y 181 the body's middle is at 151 and the head's top at 85, which the
    // sampled points below rely on.
    frame.Stickmen[0].Place({253, 181});
    return frame;
}

} // namespace

TEST(LiteDrawing, FramePictureDrawsBlackLinesAndAWhiteHead)
{
    const LiteProject project;
    Image picture(project.AnimationWidth, project.AnimationHeight);
    platform::ui::Canvas canvas(picture);
    DrawFramePicture(canvas, project, OneStickman());
    EXPECT_EQ(picture.pixel(253, 151), Color::black());   // on the body
    EXPECT_EQ(picture.pixel(253, 103), Color::white());   // inside the head
    EXPECT_EQ(picture.pixel(253, 85), Color::black());    // the head's top
    EXPECT_EQ(picture.pixel(20, 20), Color::white());     // background

    TStickmanFrame none = OneStickman();
    none.Count = 0; // slots beyond the count are never drawn
    Image empty(project.AnimationWidth, project.AnimationHeight);
    platform::ui::Canvas emptyCanvas(empty);
    DrawFramePicture(emptyCanvas, project, none);
    EXPECT_EQ(empty.pixel(253, 151), Color::white());
}

TEST(LiteDrawing, GhostIsSilverAndHandlesMarkTheSelection)
{
    const LiteProject project;
    TStickmanFrame frame = OneStickman();
    frame.Count = 2;
    frame.Stickmen[1].Place({100, 181});
    Image ghost(project.AnimationWidth, project.AnimationHeight);
    DrawGhost(ghost, project, frame);
    EXPECT_EQ(ghost.pixel(253, 151), Color::fromBgr(0xC0C0C0));

    Image edit(project.AnimationWidth, project.AnimationHeight);
    // The ghost is the layer below. Index 1 selects the figure at x 100, well away from the one at
    // x 253, so a sampled handle belongs to one figure only.
    DrawFigures(edit, ghost, frame, 1);
    EXPECT_EQ(edit.pixel(253, 85), Color::fromBgr(0xFF0000)); // head end of the other: blue
    EXPECT_EQ(edit.pixel(100, 85), Color::fromBgr(0x0000FF)); // of the selected: red
    EXPECT_EQ(edit.pixel(100, 151), Color::fromBgr(0x0000FF)); // body middle
}

TEST(LiteDrawing, ThumbnailIsTheShrunkFramePicture)
{
    const LiteProject project;
    const Image thumb = MakeThumbnail(project, OneStickman(), 76, 55);
    ASSERT_EQ(thumb.width(), 76);
    ASSERT_EQ(thumb.height(), 55);
    EXPECT_EQ(thumb.pixel(2, 2), Color::white());
    // Scaling by 55 / 362 takes the body's middle to (38, 22). Exact black is not asked for,
    // because shrinking may blend line and background.
    EXPECT_NE(thumb.pixel(253 * 55 / 362, 151 * 55 / 362), Color::white()); // the body shows
}
