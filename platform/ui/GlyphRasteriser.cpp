/*
 * Draws Latin-1 characters with Qt's painter on small off-screen canvases and packs the inked
 * pixels into 1-bit bitmaps. rasterise() checks its arguments, sets up one font and its metrics
 * for the whole range, and passes each code to rasteriseOne(), which paints, finds the rectangle
 * of ink and copies it out bottom row first. Nothing is kept between calls.
 */
#include "platform/ui/GlyphRasteriser.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <stdexcept>

namespace platform::ui {

namespace {

constexpr int kLastLatin1Code = 255;
constexpr int kInkThreshold = 128;
// Room around the measured box, for glyphs whose ink leaves it.
constexpr int kMargin = 2;

bool isInk(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) >= kInkThreshold;
}

GlyphBitmap rasteriseOne(const QFont& font, const QFontMetrics& metrics, QChar character)
{
    GlyphBitmap glyph;
    glyph.advance = static_cast<float>(metrics.horizontalAdvance(character));
    const QRect box = metrics.boundingRect(character);
    const int canvasWidth = std::max(box.width(), 1) + 2 * kMargin;
    const int canvasHeight = std::max(box.height(), 1) + 2 * kMargin;
    // The box is measured from the pen position, so its left and top can be negative. A top of -10
    // gives penY = 12, which puts the box's first row at row 2, just inside the margin.
    const int penX = kMargin - box.left();
    const int penY = kMargin - box.top();

    QImage canvas(canvasWidth, canvasHeight, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.drawText(QPoint(penX, penY), QString(character));
    }

    // The bounds start inside out, so the first inked pixel sets all four, and right stays -1 when
    // there is no ink.
    int left = canvasWidth, right = -1, top = canvasHeight, bottom = -1;
    for (int y = 0; y < canvasHeight; ++y)
        for (int x = 0; x < canvasWidth; ++x)
            if (isInk(canvas, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The advance is already set here, so a space still moves the pen.
    if (right < 0)
        return glyph; // no ink

    glyph.width = right - left + 1;
    glyph.height = bottom - top + 1;
    glyph.originX = static_cast<float>(penX - left);
    // Rows from penY down lie below the baseline. With penY = 12 and bottom = 14 the origin is 3
    // rows above the bitmap's lower edge.
    glyph.originY = static_cast<float>(bottom + 1 - penY);
    glyph.bits.assign(static_cast<std::size_t>(glyph.bytesPerRow() * glyph.height), 0);
    for (int row = 0; row < glyph.height; ++row) {
        const int y = bottom - row;
        for (int x = 0; x < glyph.width; ++x)
            if (isInk(canvas, left + x, y))
                glyph.bits[row * glyph.bytesPerRow() + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    return glyph;
}

} // namespace

std::string GlyphRasteriser::resolveTypeface(const std::string& typeface)
{
    const QString family = QString::fromStdString(typeface);
    // The match ignores case, and a match returns the name as the caller spelled it.
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive) ? typeface
                                                                           : std::string(kSubstituteTypeface);
}

std::vector<GlyphBitmap> GlyphRasteriser::rasterise(const std::string& typeface, int height, int first, int last)
{
    if (!QGuiApplication::instance())
        throw std::logic_error("character bitmaps need the GUI application");
    if (height < 1 || first < 0 || last > kLastLatin1Code || first > last)
        throw std::invalid_argument("no character bitmaps for that height or range");

    QFont font(QString::fromStdString(resolveTypeface(typeface)));
    font.setPixelSize(height);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);

    std::vector<GlyphBitmap> glyphs;
    glyphs.reserve(static_cast<std::size_t>(last - first + 1));
    for (int code = first; code <= last; ++code)
        glyphs.push_back(rasteriseOne(font, metrics, QChar::fromLatin1(static_cast<char>(code))));
    return glyphs;
}

} // namespace platform::ui
