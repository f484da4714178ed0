/*
 * Keeps a lifted or pasted bitmap apart from the frame and draws it back through a target
 * rectangle or four corners. Lift and Place start a selection by way of resetTo, the drag methods
 * move it, and Commit or Drop ends it by emptying m_source, which is what IsFloating tests. The
 * scale modes use m_target and FrameOps::Stretch; the other two use m_corners, which renderCorners
 * splits into one small quadrilateral per source pixel. Drags change only this geometry and leave
 * m_bitmap alone, so repeated drags lose no detail.
 */
#include "pelmorra/FloatingSelection.h"

#include "pelmorra/FrameOps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The sign tells on which side of the line from o to a the point p lies, and 0 means on the line.
// From (0, 0) to (4, 0), the point (1, 2) gives 4 * 2 - 0 * 1 = 8. The products are taken in long
// long so that large coordinates do not overflow.
long long cross(ImagePoint o, ImagePoint a, ImagePoint p)
{
    return static_cast<long long>(a.x - o.x) * (p.y - o.y) - static_cast<long long>(a.y - o.y) * (p.x - o.x);
}

// Fills the pixels whose centres lie inside the quadrilateral (even-odd,
// with edges half-open in y and x). Quads that share an edge split its
// pixels between them, so the quads of neighbouring source pixels cover
// their area once, without gaps and without spilling over its border.
void fillQuad(CFrameBitmap& frame, const ImagePoint (&q)[4], bool white)
{
    // Clipping to the frame keeps every SetPixel below in range, however far a corner was dragged
    // outside.
    const ImageRect box = ImageRect::around(q).intersected({0, 0, frame.width(), frame.height()});
    const int top = box.top, bottom = box.bottom, left = box.left, right = box.right;
    for (int y = top; y < bottom; ++y) {
        // In doubled units the centre of row y is 2y + 1.
        const long long cy = 2LL * y + 1;
        double xs[4];
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            const ImagePoint a = q[k];
            const ImagePoint b = q[(k + 1) % 4];
            const long long ay = 2LL * a.y, by = 2LL * b.y;
            // Doubled corner heights are even and row centres odd, so a centre never falls exactly
            // on a corner. A horizontal edge passes neither test, which also keeps the division
            // below from dividing by zero.
            if ((ay <= cy && cy < by) || (by <= cy && cy < ay))
                xs[n++] = a.x + static_cast<double>(cy - ay) * (b.x - a.x) / static_cast<double>(by - ay);
        }
        for (int a = 1; a < n; ++a) // at most four crossings
            for (int b = a; b > 0 && xs[b] < xs[b - 1]; --b)
                std::swap(xs[b], xs[b - 1]);
        // A closed outline crosses a row an even number of times, so the sorted crossings pair up
        // as entry and exit. Crossings at 1.5 and 4.0 give from = 1 and to = 4, which fills pixels
        // 1, 2 and 3.
        for (int k = 0; k + 1 < n; k += 2) {
            // Centres x + 0.5 with xs[k] <= x + 0.5 < xs[k + 1].
            const int from = std::max(left, static_cast<int>(std::ceil(xs[k] - 0.5)));
            const int to = std::min(right, static_cast<int>(std::ceil(xs[k + 1] - 0.5)));
            for (int x = from; x < to; ++x)
                frame.SetPixel(x, y, white);
        }
    }
}

} // namespace

// Puts the target and the corners exactly on the source. The corners run top left, top right,
// bottom right, bottom left, and HitTest, DragTo and renderCorners all index them in that order.
// The mode and the handle are left as they were.
void FloatingSelection::resetTo(const ImageRect& source)
{
    m_source = source;
    m_target = source;
    m_corners = {ImagePoint{source.left, source.top}, ImagePoint{source.right, source.top},
                 ImagePoint{source.right, source.bottom}, ImagePoint{source.left, source.bottom}};
    m_centre = {(source.left + source.right) / 2, (source.top + source.bottom) / 2};
    // Both centres share the same integer rounding, so with no turn and no move updateCorners
    // gives back the source corners exactly.
    m_sourceCentre = m_centre;
    m_angle = 0.0f;
    m_dragging = false;
}

bool FloatingSelection::Lift(const ImageRect& band, CFrameBitmap& frame)
{
    const ImageRect source = band.normalized();
    // Runs before the empty test, so even a failed lift ends an earlier selection. That one is not
    // stamped; a caller that wants it in the frame calls Commit first.
    resetTo(source);
    if (source.empty()) {
        m_bitmap.reset();
        return false;
    }
    // The copy has to come before the fill, which erases the same pixels from the frame.
    m_bitmap = FrameOps::CopyArea(frame, source);
    FrameOps::FillWhite(frame, source);
    return true;
}

void FloatingSelection::Place(CFrameBitmap bitmap)
{
    // The size is read here because the move below gives the bitmap away.
    resetTo({0, 0, bitmap.width(), bitmap.height()});
    m_bitmap = std::move(bitmap);
    m_handle = Shown;
}

bool FloatingSelection::Commit(CFrameBitmap& frame)
{
    if (!IsFloating())
        return false;
    // Both ways of drawing write white pixels as well as black ones, so the selection replaces
    // what lies under it rather than merging with it.
    if (scaleMode())
        renderScaled(frame, false);
    else
        renderCorners(frame);
    Drop();
    return true;
}

void FloatingSelection::Drop()
{
    // The picture is taken while m_target and the corners still describe the selection. The test
    // also keeps a second Drop from replacing the remembered picture.
    if (IsFloating())
        m_lastPicture = shownPicture();
    m_source = {};
    m_target = {};
    m_dragging = false;
}

FloatingSelection::Handle FloatingSelection::HitTest(ImagePoint p) const
{
    if (!IsFloating())
        return None;
    if (scaleMode()) {
        const ImageRect& r = m_target;
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        // Half-open box of 4 by 4 pixels: a handle at x = 10 takes x from 8 to 11.
        auto near = [&](int hx, int hy) {
            return p.x >= hx - kHandleHalf && p.x < hx + kHandleHalf && p.y >= hy - kHandleHalf
                && p.y < hy + kHandleHalf;
        };
        const bool corners = m_mode == Scale;
        // On a small target the boxes overlap and the first match wins, so the order of these
        // tests decides which handle is taken. Inside comes last, or it would hide the inner half
        // of each handle.
        if (near(cx, r.top))
            return Top;
        if (corners && near(r.left, r.top))
            return TopLeft;
        if (corners && near(r.right, r.top))
            return TopRight;
        if (near(cx, r.bottom))
            return Bottom;
        if (corners && near(r.left, r.bottom))
            return BottomLeft;
        if (corners && near(r.right, r.bottom))
            return BottomRight;
        if (near(r.left, cy))
            return Left;
        if (near(r.right, cy))
            return Right;
        return r.contains(p) ? Inside : None;
    }
    const auto& c = m_corners;
    // With all four corners on one point there is no area to grab and no way to tell the handles
    // apart.
    if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3])
        return None;
    const Handle cornerHandles[4] = {TopLeft, TopRight, BottomRight, BottomLeft};
    // Unlike the boxes of the scale modes, this one includes both ends, 5 by 5 pixels around the
    // corner.
    for (int k = 0; k < 4; ++k)
        if (std::abs(p.x - c[k].x) <= kHandleHalf && std::abs(p.y - c[k].y) <= kHandleHalf)
            return cornerHandles[k];
    // A point is inside when it lies on the same side of all four edges. Either sign will do,
    // because dragged corners can turn the outline over; a point on an edge gives 0 and counts as
    // outside.
    const long long s[4] = {cross(c[3], c[0], p), cross(c[0], c[1], p), cross(c[1], c[2], p), cross(c[2], c[3], p)};
    const bool allPositive = s[0] > 0 && s[1] > 0 && s[2] > 0 && s[3] > 0;
    const bool allNegative = s[0] < 0 && s[1] < 0 && s[2] < 0 && s[3] < 0;
    return allPositive || allNegative ? Inside : None;
}

void FloatingSelection::BeginDrag(Handle handle, ImagePoint start)
{
    m_handle = handle;
    m_dragStart = start;
    m_dragging = true;
}

// Turns the source corners about their centre afresh from the total angle instead of turning the
// current corners, so rounding does not build up over a long drag. After a quarter turn the offset
// (2, -1) becomes (1, 2), which is then added to the moved centre.
void FloatingSelection::updateCorners()
{
    const float c = std::cos(m_angle);
    const float s = std::sin(m_angle);
    const ImagePoint source[4] = {{m_source.left, m_source.top},
                                  {m_source.right, m_source.top},
                                  {m_source.right, m_source.bottom},
                                  {m_source.left, m_source.bottom}};
    for (int k = 0; k < 4; ++k) {
        const float x = static_cast<float>(source[k].x - m_sourceCentre.x);
        const float y = static_cast<float>(source[k].y - m_sourceCentre.y);
        // Rounded rather than truncated: a quarter turn lands on whole pixels.
        m_corners[static_cast<size_t>(k)] = {static_cast<int>(std::lround(c * x - s * y)) + m_centre.x,
                                             static_cast<int>(std::lround(s * x + c * y)) + m_centre.y};
    }
}

void FloatingSelection::DragTo(ImagePoint p)
{
    if (!m_dragging || !IsFloating())
        return;
    // Each call applies only the step since the call before, so m_dragStart moves along with the
    // pointer. The old point stays in `from` because the rotation needs both ends of the step.
    const int dx = p.x - m_dragStart.x;
    const int dy = p.y - m_dragStart.y;
    const ImagePoint from = m_dragStart;
    m_dragStart = p;
    const Handle h = m_handle;
    switch (m_mode) {
    case Scale:
    case ProportionalScale: {
        ImageRect& r = m_target;
        if (h == Inside)
            r = r.offset(dx, dy);
        // An edge pulled past the opposite one stops a pixel short of it, so these moves neither
        // flip nor empty the target: with the bottom at 10, a top dragged to 12 becomes 9.
        if (h == TopLeft || h == Top || h == TopRight) {
            r.top += dy;
            if (r.top >= r.bottom)
                r.top = r.bottom - 1;
        }
        if (h == BottomLeft || h == Bottom || h == BottomRight) {
            r.bottom += dy;
            if (r.top >= r.bottom)
                r.bottom = r.top + 1;
        }
        if (h == TopLeft || h == Left || h == BottomLeft) {
            r.left += dx;
            if (r.left >= r.right)
                r.left = r.right - 1;
        }
        if (h == TopRight || h == Right || h == BottomRight) {
            r.right += dx;
            if (r.left >= r.right)
                r.right = r.left + 1;
        }
        // The side that was not dragged follows from the proportions of the source, not of the
        // current target, so rounding does not add up. A 40 by 20 source dragged to a height of 30
        // becomes 60 wide about the same middle. Halving drops an odd pixel: a width of 7 becomes
        // 3 + 3 = 6.
        if (m_mode == ProportionalScale) {
            if (h == Top || h == Bottom) {
                const int width = static_cast<int>(static_cast<long long>(m_source.width()) * r.height()
                                                   / m_source.height());
                const int cx = (r.left + r.right) / 2;
                r.left = cx - width / 2;
                r.right = width / 2 + cx;
            } else if (h == Left || h == Right) {
                const int height = static_cast<int>(static_cast<long long>(m_source.height()) * r.width()
                                                    / m_source.width());
                const int cy = (r.top + r.bottom) / 2;
                r.top = cy - height / 2;
                r.bottom = height / 2 + cy;
            }
        }
        break;
    }
    case Rotate:
        if (h == Inside) {
            m_centre = {m_centre.x + dx, m_centre.y + dy};
        } else if (h != None && h != Shown) {
            const float ux = static_cast<float>(from.x - m_centre.x), uy = static_cast<float>(from.y - m_centre.y);
            const float vx = static_cast<float>(p.x - m_centre.x), vy = static_cast<float>(p.y - m_centre.y);
            const float ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
            // A point on the centre gives no direction: the angle stays.
            if (ul > 0.0f && vl > 0.0f) {
                // The cross product over both lengths is the sine of the turn, and pi / 2 - acos
                // gives its arcsine. From (1, 0) to (0, 1) the sine is 1, a quarter turn. The
                // clamp stops a rounding excess from leaving the domain of acos and turning the
                // angle into NaN.
                const float sine = std::clamp((ux * vy - uy * vx) / (ul * vl), -1.0f, 1.0f);
                m_angle += std::numbers::pi_v<float> / 2 - std::acos(sine);
            }
        }
        updateCorners();
        break;
    case Free:
        // The inside moves all corners by the step, while a single corner takes the pointer's
        // position itself.
        if (h == Inside) {
            for (ImagePoint& c : m_corners)
                c = {c.x + dx, c.y + dy};
        } else if (h == TopLeft) {
            m_corners[0] = p;
        } else if (h == TopRight) {
            m_corners[1] = p;
        } else if (h == BottomRight) {
            m_corners[2] = p;
        } else if (h == BottomLeft) {
            m_corners[3] = p;
        }
        break;
    }
}

void FloatingSelection::EndDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    // The scale modes keep the last dragged handle.
    if (!scaleMode())
        m_handle = Shown;
}

void FloatingSelection::Show(CFrameBitmap& scratch) const
{
    if (!IsFloating())
        return;
    // A rotate or free drag shows only the outline; otherwise the picture
    // shows from the moment it is lifted, before any corner has moved.
    if (scaleMode())
        renderScaled(scratch, true);
    else if (!m_dragging)
        renderCorners(scratch);
}

std::optional<CFrameBitmap> FloatingSelection::Picture() const
{
    return IsFloating() ? shownPicture() : m_lastPicture;
}

std::optional<CFrameBitmap> FloatingSelection::shownPicture() const
{
    // The result has the size of the target or of the corners' bounding box, and it has no
    // position. An empty area gives no picture, since no bitmap could hold it.
    if (scaleMode()) {
        if (m_target.empty())
            return std::nullopt;
        CFrameBitmap picture(m_target.width(), m_target.height());
        FrameOps::Stretch(*m_bitmap, {0, 0, m_bitmap->width(), m_bitmap->height()}, picture,
                          {0, 0, m_target.width(), m_target.height()});
        return picture;
    }
    const ImageRect box = ImageRect::around(m_corners);
    if (box.empty())
        return std::nullopt;
    CFrameBitmap picture(box.width(), box.height());
    // With the box's top left as origin the drawing starts at (0, 0): for a box at (30, 12), image
    // point (30, 12) lands on the first pixel.
    renderCorners(picture, {box.left, box.top});
    return picture;
}

void FloatingSelection::renderScaled(CFrameBitmap& frame, bool whiteFirst) const
{
    // Proportional scaling can round a side down to nothing: a 10 by 40 source dragged to a height
    // of 3 gets the width 10 * 3 / 40 = 0.
    if (m_target.empty())
        return;
    if (whiteFirst)
        FrameOps::FillWhite(frame, m_target);
    FrameOps::Stretch(*m_bitmap, {0, 0, m_bitmap->width(), m_bitmap->height()}, frame, m_target);
}

// Rows i and i + 1 are placed along the left and right edges, then columns j and j + 1 between
// those points, which gives each source pixel its quadrilateral. Neighbours work out shared
// corners with the same formula, so they meet exactly. For a bitmap 4 wide whose top edge runs
// from x = 0 to 8, pixel 1 spans 2 to 4 there.
void FloatingSelection::renderCorners(CFrameBitmap& frame, ImagePoint origin) const
{
    const CFrameBitmap& bitmap = *m_bitmap;
    const long long W = bitmap.width();
    const long long H = bitmap.height();
    const auto& P = m_corners;
    // Points along the left (P0 to P3) and right (P1 to P2) edges at row i.
    auto edge = [&](ImagePoint a, ImagePoint b, long long i) {
        return ImagePoint{static_cast<int>(((H - i) * a.x + i * b.x) / H),
                          static_cast<int>(((H - i) * a.y + i * b.y) / H)};
    };
    // In image points, moved onto `frame`, whose top left is image point
    // `origin`, only after the divisions so that every rounding is the same.
    auto across = [&](ImagePoint l, ImagePoint r, long long j) {
        return ImagePoint{static_cast<int>(((W - j) * l.x + j * r.x) / W) - origin.x,
                          static_cast<int>(((W - j) * l.y + j * r.y) / W) - origin.y};
    };
    for (long long i = 0; i < H; ++i) {
        const ImagePoint l0 = edge(P[0], P[3], i), r0 = edge(P[1], P[2], i);
        const ImagePoint l1 = edge(P[0], P[3], i + 1), r1 = edge(P[1], P[2], i + 1);
        for (long long j = 0; j < W; ++j) {
            const ImagePoint quad[4] = {across(l0, r0, j), across(l0, r0, j + 1), across(l1, r1, j + 1),
                                        across(l1, r1, j)};
            // Where a folded outline makes quadrilaterals overlap, the source pixel drawn later,
            // further down or to the right, wins.
            fillQuad(frame, quad, bitmap.GetPixel(static_cast<int>(j), static_cast<int>(i)));
        }
    }
}

// Scale gets all eight points, ProportionalScale only the middles of the sides, and the other
// modes only the corners. In the scale modes these match the handles HitTest answers to.
std::vector<ImagePoint> FloatingSelection::rectHandles(const ImageRect& r) const
{
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    std::vector<ImagePoint> handles;
    if (m_mode == Scale || m_mode == ProportionalScale)
        handles.insert(handles.end(), {{cx, r.top}, {cx, r.bottom}, {r.left, cy}, {r.right, cy}});
    if (m_mode != ProportionalScale)
        handles.insert(handles.end(), {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
    return handles;
}

FloatingSelection::Overlay FloatingSelection::BandOverlay(const ImageRect& band) const
{
    // Normalising first lets a band be dragged up or to the left and still have its corners in the
    // usual order.
    const ImageRect r = band.normalized();
    return {{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}, rectHandles(r)};
}

FloatingSelection::Overlay FloatingSelection::GetOverlay() const
{
    if (!IsFloating())
        return {};
    // Show draws the picture live during a scale drag, so nothing is laid over it. During a rotate
    // or free drag Show draws nothing, and the outline below is all there is to see.
    if (scaleMode())
        return m_dragging ? Overlay{} : BandOverlay(m_target);
    Overlay overlay{{m_corners.begin(), m_corners.end()}, {}};
    if (!m_dragging)
        overlay.handles.assign(m_corners.begin(), m_corners.end());
    return overlay;
}
