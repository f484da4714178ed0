/*
 * Works out where a diagram's boxes, lines and labels meet, from coordinates alone and with no
 * state kept between calls. A rectangle is left, top, right, bottom, and y grows downwards, so the
 * top is the smaller y. The overlap test builds on the overlap itself, the anchor on the box's
 * centre, and the label corner on the middle of the line's end points.
 */
#include "behaviours/DiagramGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Lines closer to horizontal or vertical than this put their label beside
// them rather than on them.
constexpr float kStraightLineLimit = 0.03f;
constexpr float kLabelOffsetX = 0.06f;
constexpr float kLabelOffsetY = 0.02f;
constexpr float kLabelGap = 0.008f;

} // namespace

DiagramGeometry::Rect DiagramGeometry::intersection(const Rect& a, const Rect& b)
{
    const Rect overlap{std::max(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]), std::min(a[3], b[3])};
    // Rectangles that only share an edge count as apart: (0, 0, 1, 1) and (1, 0, 2, 1) overlap
    // with width 0 and give the zero rectangle.
    if (overlap[2] - overlap[0] > 0.0f && overlap[3] - overlap[1] > 0.0f)
        return overlap;
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

bool DiagramGeometry::intersects(const Rect& a, const Rect& b)
{
    const Rect overlap = intersection(a, b);
    return overlap[2] - overlap[0] > 0.0f && overlap[3] - overlap[1] > 0.0f;
}

DiagramGeometry::Point DiagramGeometry::centre(const Rect& box)
{
    return {(box[0] + box[2]) / 2.0f, (box[1] + box[3]) / 2.0f};
}

DiagramGeometry::Rect DiagramGeometry::squareAround(const Point& centre, float halfSize)
{
    return {centre[0] - halfSize, centre[1] - halfSize, centre[0] + halfSize, centre[1] + halfSize};
}

bool DiagramGeometry::inSquare(const Point& centre, float halfSize, const Point& point)
{
    return std::fabs(point[0] - centre[0]) <= halfSize && std::fabs(point[1] - centre[1]) <= halfSize;
}

DiagramGeometry::Point DiagramGeometry::boxAnchor(const Rect& box, const Point& p)
{
    const float left = box[0], top = box[1], right = box[2], bottom = box[3];
    const Point c = centre(box);
    // A vertical line has no slope, so it is answered before the division below.
    if (p[0] == c[0])
        return c[1] >= p[1] ? Point{p[0], top} : Point{p[0], bottom};
    const float s = (p[1] - c[1]) / (p[0] - c[0]);
    const float b = c[1] - s * c[0];
    // The two diagonals at p's x; a box without width gives no number and
    // falls through to the centre.
    const float along = (p[0] - left) / (right - left);
    const float d1 = bottom + (top - bottom) * along;
    const float d2 = top + (bottom - top) * along;
    // The diagonals cut the plane into four wedges, one per side, and the wedge holding p names
    // the side crossed. For the box (0, 0, 1, 1) and p (2, 1), d1 is -1 and d2 is 2, so the line
    // leaves on the right at (1, 2/3).
    if (p[1] <= d1 && p[1] <= d2)
        return {(top - b) / s, top};
    if (p[1] >= d1 && p[1] <= d2)
        return {right, s * right + b};
    if (p[1] >= d1 && p[1] >= d2)
        return {(bottom - b) / s, bottom};
    if (p[1] <= d1 && p[1] >= d2)
        return {left, s * left + b};
    return c;
}

DiagramGeometry::Point DiagramGeometry::middle(const std::vector<Point>& points)
{
    if (points.empty())
        return {0.5f, 0.5f};
    return {(points.front()[0] + points.back()[0]) / 2.0f, (points.front()[1] + points.back()[1]) / 2.0f};
}

DiagramGeometry::Point DiagramGeometry::labelPosition(const std::vector<Point>& points)
{
    // Without points the line stands in as a point at the middle.
    const Point m = middle(points);
    const Point& p1 = points.empty() ? m : points.front();
    const Point& p2 = points.empty() ? m : points.back();
    // Tested first, so a line short in both directions also gets its label below it. From (0.2,
    // 0.5) to (0.6, 0.51) the corner is about (0.34, 0.518).
    if (std::fabs(p1[1] - p2[1]) < kStraightLineLimit)
        return {m[0] - kLabelOffsetX, std::max(p1[1], p2[1]) + kLabelGap};
    if (std::fabs(p1[0] - p2[0]) < kStraightLineLimit)
        return {std::max(p1[0], p2[0]) + kLabelGap, m[1] - kLabelOffsetY};
    return {m[0] - kLabelOffsetX, m[1] - kLabelOffsetY};
}
