#pragma once

#include "behaviours/GuiBaseElement.h"

#include <vector>

// The geometry of a behaviour's diagram, in the unit square of the enclosing
// box (y grows downwards).
class DiagramGeometry {
public:
    using Rect = GuiBaseElement::Rect;
    using Point = GuiBaseElement::Point;

    // Half the side of the squares that the handles answer in.
    static constexpr float kControlPointTolerance = GuiBaseElement::kPickMargin;
    static constexpr float kResizeHandleTolerance = 2.0f * kControlPointTolerance;
    static constexpr float kTopHandleTolerance = 3.0f * kControlPointTolerance;
    static constexpr float kEndHandleTolerance = 4.0f * kControlPointTolerance;
    // Half the side of the square around a transition's middle.
    static constexpr float kMiddleTolerance = 2.0f * kControlPointTolerance;

    // The overlap of the two rectangles, or (0, 0, 0, 0) when it has no
    // positive width and height.
    static Rect intersection(const Rect& a, const Rect& b);
    static bool intersects(const Rect& a, const Rect& b);
    static Point centre(const Rect& box);
    static Rect squareAround(const Point& centre, float halfSize);
    // Within halfSize of the centre on both axes (edges included).
    static bool inSquare(const Point& centre, float halfSize, const Point& point);
    // Where the line from the box's centre toward the point leaves the box;
    // the centre itself for a box without width.
    static Point boxAnchor(const Rect& box, const Point& toward);
    // The middle of the first and last points; (0.5, 0.5) without points.
    static Point middle(const std::vector<Point>& points);
    // The corner of a transition's label, from its first and last points
    // (both the middle point without points).
    static Point labelPosition(const std::vector<Point>& points);
};
