#pragma once

#include "platform/ui/Image.h"

#include <cstdint>
#include <vector>

namespace platform::ui {
class Canvas;
}
class TFigures;
struct TarnockProject;

// The picture of a frame used for playback, thumbnails, GIF frames and
// bitmap export: the background (stretched when zoom ≠ 1) and the frame's
// figures; no handles.
void DrawFrameScaled(platform::ui::Canvas& canvas, const TarnockProject& project, const TFigures& frame, float zoom);

// The background with the frame's figures in silver; no handles.
void DrawGhost(platform::ui::Canvas& canvas, const TarnockProject& project, const TFigures& frame);

// The editor view: the ghost bitmap, the frame's figures, then the handles of
// every figure above all figures (the selected one red with an orange root,
// the others blue).
void DrawFigures(platform::ui::Image& editImage, const platform::ui::Image& ghost, const TarnockProject& project,
                 const TFigures& frame, int selected);

// Box-filter down-sampling of `source` into `destination`, whose size the
// caller has set: destination pixel (x, y) is the channel-wise integer mean of
// source columns trunc(f·x) .. trunc(f·(x+1)) − 1 and the rows likewise.
// Boxes that hold no source pixel (a factor below 1, or a destination larger
// than source / f) take the source pixel nearest to the box. Throws
// std::invalid_argument for a factor that is not a positive number.
void ShrinkBitmap(const platform::ui::Image& source, platform::ui::Image& destination, double factor);

// Timeline thumbnails: height = timeline height − 26, width = height ×
// AnimationWidth div AnimationHeight, kept between one pixel and the widest
// picture the doubled render can make, so that animations of extreme
// proportions still get a thumbnail.
constexpr int kTimelineHeight = 81;
constexpr int kMaxThumbnailWidth = platform::ui::Image::kMaxSide / 2;
int ThumbnailHeight(int timelineHeight = kTimelineHeight);
int ThumbnailWidth(const TarnockProject& project, int thumbnailHeight);
// height × width div height clamped as above; 0 for an animation of no height.
int ThumbnailWidthFor(int thumbnailHeight, std::int32_t animationWidth, std::int32_t animationHeight);

// A full-size frame picture shrunk to a thumbnail of the given size, by
// picture height / thumbnail height; a thumbnail of no height stays black.
platform::ui::Image ShrinkToThumbnail(const platform::ui::Image& picture, int width, int height);

// A stored frame's thumbnail: rendered at zoom 1 and shrunk by
// AnimationHeight / thumbnail height.
platform::ui::Image MakeThumbnail(const TarnockProject& project, const TFigures& frame, int width, int height);
// The same at doubled resolution: rendered at zoom 2 × height /
// AnimationHeight into twice the thumbnail size, then shrunk by 2.
platform::ui::Image MakeThumbnailDoubled(const TarnockProject& project, const TFigures& frame, int width, int height);
// Those of every stored frame, the same pixels as MakeThumbnailDoubled; the
// background is stretched once for all, so the work grows with the
// thumbnails and not with the animation size.
std::vector<platform::ui::Image> MakeThumbnailsDoubled(const TarnockProject& project, int width, int height);
