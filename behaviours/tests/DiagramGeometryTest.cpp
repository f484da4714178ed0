/*
 * Checks the plain geometry behind the diagram: the overlap of two rectangles, the point where a
 * line from a box's centre crosses its border, and the place of a transition's label. The
 * functions keep no state, so each test is a table of inputs and results worked out by hand. As in
 * the diagram, y grows downwards.
 */
#include "behaviours/DiagramGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Point = DiagramGeometry::Point;
using Rect = DiagramGeometry::Rect;

constexpr float kGeometryTolerance = 1e-5f;

void expectGeometryPoint(const Point& expected, const Point& actual)
{
    EXPECT_NEAR(expected[0], actual[0], kGeometryTolerance);
    EXPECT_NEAR(expected[1], actual[1], kGeometryTolerance);
}

TEST(DiagramGeometryTest, RectanglesIntersectOnlyWithAPositiveWidthAndHeight)
{
    struct Case {
        const char* name;
        Rect a;
        Rect b;
        Rect expected;
    };
    // The overlap takes the larger of the starts and the smaller of the ends, so the first case
    // gives 0.3 and 0.2 to 0.5 and 0.4. Without a positive width and height the result is four
    // zeros, never an inverted rectangle.
    const Case cases[] = {
        {"overlapping", {0.1f, 0.1f, 0.5f, 0.5f}, {0.3f, 0.2f, 0.8f, 0.4f}, {0.3f, 0.2f, 0.5f, 0.4f}},
        {"one inside the other", {0.1f, 0.1f, 0.9f, 0.9f}, {0.2f, 0.3f, 0.4f, 0.5f}, {0.2f, 0.3f, 0.4f, 0.5f}},
        {"touching along an edge", {0.1f, 0.1f, 0.5f, 0.5f}, {0.5f, 0.1f, 0.9f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"apart", {0.1f, 0.1f, 0.2f, 0.2f}, {0.5f, 0.5f, 0.9f, 0.9f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"overlapping in x only", {0.1f, 0.1f, 0.5f, 0.2f}, {0.3f, 0.3f, 0.8f, 0.4f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works here because the results are picked from the inputs and not
        // calculated.
        EXPECT_EQ(c.expected, DiagramGeometry::intersection(c.a, c.b));
        EXPECT_EQ(c.expected[2] > 0.0f, DiagramGeometry::intersects(c.a, c.b));
    }
}

TEST(DiagramGeometryTest, TheBoxAnchorIsWhereTheLineFromTheCentreLeavesTheBox)
{
    const Rect box{0.2f, 0.2f, 0.4f, 0.4f};
    struct Case {
        const char* name;
        Point toward;
        Point expected;
    };
    // The centre is (0.3, 0.3) and each edge is 0.1 away. Toward (0.35, 0.0) the line runs 0.05
    // right and 0.3 up; it reaches the top after a third of that, hence 0.05 / 3 = 0.1 / 6 to the
    // right. The straight cases have a zero difference on one axis, which must not end up as a
    // divisor.
    const Case cases[] = {
        {"straight up", {0.3f, 0.0f}, {0.3f, 0.2f}},
        {"straight down", {0.3f, 0.9f}, {0.3f, 0.4f}},
        {"to the right", {0.9f, 0.3f}, {0.4f, 0.3f}},
        {"to the left", {0.0f, 0.3f}, {0.2f, 0.3f}},
        {"steeply up and right", {0.35f, 0.0f}, {0.3f + 0.1f / 6.0f, 0.2f}},
        {"steeply down and left", {0.1f, 0.9f}, {0.3f - 0.1f / 3.0f, 0.4f}},
        {"flatly up and right", {0.9f, 0.1f}, {0.4f, 0.3f - 0.1f / 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectGeometryPoint(c.expected, DiagramGeometry::boxAnchor(box, c.toward));
    }
}

TEST(DiagramGeometryTest, TheLabelSitsBesideNearlyStraightLinesAndAboveTheMiddleOtherwise)
{
    struct Case {
        const char* name;
        std::vector<Point> points;
        Point expected;
    };
    // The diagonal's midpoint is (0.3, 0.3) and its label is 0.06 to the left and 0.02 above. The
    // nearly horizontal label keeps the 0.06 but lies 0.008 below the lower end at 0.52; the
    // nearly vertical one lies 0.008 right of the end at 0.52.
    const Case cases[] = {
        {"no points: the middle of the square", {}, {0.44f, 0.508f}},
        {"nearly horizontal", {{0.1f, 0.5f}, {0.5f, 0.52f}}, {0.24f, 0.528f}},
        {"nearly vertical", {{0.5f, 0.1f}, {0.52f, 0.5f}}, {0.528f, 0.28f}},
        {"diagonal", {{0.1f, 0.1f}, {0.5f, 0.5f}}, {0.24f, 0.28f}},
        {"only the first and last points count", {{0.1f, 0.1f}, {0.9f, 0.9f}, {0.5f, 0.5f}}, {0.24f, 0.28f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectGeometryPoint(c.expected, DiagramGeometry::labelPosition(c.points));
    }
}

} // namespace
