#pragma once

#include "tarnock/lite/TStickman.h"

#include "platform/ui/Color.h"

namespace platform::ui {
class Canvas;
class Image;
}

namespace tarnocklite {

struct LiteProject;

// One stickman: the head a white-filled circle on segment 9, segments 0 to 8
// as lines, in `colour` with the stickman's own pen width.
void DrawStickman(platform::ui::Canvas& canvas, const TStickman& stickman, platform::ui::Color colour);

// The frame picture used for playback, thumbnails and both exports: the
// background, then every stickman in black.
void DrawFramePicture(platform::ui::Canvas& canvas, const LiteProject& project, const TStickmanFrame& frame);

// The background with the frame's stickmen in silver.
void DrawGhost(platform::ui::Image& ghost, const LiteProject& project, const TStickmanFrame& frame);

// The editing view: the ghost, then each stickman in black followed by its
// handles (red for the selected one, blue for the others).
void DrawFigures(platform::ui::Image& editImage, const platform::ui::Image& ghost, const TStickmanFrame& frame,
                 int selected);

// A stored frame's thumbnail: the frame picture shrunk by the animation
// height / `height`.
platform::ui::Image MakeThumbnail(const LiteProject& project, const TStickmanFrame& frame, int width, int height);

} // namespace tarnocklite
