/*
 * Draws the classic three-dimensional control parts straight onto a canvas from one-pixel rings
 * and filled rectangles, reading the system colours at each call. An edge is two nested rings, or
 * a single flat ring for the pushed arrow, and any mark goes on last because later fills cover
 * earlier ones. No state is kept between calls, but the brush and pen settings stay changed on the
 * caller's canvas.
 */
#include "platform/ui/editing/FrameControls.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>

namespace platform::ui {

namespace {

void fillFrameArea(Canvas& canvas, const Rect& area, Color color)
{
    // An area without width or height is skipped, so a box too small for its edge gets no face:
    // one 3 pixels wide, inset by 2, would run from 2 to 1.
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    canvas.setBrushColor(color);
    canvas.fillRect(area.left, area.top, area.right, area.bottom);
}

// One ring of a three-dimensional edge: the top and left sides in one
// colour, the bottom and right in another.
void frameRing(Canvas& canvas, const Rect& r, Color topLeft, Color bottomRight)
{
    // The top and left strips stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour.
    fillFrameArea(canvas, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fillFrameArea(canvas, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fillFrameArea(canvas, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fillFrameArea(canvas, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

Rect insetFrame(const Rect& r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

void raisedEdge(Canvas& canvas, const Rect& r)
{
    frameRing(canvas, r, SystemColors::get(SystemColors::k3DLight), SystemColors::get(SystemColors::k3DDarkShadow));
    frameRing(canvas, insetFrame(r, 1), SystemColors::get(SystemColors::kButtonHighlight),
              SystemColors::get(SystemColors::kButtonShadow));
}

} // namespace

void FrameControls::drawCheckButton(Canvas& canvas, const Rect& box, CheckState state, bool inactive)
{
    frameRing(canvas, box, SystemColors::get(SystemColors::kButtonShadow),
              SystemColors::get(SystemColors::kButtonHighlight));
    frameRing(canvas, insetFrame(box, 1), SystemColors::get(SystemColors::k3DDarkShadow),
              SystemColors::get(SystemColors::k3DLight));
    const Rect face = insetFrame(box, kEdgeWidth);
    fillFrameArea(canvas, face,
                  SystemColors::get(inactive ? SystemColors::kButtonFace : SystemColors::kWindow));
    // The edge and face are already drawn here; a face under three pixels either way has no room
    // for the tick and stays empty.
    if (state != CheckState::Checked || face.width() < 3 || face.height() < 3)
        return;
    // A tick three pixels thick: down from the left, then up to the right.
    const Color ink = SystemColors::get(inactive ? SystemColors::kGrayText : SystemColors::kWindowText);
    const int size = std::min(face.width(), face.height());
    // For a 13 by 13 box at 0,0 the face is 9 by 9 from 2,2: arm is 3, x0 is 3 and yBottom is 8,
    // so the strokes turn at x 5 on rows 6, 7 and 8.
    const int arm = std::max(1, size / 3);
    const int x0 = face.left + (face.width() - 2 * arm - 1) / 2;
    const int yBottom = face.top + (face.height() + arm) / 2;
    canvas.setPenColor(ink);
    canvas.setPenWidth(1);
    for (int thick = 0; thick < 3; ++thick) {
        const int y = yBottom - 2 + thick;
        canvas.segment(x0, y - arm / 2 - 1, x0 + arm / 2 + 1, y);
        canvas.segment(x0 + arm / 2 + 1, y, x0 + 2 * arm + 1, y - arm - 1);
    }
}

void FrameControls::drawPushButton(Canvas& canvas, const Rect& box, bool pushed)
{
    // The face fills the whole box first, so the rings must follow or they would be painted over.
    fillFrameArea(canvas, box, SystemColors::get(SystemColors::kButtonFace));
    if (pushed) {
        frameRing(canvas, box, SystemColors::get(SystemColors::k3DDarkShadow),
                  SystemColors::get(SystemColors::kButtonHighlight));
        frameRing(canvas, insetFrame(box, 1), SystemColors::get(SystemColors::kButtonShadow),
                  SystemColors::get(SystemColors::k3DLight));
        return;
    }
    raisedEdge(canvas, box);
}

void FrameControls::drawScrollDownArrow(Canvas& canvas, const Rect& box, bool pushed)
{
    fillFrameArea(canvas, box, SystemColors::get(SystemColors::kButtonFace));
    int shift = 0;
    if (pushed) {
        const Color shadow = SystemColors::get(SystemColors::kButtonShadow);
        frameRing(canvas, box, shadow, shadow);
        shift = 1;
    } else {
        raisedEdge(canvas, box);
    }
    // A filled triangle pointing down, centred in the face.
    const Rect face = insetFrame(box, kEdgeWidth);
    // For an unpushed 17 by 17 box at 0,0 the face is 13 wide, so half is 3, cx is 8 and top is 7;
    // the rows shrink from 5..12 at row 7 to 8..9 at row 10.
    const int half = std::max(1, std::min(face.width(), face.height()) / 4);
    const int cx = (face.left + face.right - 1) / 2 + shift;
    const int top = (face.top + face.bottom - 1) / 2 - half / 2 + shift;
    canvas.setPenColor(SystemColors::get(SystemColors::kButtonText));
    canvas.setPenWidth(1);
    for (int row = 0; row <= half; ++row)
        canvas.segment(cx - (half - row), top + row, cx + (half - row) + 1, top + row);
}

} // namespace platform::ui
