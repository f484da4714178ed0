/*
 * Builds pictures in layers: the background bitmap first, then the stickmen in slot order, so a
 * higher slot covers a lower one. The editor adds a step: DrawGhost prepares a layer with one
 * frame in silver, and DrawFigures copies that layer before drawing the current pose and its
 * handles.
 */
#include "tarnock/lite/StickmanDrawing.h"

#include "tarnock/lite/LiteProject.h"

#include "tarnock/FrameDrawing.h"
#include "tarnock/TFigure.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <cstdint>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;

namespace tarnocklite {

namespace {

// Adds before the single division, so an odd sum is not rounded twice: head ends at 10 and 15 with
// length 5 give sides at 10 and 15, where separate halves would give 10 and 14.
int Half(std::int64_t a, std::int64_t b) { return static_cast<int>((a + b) / 2); }

void Dot(Canvas& canvas, TPoint p)
{
    canvas.moveTo(p.x, p.y);
    canvas.lineTo(p.x, p.y);
}

} // namespace

void DrawStickman(Canvas& canvas, const TStickman& s, Color colour)
{
    canvas.setPenColor(colour);
    canvas.setPenWidth(s.PenWidth);
    canvas.setBrushColor(Color::white());
    const TPoint a = s.Starts[kHeadSegment];
    const TPoint b = s.Ends[kHeadSegment];
    const std::int64_t l = s.Lengths[kHeadSegment];
    // The head is filled, so it is drawn before the lines; otherwise it could hide part of them.
    canvas.ellipse(Half(a.x + std::int64_t{b.x}, -l), Half(a.y + std::int64_t{b.y}, -l),
                   Half(a.x + std::int64_t{b.x}, l), Half(a.y + std::int64_t{b.y}, l));
    for (int i = 0; i <= kBodySegment; ++i) {
        canvas.moveTo(s.Starts[i].x, s.Starts[i].y);
        canvas.lineTo(s.Ends[i].x, s.Ends[i].y);
    }
}

void DrawFramePicture(Canvas& canvas, const LiteProject& project, const TStickmanFrame& frame)
{
    canvas.draw(0, 0, project.Back.Bitmap);
    for (int i = 0; i < frame.Count && i < TStickmanFrame::kSlots; ++i)
        DrawStickman(canvas, frame.Stickmen[i], Color::black());
}

void DrawGhost(Image& ghost, const LiteProject& project, const TStickmanFrame& frame)
{
    Canvas canvas(ghost);
    canvas.draw(0, 0, project.Back.Bitmap);
    for (int i = 0; i < frame.Count && i < TStickmanFrame::kSlots; ++i)
        DrawStickman(canvas, frame.Stickmen[i], Color::fromBgr(kGhostSilver));
}

void DrawFigures(Image& editImage, const Image& ghost, const TStickmanFrame& frame, int selected)
{
    Canvas canvas(editImage);
    canvas.draw(0, 0, ghost);
    for (int i = 0; i < frame.Count && i < TStickmanFrame::kSlots; ++i) {
        const TStickman& s = frame.Stickmen[i];
        DrawStickman(canvas, s, Color::black());
        canvas.setPenColor(Color::fromBgr(i == selected ? kHandleRed : kHandleBlue));
        // Set again for each stickman, because DrawStickman leaves its own pen behind. A half size
        // of 3 gives a dot 6 wide.
        canvas.setPenWidth(2 * s.HandleHalfSize);
        for (const TPoint& end : s.Ends)
            Dot(canvas, end);
        Dot(canvas, s.BodyMiddle());
    }
}

Image MakeThumbnail(const LiteProject& project, const TStickmanFrame& frame, int width, int height)
{
    Image picture(project.AnimationWidth, project.AnimationHeight);
    Canvas canvas(picture);
    DrawFramePicture(canvas, project, frame);
    return ShrinkToThumbnail(picture, width, height);
}

} // namespace tarnocklite
