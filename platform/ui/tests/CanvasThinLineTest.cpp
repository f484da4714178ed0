/*
 * Compares one-pixel lines drawn by lineTo with those of Canvas::painterLine, which serves as the
 * reference, and demands the same pixels. A table of many short lines covers slopes, directions
 * and ends just outside a small image, and a few long lines cover a large one. Each line gets its
 * own pair of white images, so a difference belongs to that line alone.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;

namespace {

const Color kThinLineInk{10, 120, 230};
// Odd sizes give the image an exact middle pixel, (23, 15), around which the end points are
// placed. The last pixel is (46, 30).
constexpr int kThinLineWidth = 47;
constexpr int kThinLineHeight = 31;

struct ThinLineCase {
    Canvas::Point from;
    Canvas::Point to;
};

// Lines of every slope and direction: from a few starts (inside, on the
// edges, one pixel outside) to every point of a ring around the image's
// middle, and a few from corner to corner. Lines reaching further out are
// clipped first and still go to the painter.
std::vector<ThinLineCase> ThinLineTable()
{
    std::vector<ThinLineCase> cases;
    const std::vector<Canvas::Point> starts{{23, 15}, {0, 0}, {3, 28}, {46, 30}, {-1, 7}, {47, 31}, {12, -1}};
    // Each start gets the 104 points on the border of a 27 by 27 square and a grid of 7 * 9 = 63
    // points inside it, 167 ends in all. Seven starts give 1169 lines, and the three added below
    // make 1172.
    for (const Canvas::Point start : starts)
        for (int dx = -13; dx <= 13; ++dx)
            for (int dy = -13; dy <= 13; ++dy)
                if (dx == -13 || dx == 13 || dy == -13 || dy == 13 || (dx % 4 == 0 && dy % 3 == 0))
                    cases.push_back({start, {23 + dx, 15 + dy}});
    cases.push_back({{0, 0}, {46, 30}});
    cases.push_back({{46, 0}, {0, 30}});
    cases.push_back({{-1, -1}, {48, 32}});
    return cases;
}

std::string ThinLineDifference(const Image& drawn, const Image& reference)
{
    // An empty result means equal images. The loops use the size of drawn for both, so the two
    // must have the same size.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (!(drawn.pixel(x, y) == reference.pixel(x, y)))
                return "first differing pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

} // namespace

class CanvasThinLine : public UiTest {};

TEST_F(CanvasThinLine, LineToSetsTheSamePixelsAsThePainter)
{
    int drawnLines = 0;
    for (const ThinLineCase& line : ThinLineTable()) {
        Image drawn(kThinLineWidth, kThinLineHeight);
        drawn.fill(Color::white());
        Image reference(kThinLineWidth, kThinLineHeight);
        reference.fill(Color::white());
        Canvas canvas(drawn);
        canvas.setPenColor(kThinLineInk);
        canvas.moveTo(line.from.x, line.from.y);
        canvas.lineTo(line.to.x, line.to.y);
        // This happens for the start (23, 15) with both offsets 0. The lineTo call above still
        // runs, but its dot isn't compared.
        if (line.from == line.to)
            continue; // a dot, drawn by lineTo alone
        Canvas::painterLine(reference, line.from, line.to, kThinLineInk);
        ASSERT_EQ(ThinLineDifference(drawn, reference), "")
            << "line (" << line.from.x << ", " << line.from.y << ") to (" << line.to.x << ", " << line.to.y << ")";
        ++drawnLines;
    }
    // Guards against a table that shrinks unnoticed: with the one dot left out, 1171 lines are
    // compared now.
    EXPECT_GT(drawnLines, 500);
}

TEST_F(CanvasThinLine, LongLinesAcrossALargeImageMatchThePainter)
{
    // Long lines run their fixed point over many steps.
    constexpr int kLargeWidth = 1500;
    constexpr int kLargeHeight = 1100;
    // Besides steep and shallow lines in both directions, some ends lie one pixel outside, such as
    // (7, 1100) and (1500, 13). The line from (1, 1) to (1498, 2) changes row once in 1497 steps,
    // so a tiny error per step could move that change.
    const std::vector<ThinLineCase> lines{{{0, 0}, {1499, 1099}},  {{1499, 3}, {0, 1098}}, {{7, 1100}, {1400, -1}},
                                          {{-1, 550}, {1500, 13}}, {{3, 0}, {1001, 1099}}, {{700, 1099}, {0, 1}},
                                          {{1, 1}, {1498, 2}},     {{2, 1}, {3, 1098}}};
    for (const ThinLineCase& line : lines) {
        Image drawn(kLargeWidth, kLargeHeight);
        drawn.fill(Color::white());
        Image reference(kLargeWidth, kLargeHeight);
        reference.fill(Color::white());
        Canvas canvas(drawn);
        canvas.setPenColor(kThinLineInk);
        canvas.moveTo(line.from.x, line.from.y);
        canvas.lineTo(line.to.x, line.to.y);
        Canvas::painterLine(reference, line.from, line.to, kThinLineInk);
        // Unlike the table test, this goes on after a mismatch, so one run reports each differing
        // line.
        EXPECT_EQ(ThinLineDifference(drawn, reference), "")
            << "line (" << line.from.x << ", " << line.from.y << ") to (" << line.to.x << ", " << line.to.y << ")";
    }
}
