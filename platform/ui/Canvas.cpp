#include "Canvas.h"

#include "Image.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Qt's raster engine fills a pixel when its centre lies inside a path, so
// shapes are built in pixel-centre coordinates and shrunk by a hair so that
// boundaries through pixel centres never depend on rounding.
constexpr double Hair = 1e-3;

QImage wrap(Image& image)
{
    return QImage(image.scanLine(0), image.width(), image.height(), static_cast<qsizetype>(image.bytesPerLine()),
                  QImage::Format_BGR888);
}

// Fills each path in turn; separate fills make a union whatever the
// direction in which each path winds.
void fillPaths(Image& image, std::initializer_list<QPainterPath> paths, Color color)
{
    if (image.empty())
        return;
    QImage surface = wrap(image);
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(color.red, color.green, color.blue));
    for (const QPainterPath& path : paths)
        painter.drawPath(path);
}

void fillPath(Image& image, const QPainterPath& path, Color color)
{
    fillPaths(image, {path}, color);
}

// The centre of a pen of width w at integer point p: odd widths centre on
// the pixel, even ones on its top-left corner, so a dot covers w pixels.
QPointF penCentre(int x, int y, int width)
{
    double shift = width % 2 ? 0.5 : 0.0;
    return {x + shift, y + shift};
}

QPainterPath ellipsePath(QPointF centre, double rx, double ry)
{
    QPainterPath path;
    if (rx > 0 && ry > 0)
        path.addEllipse(centre, rx, ry);
    return path;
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
        if (fromX == x && fromY == y) {
            if (x >= 0 && y >= 0 && x < m_target.width() && y < m_target.height())
                m_target.setPixel(x, y, m_penColor);
            return;
        }
        QImage surface = wrap(m_target);
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(QColor(m_penColor.red, m_penColor.green, m_penColor.blue));
        pen.setWidth(0);
        painter.setPen(pen);
        painter.drawLine(QPoint(fromX, fromY), QPoint(x, y));
        return;
    }
    // A wide line is a capsule: a disc at each end joined by a band.
    const double radius = m_penWidth / 2.0 - Hair;
    const QPointF a = penCentre(fromX, fromY, m_penWidth);
    const QPointF b = penCentre(x, y, m_penWidth);
    const QPainterPath start = ellipsePath(a, radius, radius);
    if (a == b) {
        fillPath(m_target, start, m_penColor);
        return;
    }
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length = std::hypot(dx, dy);
    const QPointF normal(-dy / length * radius, dx / length * radius);
    QPolygonF corners;
    corners << a + normal << b + normal << b - normal << a - normal;
    QPainterPath band;
    band.addPolygon(corners);
    band.closeSubpath();
    fillPaths(m_target, {start, ellipsePath(b, radius, radius), band}, m_penColor);
}

void Canvas::ellipse(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const int w = std::max(m_penWidth, 1);
    // The outline runs through the centres of the box's outermost pixels.
    const QPointF centre((x1 + x2) / 2.0, (y1 + y2) / 2.0);
    const double rx = (x2 - x1) / 2.0 - 0.5;
    const double ry = (y2 - y1) / 2.0 - 0.5;
    if (rx < 0 || ry < 0)
        return;
    fillPath(m_target, ellipsePath(centre, rx, ry), m_brushColor);
    QPainterPath outline = ellipsePath(centre, rx + w / 2.0 - Hair, ry + w / 2.0 - Hair);
    outline.addPath(ellipsePath(centre, rx - w / 2.0 + Hair, ry - w / 2.0 + Hair));
    outline.setFillRule(Qt::OddEvenFill);
    fillPath(m_target, outline, m_penColor);
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x2 == x1 || y2 == y1)
        return;
    const int w = std::max(m_penWidth, 1);
    fillRect(x1, y1, x2, y2);
    const double half = w / 2.0 - Hair;
    const QRectF path(x1 + 0.5, y1 + 0.5, x2 - x1 - 1.0, y2 - y1 - 1.0);
    QPainterPath outline;
    outline.setFillRule(Qt::OddEvenFill);
    outline.addRect(path.adjusted(-half, -half, half, half));
    if (path.width() > 2 * half && path.height() > 2 * half)
        outline.addRect(path.adjusted(half, half, -half, -half));
    fillPath(m_target, outline, m_penColor);
}

void Canvas::fillRect(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    x1 = std::clamp(x1, 0, m_target.width());
    x2 = std::clamp(x2, 0, m_target.width());
    y1 = std::clamp(y1, 0, m_target.height());
    y2 = std::clamp(y2, 0, m_target.height());
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            m_target.setPixel(x, y, m_brushColor);
}

void Canvas::draw(int x, int y, const Image& image)
{
    const int fromX = std::max(0, -x);
    const int fromY = std::max(0, -y);
    const int toX = std::min(image.width(), m_target.width() - x);
    const int toY = std::min(image.height(), m_target.height() - y);
    for (int sy = fromY; sy < toY; ++sy) {
        const std::uint8_t* src = image.scanLine(sy) + 3 * static_cast<std::size_t>(fromX);
        std::uint8_t* dst = m_target.scanLine(sy + y) + 3 * static_cast<std::size_t>(fromX + x);
        std::copy(src, src + 3 * static_cast<std::size_t>(toX - fromX), dst);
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
