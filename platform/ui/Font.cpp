/*
 * Turns a typeface name and a size into a weight and a pixel height, then measures and draws text
 * with Qt from them. The drawing methods wrap the canvas's target image without copying it, so the
 * painter writes straight into the caller's pixels, and they return early when there is no image
 * or no text. Callers give the top of a line; the one-line paths add the font's ascent, as Qt
 * draws from the baseline.
 */
#include "platform/ui/Font.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/detail/FontQt.h"
#include "platform/ui/Image.h"
#include "platform/ui/SystemMetrics.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::ui {

namespace {

// The typefaces the programs name, and whether the name asks for bold. Any
// other name draws with the substitute at normal weight.
struct TypefaceEntry {
    const char* name;
    bool bold;
};
constexpr TypefaceEntry kTypefaceTable[] = {
    {"Tahoma", false},
    {"Tahoma Bold", true},
    {"MS Shell Dlg", false},
};
constexpr const char* kStockGuiTypeface = "MS Shell Dlg";
constexpr double kStockGuiPoints = 8.0;
constexpr const char* kEllipsisText = "...";

// A painter straight on the image's own pixels.
QImage wrapImagePixels(Image& image)
{
    // The QImage borrows the pixels: the image must be non-empty, as row 0 is taken, and must
    // outlive the wrapper. The row length is passed on because rows may be longer than three bytes
    // a pixel.
    return QImage(image.scanLine(0), image.width(), image.height(), static_cast<qsizetype>(image.bytesPerLine()),
                  QImage::Format_BGR888);
}

} // namespace

Font::Font(const std::string& typeface, double points) : m_typeface(typeface), m_points(points)
{
    // Exact, case-sensitive match; a name not in the table keeps the default kNormalWeight.
    for (const TypefaceEntry& entry : kTypefaceTable)
        if (typeface == entry.name)
            m_weight = entry.bold ? kBoldWeight : kNormalWeight;
    // An inch has 72 points, so 72 points come to kPixelsPerInch pixels and 36 to half of that.
    // The floor of 1 keeps a tiny or zero size from having no height.
    m_pixelSize = std::max(1, static_cast<int>(std::lround(points * SystemMetrics::kPixelsPerInch / 72.0)));
}

Font Font::fromPointTenths(const std::string& typeface, int tenths)
{
    return Font(typeface, tenths / 10.0);
}

Font Font::fromHeight(const std::string& typeface, int height)
{
    Font font(typeface, std::abs(height) * 72.0 / SystemMetrics::kPixelsPerInch);
    // Set from the height itself, so no rounding through points can shift it: -11 and 11 both give
    // 11, and 0 gives 1.
    font.m_pixelSize = std::max(1, std::abs(height));
    return font;
}

Font Font::stockGuiFont()
{
    return Font(kStockGuiTypeface, kStockGuiPoints);
}

Font::Extent Font::textExtent(const std::string& text) const
{
    const QFontMetrics metrics(toQFont(*this));
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void Font::drawText(Canvas& canvas, int x, int y, const std::string& text, Color color) const
{
    Image& image = canvas.target();
    if (image.empty() || text.empty())
        return;
    QImage surface = wrapImagePixels(image);
    QPainter painter(&surface);
    const QFont qfont = toQFont(*this);
    painter.setFont(qfont);
    painter.setPen(QColor(color.red, color.green, color.blue));
    painter.drawText(x, y + QFontMetrics(qfont).ascent(), QString::fromStdString(text));
}

void Font::drawTextInBox(Canvas& canvas, const Box& box, const std::string& text, Color color, Align align,
                         bool centreVertically, Clipping clipping) const
{
    Image& image = canvas.target();
    if (image.empty() || text.empty())
        return;
    // With Clipping::None an empty box goes on, since its edges still serve to place the text.
    if (clipping == Clipping::ToBox && (box.right <= box.left || box.bottom <= box.top))
        return;
    const Extent extent = textExtent(text);
    int x = box.left;
    // A box from 10 to 110 puts text 40 wide at 10 + (100 - 40) / 2 = 40. Text 120 wide starts at
    // 0, overhanging both sides equally.
    if (align == Align::Centre)
        x = box.left + (box.right - box.left - extent.width) / 2;
    else if (align == Align::Right)
        x = box.right - extent.width;
    const int y = centreVertically ? box.top + (box.bottom - box.top - extent.height) / 2 : box.top;
    QImage surface = wrapImagePixels(image);
    QPainter painter(&surface);
    if (clipping == Clipping::ToBox)
        painter.setClipRect(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top));
    const QFont qfont = toQFont(*this);
    painter.setFont(qfont);
    painter.setPen(QColor(color.red, color.green, color.blue));
    painter.drawText(x, y + QFontMetrics(qfont).ascent(), QString::fromStdString(text));
}

std::string Font::ellipsized(const std::string& text, int width) const
{
    const QFontMetrics metrics(toQFont(*this));
    const QString whole = QString::fromStdString(text);
    if (metrics.horizontalAdvance(whole) <= width)
        return text;
    // The longest start of the text that leaves room for the ellipsis; when
    // not even the ellipsis fits, it is shown alone and clipped.
    const QString ellipsis = QString::fromLatin1(kEllipsisText);
    // Binary search, so that a long text costs a few measurements only.
    qsizetype fits = 0;
    // A start of length fits goes with the ellipsis (or is 0, untested); one of length tooLong
    // does not. For ten characters of which six fit, the middles 5, 7 and 6 leave fits at 6 and
    // tooLong at 7.
    qsizetype tooLong = whole.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (metrics.horizontalAdvance(whole.left(middle) + ellipsis) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return (whole.left(fits) + ellipsis).toStdString();
}

void Font::drawFormattedText(Canvas& canvas, const Box& box, const std::string& text, Color color,
                             const TextFormat& format) const
{
    Image& image = canvas.target();
    if (image.empty() || text.empty() || box.right <= box.left || box.bottom <= box.top)
        return;
    QImage surface = wrapImagePixels(image);
    QPainter painter(&surface);
    painter.setClipRect(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top));
    const QFont qfont = toQFont(*this);
    painter.setFont(qfont);
    painter.setPen(QColor(color.red, color.green, color.blue));
    if (format.background) {
        // Opaque mode makes Qt fill behind the text; in the default mode the background colour has
        // no effect.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(QColor(format.background->red, format.background->green, format.background->blue));
    }
    const QRect area(box.left, box.top, box.right - box.left, box.bottom - box.top);
    if (format.singleLine) {
        const std::string shown = format.endEllipsis ? ellipsized(text, area.width()) : text;
        const QFontMetrics metrics(qfont);
        const int y = format.centreVertically ? box.top + (area.height() - metrics.height()) / 2 : box.top;
        painter.drawText(box.left, y + metrics.ascent(), QString::fromStdString(shown));
        return;
    }
    // Several lines use neither centreVertically nor endEllipsis. Without word wrap, lines break
    // only at newlines in the text.
    const int flags = Qt::AlignLeft | Qt::AlignTop | (format.wordBreak ? Qt::TextWordWrap : 0);
    painter.drawText(area, flags, QString::fromStdString(text));
}

} // namespace platform::ui
