#include "platform/ui/Canvas.h"

#include "platform/ui/Image.h"
#include "platform/ui/SystemMetrics.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::ui {

// Filled shapes are rasterised here, one test per pixel centre inside the
// shape's box clipped to the image: exact, free of antialiasing, and safe
// for any coordinates (a huge pen never costs more than the image). Thin
// lines are drawn here as Qt's painter draws them, and go to it only when
// they leave the image.

namespace {

// Sets every pixel whose centre (x + 0.5, y + 0.5) passes `inside`, within
// the box [left, right) × [top, bottom) clipped to the image.
template <class Inside>
void paintWhere(Image& image, double left, double top, double right, double bottom, Color color, Inside inside)
{
    if (image.empty() || !(left < right) || !(top < bottom))
        return;
    const int x0 = static_cast<int>(std::clamp(std::floor(left), 0.0, static_cast<double>(image.width())));
    const int x1 = static_cast<int>(std::clamp(std::ceil(right), 0.0, static_cast<double>(image.width())));
    const int y0 = static_cast<int>(std::clamp(std::floor(top), 0.0, static_cast<double>(image.height())));
    const int y1 = static_cast<int>(std::clamp(std::ceil(bottom), 0.0, static_cast<double>(image.height())));
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (int x = x0; x < x1; ++x)
            if (inside(x + 0.5, y + 0.5)) {
                row[3 * x] = color.blue;
                row[3 * x + 1] = color.green;
                row[3 * x + 2] = color.red;
            }
    }
}

// Odd pen widths centre on the pixel, even ones on its top-left corner, so a
// dot of width w is w pixels across.
double penCentre(int coordinate, int width)
{
    return coordinate + (width % 2 ? 0.5 : 0.0);
}

// Liang–Barsky: clips the segment to the box; false when nothing is left.
bool clipSegment(double& ax, double& ay, double& bx, double& by, double left, double top, double right, double bottom)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - left, right - ax, ay - top, bottom - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double sx = ax, sy = ay;
    ax = sx + t0 * dx;
    ay = sy + t0 * dy;
    bx = sx + t1 * dx;
    by = sy + t1 * dy;
    return true;
}

// Whether step `phase` of a stroke is painted in the style's pattern.
bool strokePatternOn(Canvas::PenStyle style, std::int64_t phase)
{
    switch (style) {
    case Canvas::PenStyle::Dashed:
        return phase % (Canvas::kDashOn + Canvas::kDashOff) < Canvas::kDashOn;
    case Canvas::PenStyle::Dotted:
        return phase % (Canvas::kDotOn + Canvas::kDotOff) < Canvas::kDotOn;
    case Canvas::PenStyle::Solid:
        break;
    }
    return true;
}

// Even-odd test of a point against a closed polygon.
bool insidePolygon(const std::vector<Canvas::Point>& points, double px, double py)
{
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const double yi = points[i].y, yj = points[j].y;
        if ((yi > py) != (yj > py)) {
            const double xCross = points[j].x + (py - yj) * (points[i].x - points[j].x) / (yi - yj);
            if (px < xCross)
                inside = !inside;
        }
    }
    return inside;
}

std::uint8_t blendChannel(std::uint8_t over, std::uint8_t under, std::uint8_t alpha)
{
    return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

// Qt's painter keeps the ends of a one-pixel line as they are while both
// lie within one pixel of the image; only then is the line below
// guaranteed to match it, and moderate sizes keep its fixed point in range.
bool canvasThinLineFits(const Image& image, int ax, int ay, int bx, int by)
{
    constexpr int kLargestExactSide = 32767;
    if (image.width() >= kLargestExactSide || image.height() >= kLargestExactSide)
        return false;
    const auto within = [](int value, int size) { return value >= -1 && value <= size + 1; };
    return within(ax, image.width()) && within(bx, image.width()) && within(ay, image.height()) &&
           within(by, image.height());
}

// The pixels Qt's painter sets for an aliased cosmetic line with square
// caps, drawn directly: the painter would hand long lines to its thread
// pool and wait for them. One pixel per step along the longer axis, both
// ends included; the other axis runs in 16.16 fixed point as the painter's
// does, sampled at the pixel's centre where the minor coordinate grows and
// at its leading edge where it shrinks, so every rounding matches.
void canvasThinLine(Image& image, int ax, int ay, int bx, int by, Color color)
{
    const bool xMajor = std::abs(bx - ax) >= std::abs(by - ay);
    std::int64_t majorFrom = xMajor ? ax : ay, minorFrom = xMajor ? ay : ax;
    std::int64_t majorTo = xMajor ? bx : by, minorTo = xMajor ? by : bx;
    if (majorFrom > majorTo) {
        std::swap(majorFrom, majorTo);
        std::swap(minorFrom, minorTo);
    }
    constexpr int kFixedShift = 16;
    const std::int64_t increment =
        (minorTo - minorFrom) * (std::int64_t{1} << kFixedShift) / (majorTo - majorFrom);
    // Half a step, rounded up, where the minor coordinate grows.
    std::int64_t minor = minorFrom * (std::int64_t{1} << kFixedShift) + (increment > 0 ? (increment + 1) / 2 : 0);
    for (std::int64_t major = majorFrom; major <= majorTo; ++major, minor += increment) {
        const std::int64_t x = xMajor ? major : minor >> kFixedShift;
        const std::int64_t y = xMajor ? minor >> kFixedShift : major;
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
            image.setPixel(static_cast<int>(x), static_cast<int>(y), color);
    }
}

} // namespace

Canvas::Canvas(Image& target)
    : m_target(target)
{
}

void Canvas::moveTo(int x, int y)
{
    m_x = x;
    m_y = y;
}

void Canvas::lineTo(int x, int y)
{
    const int fromX = m_x;
    const int fromY = m_y;
    m_x = x;
    m_y = y;
    if (m_target.empty())
        return;
    if (m_penWidth <= 1) {
        double ax = fromX, ay = fromY, bx = x, by = y;
        if (!clipSegment(ax, ay, bx, by, -2, -2, m_target.width() + 2, m_target.height() + 2))
            return;
        const QPoint a(static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay)));
        const QPoint b(static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by)));
        if (a == b) {
            if (a.x() >= 0 && a.y() >= 0 && a.x() < m_target.width() && a.y() < m_target.height())
                m_target.setPixel(a.x(), a.y(), m_penColor);
            return;
        }
        if (canvasThinLineFits(m_target, a.x(), a.y(), b.x(), b.y())) {
            canvasThinLine(m_target, a.x(), a.y(), b.x(), b.y(), m_penColor);
            return;
        }
        painterLine(m_target, Point{a.x(), a.y()}, Point{b.x(), b.y()}, m_penColor);
        return;
    }
    // A wide line with round caps: every pixel within half the pen width of
    // the segment between the two pen centres.
    const double r = m_penWidth / 2.0;
    const double ax = penCentre(fromX, m_penWidth), ay = penCentre(fromY, m_penWidth);
    const double bx = penCentre(x, m_penWidth), by = penCentre(y, m_penWidth);
    const double dx = bx - ax, dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    paintWhere(m_target, std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r,
               m_penColor, [&](double px, double py) {
                   double t = lengthSquared > 0 ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0.0;
                   t = std::clamp(t, 0.0, 1.0);
                   const double ex = px - (ax + t * dx), ey = py - (ay + t * dy);
                   return ex * ex + ey * ey < r * r;
               });
}

void Canvas::painterLine(Image& image, Point from, Point to, Color color)
{
    if (image.empty())
        return;
    QImage surface(image.scanLine(0), image.width(), image.height(), static_cast<qsizetype>(image.bytesPerLine()),
                   QImage::Format_BGR888);
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(color.red, color.green, color.blue));
    pen.setWidth(0);
    painter.setPen(pen);
    painter.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void Canvas::strokeSegment(int x1, int y1, int x2, int y2, std::int64_t& phase)
{
    // Bresenham's line: one step along the longer axis at a time, the other
    // axis rounded half up; every step but the last paints when the pattern
    // is on, wide pens a round dot of their width. Only the steps whose long
    // axis is near the image are visited, so any coordinates cost no more
    // than the image; the pattern still counts every step.
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
    const std::int64_t firstPhase = phase;
    phase += steps;
    if (steps == 0 || m_target.empty())
        return;
    const std::int64_t majorFrom = xMajor ? x1 : y1;
    const std::int64_t minorFrom = xMajor ? y1 : x1;
    const std::int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t minorLength = std::abs(xMajor ? dy : dx);
    const std::int64_t reach = std::max(m_penWidth, 1);
    const std::int64_t low = -reach;
    const std::int64_t high = static_cast<std::int64_t>(xMajor ? m_target.width() : m_target.height()) + reach;
    std::int64_t fromStep = majorSign > 0 ? low - majorFrom : majorFrom - high + 1;
    std::int64_t toStep = majorSign > 0 ? high - majorFrom : majorFrom - low + 1;
    fromStep = std::max<std::int64_t>(fromStep, 0);
    toStep = std::min(toStep, steps);
    for (std::int64_t step = fromStep; step < toStep; ++step) {
        if (!strokePatternOn(m_penStyle, firstPhase + step))
            continue;
        const __int128 twice = static_cast<__int128>(2) * step * minorLength + steps;
        const std::int64_t minor = minorFrom + minorSign * static_cast<std::int64_t>(twice / (2 * steps));
        const std::int64_t major = majorFrom + majorSign * step;
        const std::int64_t x = xMajor ? major : minor;
        const std::int64_t y = xMajor ? minor : major;
        if (m_penWidth <= 1) {
            if (x >= 0 && y >= 0 && x < m_target.width() && y < m_target.height())
                m_target.setPixel(static_cast<int>(x), static_cast<int>(y), m_penColor);
            continue;
        }
        if (x < -reach || y < -reach || x >= m_target.width() + reach || y >= m_target.height() + reach)
            continue;
        const double r = m_penWidth / 2.0;
        const double cx = penCentre(static_cast<int>(x), m_penWidth), cy = penCentre(static_cast<int>(y), m_penWidth);
        paintWhere(m_target, cx - r, cy - r, cx + r, cy + r, m_penColor,
                   [&](double px, double py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) < r * r; });
    }
}

void Canvas::segment(int x1, int y1, int x2, int y2)
{
    std::int64_t phase = 0;
    strokeSegment(x1, y1, x2, y2, phase);
}

void Canvas::segments(const std::vector<Point>& points)
{
    std::int64_t phase = 0;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
        strokeSegment(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, phase);
}

void Canvas::polyline(const std::vector<Point>& points)
{
    std::int64_t phase = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        strokeSegment(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, phase);
}

void Canvas::polygon(const std::vector<Point>& points)
{
    if (points.empty())
        return;
    int left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const Point& point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    paintWhere(m_target, left, top, right, bottom, m_brushColor,
               [&](double px, double py) { return insidePolygon(points, px, py); });
    // The closed outline: each side leaves out its end, which is the next
    // side's start, so every vertex is painted once.
    std::int64_t phase = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& from = points[i];
        const Point& to = points[(i + 1) % points.size()];
        strokeSegment(from.x, from.y, to.x, to.y, phase);
    }
}

void Canvas::gradientRect(int x1, int y1, int x2, int y2, Color left, Color right)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2 || m_target.empty())
        return;
    const std::int64_t span = static_cast<std::int64_t>(x2) - x1;
    auto mix = [&](std::uint8_t a, std::uint8_t b, std::int64_t offset) {
        return static_cast<std::uint8_t>(a + (static_cast<std::int64_t>(b) - a) * offset / span);
    };
    const int fromX = std::max(x1, 0), toX = std::min(x2, m_target.width());
    const int fromY = std::max(y1, 0), toY = std::min(y2, m_target.height());
    for (int x = fromX; x < toX; ++x) {
        const std::int64_t offset = static_cast<std::int64_t>(x) - x1;
        const Color column{mix(left.red, right.red, offset), mix(left.green, right.green, offset),
                           mix(left.blue, right.blue, offset)};
        for (int y = fromY; y < toY; ++y)
            m_target.setPixel(x, y, column);
    }
}

void Canvas::blendRectangle(int x1, int y1, int x2, int y2, std::uint8_t alpha)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const int fromX = std::max(x1, 0), toX = std::min(x2, m_target.width());
    const int fromY = std::max(y1, 0), toY = std::min(y2, m_target.height());
    if (fromX >= toX || fromY >= toY)
        return;
    // The rectangle is drawn on a picture of the visible part of its box,
    // then laid over it.
    Image layer(toX - fromX, toY - fromY);
    Canvas layerCanvas(layer);
    layerCanvas.setPenColor(m_penColor);
    layerCanvas.setPenWidth(m_penWidth);
    layerCanvas.setBrushColor(m_brushColor);
    layerCanvas.rectangle(x1 - fromX, y1 - fromY, x2 - fromX, y2 - fromY);
    for (int y = fromY; y < toY; ++y) {
        const std::uint8_t* over = layer.scanLine(y - fromY);
        std::uint8_t* under = m_target.scanLine(y);
        for (int x = fromX; x < toX; ++x)
            for (int channel = 0; channel < 3; ++channel)
                under[3 * x + channel] = blendChannel(over[3 * (x - fromX) + channel], under[3 * x + channel], alpha);
    }
}

void Canvas::ellipse(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    const double w = std::max(m_penWidth, 1);
    // The outline runs through the centres of the box's outermost pixels.
    const double cx = (static_cast<double>(x1) + x2) / 2.0;
    const double cy = (static_cast<double>(y1) + y2) / 2.0;
    const double rx = (static_cast<double>(x2) - x1) / 2.0 - 0.5;
    const double ry = (static_cast<double>(y2) - y1) / 2.0 - 0.5;
    auto within = [&](double px, double py, double a, double b) {
        if (a <= 0 || b <= 0)
            return false;
        const double u = (px - cx) / a, v = (py - cy) / b;
        return u * u + v * v < 1.0;
    };
    paintWhere(m_target, cx - rx, cy - ry, cx + rx, cy + ry, m_brushColor,
               [&](double px, double py) { return within(px, py, rx, ry); });
    const double ox = rx + w / 2, oy = ry + w / 2;
    const double ix = rx - w / 2, iy = ry - w / 2;
    paintWhere(m_target, cx - ox, cy - oy, cx + ox, cy + oy, m_penColor, [&](double px, double py) {
        if (!within(px, py, ox, oy))
            return false;
        if (ix <= 0 || iy <= 0)
            return true;
        const double u = (px - cx) / ix, v = (py - cy) / iy;
        return u * u + v * v > 1.0;
    });
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x2 == x1 || y2 == y1)
        return;
    fillRect(x1, y1, x2, y2);
    const double half = std::max(m_penWidth, 1) / 2.0;
    // The outline runs through the centres of the box's outermost pixels.
    const double left = x1 + 0.5, top = y1 + 0.5, right = x2 - 0.5, bottom = y2 - 0.5;
    paintWhere(m_target, left - half, top - half, right + half, bottom + half, m_penColor,
               [&](double px, double py) {
                   const bool outer = px > left - half && px < right + half && py > top - half && py < bottom + half;
                   const bool inner = px > left + half && px < right - half && py > top + half && py < bottom - half;
                   return outer && !inner;
               });
}

void Canvas::fillRect(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    paintWhere(m_target, x1, y1, x2, y2, m_brushColor, [](double, double) { return true; });
}

void Canvas::frameRect(int x1, int y1, int x2, int y2, Color color)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    const auto onEdge = [=](double x, double y) { return x < x1 + 1 || x > x2 - 1 || y < y1 + 1 || y > y2 - 1; };
    paintWhere(m_target, x1, y1, x2, y2, color, onEdge);
}

void Canvas::drawText(const Font::Box& box, const std::string& text, Font::TextFormat format)
{
    format.background = m_textBackground;
    m_font.drawFormattedText(*this, box, text, m_textColor, format);
}

int Canvas::pixelsPerInch() const
{
    return SystemMetrics::kPixelsPerInch;
}

void Canvas::draw(int x, int y, const Image& image)
{
    const std::int64_t fromX = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    const std::int64_t fromY = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
    const std::int64_t toX = std::min<std::int64_t>(image.width(), static_cast<std::int64_t>(m_target.width()) - x);
    const std::int64_t toY = std::min<std::int64_t>(image.height(), static_cast<std::int64_t>(m_target.height()) - y);
    for (std::int64_t sy = fromY; sy < toY; ++sy) {
        const std::uint8_t* src = image.scanLine(static_cast<int>(sy)) + 3 * fromX;
        std::uint8_t* dst = m_target.scanLine(static_cast<int>(sy + y)) + 3 * (fromX + x);
        std::copy(src, src + 3 * (toX - fromX), dst);
    }
}

void Canvas::stretchDraw(int x1, int y1, int x2, int y2, const Image& image)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (image.empty() || x1 == x2 || y1 == y2)
        return;
    const std::int64_t boxW = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t boxH = static_cast<std::int64_t>(y2) - y1;
    for (int y = std::max(y1, 0); y < std::min(y2, m_target.height()); ++y) {
        const int sy = static_cast<int>(((static_cast<std::int64_t>(y) - y1) * 2 + 1) * image.height() / (2 * boxH));
        const std::uint8_t* src = image.scanLine(sy);
        std::uint8_t* dst = m_target.scanLine(y);
        for (int x = std::max(x1, 0); x < std::min(x2, m_target.width()); ++x) {
            const int sx = static_cast<int>(((static_cast<std::int64_t>(x) - x1) * 2 + 1) * image.width() / (2 * boxW));
            std::copy(src + 3 * sx, src + 3 * sx + 3, dst + 3 * x);
        }
    }
}

} // namespace platform::ui
