/*
 * Turns shapes into pixels of a 1-bit frame. Outlines follow a Bresenham line or the edge of a
 * shape and leave pen marks there, while interiors go pixel by pixel through fillWithBrush(); both
 * end in plot(), which does the clipping. Closed shapes paint the interior before the outline, so
 * a wide pen covers the brush. LineTo() starts from the point left by MoveTo() or the previous
 * LineTo(), and Polygon() moves that point too.
 */
#include "pelmorra/FramePainter.h"

#include <cmath>
#include <cstdlib>
#include <vector>

template <typename Visit>
void FramePainter::bresenham(ImagePoint from, ImagePoint to, bool includeLast, Visit visit)
{
    // dx is kept positive and dy negative, so one error term serves both axes. From (0, 0) to (3,
    // 1) err starts at 2 and the line runs through (0, 0), (1, 0), (2, 1) and (3, 1).
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    int x = from.x;
    int y = from.y;
    for (;;) {
        const bool last = x == to.x && y == to.y;
        if (last && !includeLast)
            return;
        visit(x, y);
        if (last)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void FramePainter::plot(int x, int y, bool white)
{
    if (x >= 0 && y >= 0 && x < m_frame.width() && y < m_frame.height())
        m_frame.SetPixel(x, y, white);
}

void FramePainter::stamp(int x, int y)
{
    const int w = m_penWidth;
    if (w <= 1) {
        plot(x, y, m_penWhite);
        return;
    }
    // In doubled units: the tip's centre is at w, a cell's centre at 2i + 1.
    const int left = x - w / 2;
    const int top = y - w / 2;
    for (int j = 0; j < w; ++j) {
        const int cy = 2 * j + 1 - w;
        for (int i = 0; i < w; ++i) {
            const int cx = 2 * i + 1 - w;
            // Comparing squares avoids a root. With w = 3 a corner cell gives 4 + 4 = 8 <= 9 and
            // is kept; with w = 4 it gives 9 + 9 = 18 > 16 and is dropped.
            if (cx * cx + cy * cy <= w * w)
                plot(left + i, top + j, m_penWhite);
        }
    }
}

void FramePainter::fillWithBrush(int x, int y)
{
    if (!m_brush)
        return;
    // A solid brush is a tile of 0 bits, so it takes this same path and paints its `white`
    // everywhere.
    const bool tileWhite = Screentone::IsWhiteAt(m_brush->tile, x, y);
    plot(x, y, tileWhite ? !m_brush->white : m_brush->white);
}

void FramePainter::LineTo(ImagePoint p)
{
    if (m_penWidth <= 1)
        bresenham(m_at, p, false, [&](int x, int y) { plot(x, y, m_penWhite); });
    else
        bresenham(m_at, p, true, [&](int x, int y) { stamp(x, y); });
    m_at = p;
}

ImageRect FramePainter::reach() const
{
    // Outline pixels further out than the pen's reach cannot touch the frame.
    return ImageRect{0, 0, m_frame.width(), m_frame.height()}.inflated(std::max(m_penWidth, 1) + 1);
}

void FramePainter::Rectangle(const ImageRect& given)
{
    const ImageRect box = given.normalized();
    if (box.empty())
        return;
    // The outermost pixels are left to the pen. A box {2, 2, 6, 5} fills columns 3 and 4 of row 3;
    // a box one or two pixels wide has no interior.
    const ImageRect inside = ImageRect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}.intersected(
        {0, 0, m_frame.width(), m_frame.height()});
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x)
            fillWithBrush(x, y);
    const ImageRect near = box.intersected(reach());
    for (int x = near.left; x < near.right; ++x) {
        stamp(x, box.top);
        stamp(x, box.bottom - 1);
    }
    for (int y = near.top; y < near.bottom; ++y) {
        stamp(box.left, y);
        stamp(box.right - 1, y);
    }
}

void FramePainter::Ellipse(const ImageRect& given)
{
    const ImageRect box = given.normalized();
    if (box.empty())
        return;
    // Doubled units keep the centre on whole numbers.
    const long long cx2 = box.left + box.right - 1;
    const long long cy2 = box.top + box.bottom - 1;
    const long long a2 = box.width(); // twice the semi-axes
    const long long b2 = box.height();
    auto inside = [&](int x, int y) {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
            return false;
        // 128 bits: a box far larger than the frame must not overflow.
        const __int128 dx = 2LL * x - cx2;
        const __int128 dy = 2LL * y - cy2;
        const __int128 a = a2, b = b2;
        // The ellipse inequality multiplied out to stay in whole numbers. In a 4 x 3 box at the
        // origin, pixel (0, 0) gives 81 + 64 = 145 > 144 and is outside; (1, 0) gives 9 + 64 = 73
        // and is inside.
        return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
    };
    // Outline pixels wait until the fill is done; stamped at once, a wide pen mark would be
    // painted over by brush pixels visited later.
    std::vector<ImagePoint> outline;
    const ImageRect near = box.intersected(reach());
    for (int y = near.top; y < near.bottom; ++y)
        for (int x = near.left; x < near.right; ++x) {
            if (!inside(x, y))
                continue;
            if (inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1))
                fillWithBrush(x, y);
            else
                outline.push_back({x, y});
        }
    for (ImagePoint p : outline)
        stamp(p.x, p.y);
}

void FramePainter::Polygon(std::span<const ImagePoint> points)
{
    if (points.empty())
        return;
    if (m_brush) {
        int top = points[0].y, bottom = points[0].y;
        for (ImagePoint p : points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        top = std::max(top, 0);
        bottom = std::min(bottom, m_frame.height() - 1);
        std::vector<double> crossings;
        for (int y = top; y <= bottom; ++y) {
            crossings.clear();
            for (size_t k = 0; k < points.size(); ++k) {
                const ImagePoint a = points[k];
                // The index wraps to join the last point to the first. A level edge meets neither
                // condition below, so its zero height never becomes a divisor.
                const ImagePoint b = points[(k + 1) % points.size()];
                // Half-open in y so a vertex shared by two edges counts once.
                if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
                    crossings.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            // Each pair of sorted crossings bounds a run inside. For the triangle (0, 0), (4, 0),
            // (0, 4), row 1 crosses at 0 and 3 and fills columns 0 to 3.
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const int from = std::max(0, static_cast<int>(std::ceil(crossings[k])));
                const int to = std::min(m_frame.width() - 1, static_cast<int>(std::floor(crossings[k + 1])));
                for (int x = from; x <= to; ++x)
                    fillWithBrush(x, y);
            }
        }
    }
    // Starting at the last point makes the first LineTo() the closing edge, and the end a thin
    // segment skips is drawn as the start of the next one.
    MoveTo(points.back());
    for (ImagePoint p : points)
        LineTo(p);
    if (m_penWidth <= 1 && points.size() == 1)
        plot(points[0].x, points[0].y, m_penWhite); // a polygon shrunk to a point still shows
}

bool FramePainter::FloodFill(ImagePoint start, bool borderWhite)
{
    const int w = m_frame.width();
    const int h = m_frame.height();
    if (start.x < 0 || start.y < 0 || start.x >= w || start.y >= h)
        return false;
    if (m_frame.GetPixel(start.x, start.y) == borderWhite)
        return false;
    // Find the whole area first: the brush may paint border-coloured pixels.
    std::vector<uint8_t> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<ImagePoint> stack{start};
    std::vector<ImagePoint> area;
    seen[static_cast<size_t>(start.y) * w + start.x] = 1;
    while (!stack.empty()) {
        const ImagePoint p = stack.back();
        stack.pop_back();
        area.push_back(p);
        const ImagePoint next[4] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (ImagePoint q : next) {
            if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h)
                continue;
            uint8_t& mark = seen[static_cast<size_t>(q.y) * w + q.x];
            if (mark || m_frame.GetPixel(q.x, q.y) == borderWhite)
                continue;
            // Marked when pushed, not when popped, so a pixel reached from several neighbours
            // enters the stack once.
            mark = 1;
            stack.push_back(q);
        }
    }
    for (ImagePoint p : area)
        fillWithBrush(p.x, p.y);
    return true;
}
