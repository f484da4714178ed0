/*
 * Paints animation frames onto canvases and reduces pictures to thumbnail size. The drawing
 * functions lay down the background or a ready-made ghost first and the figures over it, because
 * later drawing covers earlier drawing. Thumbnails take one of two routes: a frame is drawn at
 * full size and averaged down, or drawn at twice the thumbnail size and halved. Both routes end in
 * ShrinkBitmap, which averages boxes of source pixels. The project and its frames are only read
 * here.
 */
#include "tarnock/FrameDrawing.h"

#include "tarnock/Geometry.h"
#include "tarnock/TFigures.h"
#include "tarnock/TarnockProject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

using platform::ui::Canvas;
using platform::ui::Image;

void DrawFrameScaled(Canvas& canvas, const TarnockProject& project, const TFigures& frame, float zoom)
{
    if (zoom != 1.0f)
        canvas.stretchDraw(0, 0, RoundToInt(static_cast<double>(zoom) * project.AnimationWidth),
                           RoundToInt(static_cast<double>(zoom) * project.AnimationHeight), project.Back.Bitmap);
    else
        canvas.draw(0, 0, project.Back.Bitmap);
    frame.Draw(project.FigureTypes, canvas, zoom);
}

// The figures are drawn at zoom 1, so the ghost lines up with what DrawFigures later paints over
// it.
void DrawGhost(Canvas& canvas, const TarnockProject& project, const TFigures& frame)
{
    canvas.draw(0, 0, project.Back.Bitmap);
    for (const TFigure& figure : frame.Figures()) {
        // The colour is changed on a copy, since the stored frame must keep its own colours.
        TFigure silver = figure;
        silver.Colour = kGhostSilver;
        silver.Draw(project.FigureTypes, canvas, 1.0f);
    }
}

void DrawFigures(Image& editImage, const Image& ghost, const TarnockProject& project, const TFigures& frame,
                 int selected)
{
    Canvas canvas(editImage);
    canvas.draw(0, 0, ghost);
    // A frame without figures shows the ghost alone.
    if (frame.Count() == 0)
        return;
    frame.Draw(project.FigureTypes, canvas, 1.0f);
    // Handles get a second pass after every figure is drawn, so no figure can hide them. A
    // `selected` that matches no index, such as -1, leaves all handles blue.
    for (int i = 0; i < frame.Count(); ++i) {
        if (i == selected)
            frame[i].DrawHandles(project.FigureTypes, canvas, kHandleRed, kRootOrange);
        else
            frame[i].DrawHandles(project.FigureTypes, canvas, kHandleBlue, kHandleBlue);
    }
}

namespace {

// The source span [first, last] of destination index i, clipped to the
// source; an empty box becomes the one source index nearest to its centre.
std::pair<int, int> Span(int i, double f, int sourceSize)
{
    // With f = 2.5, index 0 covers 0 to 2.5 and gives columns 0..1, while index 1 covers 2.5 to 5
    // and gives 2..4, so neighbouring boxes neither overlap nor leave gaps.
    const double from = f * i;
    const double to = f * (i + 1);
    int first = TruncToInt(from);
    int last = TruncToInt(to) - 1;
    first = std::max(first, 0);
    last = std::min(last, sourceSize - 1);
    if (last < first) {
        // Reached when the box is narrower than a pixel or lies past the source. With f = 2 and 5
        // source pixels, index 3 covers 6 to 8, its centre 7 is clamped, and pixel 4 is used.
        const int nearest = std::clamp(TruncToInt((from + to) / 2), 0, sourceSize - 1);
        return {nearest, nearest};
    }
    return {first, last};
}

} // namespace

void ShrinkBitmap(const Image& source, Image& destination, double f)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(f > 0) || !std::isfinite(f))
        throw std::invalid_argument("ShrinkBitmap needs a positive factor");
    if (source.empty() || destination.empty())
        return;
    // Column spans are the same for every row, so they are worked out once.
    std::vector<std::pair<int, int>> columns(static_cast<std::size_t>(destination.width()));
    for (int x = 0; x < destination.width(); ++x)
        columns[static_cast<std::size_t>(x)] = Span(x, f, source.width());
    std::vector<const std::uint8_t*> rows;
    for (int y = 0; y < destination.height(); ++y) {
        const auto [firstRow, lastRow] = Span(y, f, source.height());
        rows.clear();
        for (int r = firstRow; r <= lastRow; ++r)
            rows.push_back(source.scanLine(r));
        std::uint8_t* out = destination.scanLine(y);
        for (int x = 0; x < destination.width(); ++x) {
            const auto [firstColumn, lastColumn] = columns[static_cast<std::size_t>(x)];
            // Span returns at least one index on each axis, so count is never zero at the
            // divisions below.
            std::uint64_t blue = 0, green = 0, red = 0, count = 0;
            for (const std::uint8_t* row : rows)
                for (int c = firstColumn; c <= lastColumn; ++c) {
                    const std::uint8_t* p = row + 3 * static_cast<std::size_t>(c);
                    blue += p[0];
                    green += p[1];
                    red += p[2];
                    ++count;
                }
            out[3 * x] = static_cast<std::uint8_t>(blue / count);
            out[3 * x + 1] = static_cast<std::uint8_t>(green / count);
            out[3 * x + 2] = static_cast<std::uint8_t>(red / count);
        }
    }
}

int ThumbnailHeight(int timelineHeight)
{
    return timelineHeight - 26;
}

int ThumbnailWidthFor(int thumbnailHeight, std::int32_t animationWidth, std::int32_t animationHeight)
{
    if (animationHeight <= 0)
        return 0;
    // The product is taken in 64 bits because it can exceed an int. A 506 x 415 animation at
    // thumbnail height 55 gives 27830 / 415 = 67.
    const std::int64_t width = std::int64_t{thumbnailHeight} * animationWidth / animationHeight;
    return static_cast<int>(std::clamp<std::int64_t>(width, 1, kMaxThumbnailWidth));
}

int ThumbnailWidth(const TarnockProject& project, int thumbnailHeight)
{
    return ThumbnailWidthFor(thumbnailHeight, project.AnimationWidth, project.AnimationHeight);
}

Image ShrinkToThumbnail(const Image& picture, int width, int height)
{
    Image thumbnail(width, height);
    // The factor comes from the heights alone and serves both axes, so `width` should follow the
    // picture's proportions. The check also avoids dividing by zero.
    if (height > 0)
        ShrinkBitmap(picture, thumbnail, static_cast<double>(picture.height()) / height);
    return thumbnail;
}

Image MakeThumbnail(const TarnockProject& project, const TFigures& frame, int width, int height)
{
    Image picture(project.AnimationWidth, project.AnimationHeight);
    Canvas canvas(picture);
    DrawFrameScaled(canvas, project, frame, 1.0f);
    return ShrinkToThumbnail(picture, width, height);
}

namespace {

float DoubledZoom(const TarnockProject& project, int height)
{
    // For height 55 and an animation 415 high this is 110 / 415, about 0.265, which makes the
    // background 110 pixels high.
    return static_cast<float>(height) * 2 / static_cast<float>(project.AnimationHeight);
}

Image ShrunkByTwo(const Image& picture, int width, int height)
{
    Image thumbnail(width, height);
    // The picture is exactly twice the thumbnail on each side, so every thumbnail pixel is the
    // mean of a 2 x 2 block.
    ShrinkBitmap(picture, thumbnail, 2.0);
    return thumbnail;
}

} // namespace

Image MakeThumbnailDoubled(const TarnockProject& project, const TFigures& frame, int width, int height)
{
    Image picture(2 * width, 2 * height);
    Canvas canvas(picture);
    DrawFrameScaled(canvas, project, frame, DoubledZoom(project, height));
    return ShrunkByTwo(picture, width, height);
}

std::vector<Image> MakeThumbnailsDoubled(const TarnockProject& project, int width, int height)
{
    std::vector<Image> thumbnails;
    if (project.Frames.empty())
        return thumbnails;
    thumbnails.reserve(project.Frames.size());
    const float zoom = DoubledZoom(project, height);
    // DrawFrameScaled's background, drawn once.
    Image backdrop(2 * width, 2 * height);
    {
        Canvas canvas(backdrop);
        // An empty frame has no figures to add, which leaves just the stretched background.
        DrawFrameScaled(canvas, project, TFigures(), zoom);
    }
    for (const TFigures& frame : project.Frames) {
        // Each frame starts from a fresh backdrop, otherwise figures of earlier frames would show
        // through.
        Image picture = backdrop;
        Canvas canvas(picture);
        frame.Draw(project.FigureTypes, canvas, zoom);
        thumbnails.push_back(ShrunkByTwo(picture, width, height));
    }
    return thumbnails;
}
