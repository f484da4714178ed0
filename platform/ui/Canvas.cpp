#include "platform/ui/Canvas.h"

#include "platform/ui/Image.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform::ui {

// Filled shapes are rasterised here, one test per pixel centre inside the
// shape's box clipped to the image: exact, free of antialiasing, and safe
// for any coordinates (a huge pen never costs more than the image). Thin
// lines go to Qt once clipped to the image.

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
        QImage surface(m_target.scanLine(0), m_target.width(), m_target.height(),
                       static_cast<qsizetype>(m_target.bytesPerLine()), QImage::Format_BGR888);
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(QColor(m_penColor.red, m_penColor.green, m_penColor.blue));
        pen.setWidth(0);
        painter.setPen(pen);
        painter.drawLine(a, b);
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
