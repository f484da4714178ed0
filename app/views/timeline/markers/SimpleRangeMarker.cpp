/*
 * Paints a frame range as a bar, or leaves it to drawFlag() when its start and end coincide.
 * draw() works in steps that build on each other: it turns the frames into clipped pixels in its
 * own copy of the info, picks the colours, fills, adds the outline and bevel lines to the view's
 * line batches and writes the text. The batched lines reach the canvas when the view's cache is
 * flushed, so the caller has to flush after drawing.
 */
#include "app/views/timeline/markers/SimpleRangeMarker.h"

#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "app/views/timeline/View.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace MultiTrackView {

namespace {

// The colour with its lightness moved by `delta`, hue and saturation kept;
// no clamping.
QX::Color withLightnessShifted(const QX::Color& colour, float delta)
{
    float hue = 0.0f, saturation = 0.0f, lightness = 0.0f;
    colour.toHSL(hue, saturation, lightness);
    QX::Color shifted = colour;
    shifted.fromHSL(hue, saturation, lightness + delta);
    return shifted;
}

void fillBar(platform::ui::Canvas& canvas, const ClientRect& rect, const QX::Color& colour)
{
    if (rect.isEmpty())
        return;
    const BrushSelection brush(canvas, deviceColour(colour));
    canvas.fillRect(rect.left, rect.top, rect.right, rect.bottom);
}

// Repeats the corner shared with the neighbouring side, so a clipped side can be left out without
// changing the other calls.
void addRangeSegment(GdiObjectCache::LineBatch& batch, int x1, int y1, int x2, int y2)
{
    batch.addPoint(x1, y1);
    batch.addPoint(x2, y2);
}

// Drops the last UTF-8 character.
void dropLastCharacter(std::string& text)
{
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes have the form 10xxxxxx and are popped until the lead byte goes too:
        // for C3 A9 the loop removes A9, then C3, and stops.
        if ((last & 0xC0u) != 0x80u)
            return;
    }
}

} // namespace

std::string SimpleRangeMarker::shortenLabel(const platform::ui::Font& font, const std::string& label, int room)
{
    if (font.textExtent(label).width <= room)
        return label;
    std::string text = label;
    // One character goes before the first try, and the dots are measured together with the text.
    // Dots alone are not returned, so a room too small for one character and the dots gives an
    // empty string.
    while (!text.empty()) {
        dropLastCharacter(text);
        if (text.empty())
            break;
        const std::string shortened = text + kEllipsis;
        if (font.textExtent(shortened).width <= room)
            return shortened;
    }
    return std::string();
}

ClientRect SimpleRangeMarker::draw(platform::ui::Canvas& canvas, MarkerDrawInfo info)
{
    if (startFrame() == endFrame())
        return drawFlag(canvas, info);

    // Geometry.
    const int xs = view->frameToPixel(startFrame());
    const int xe = view->frameToPixel(endFrame());
    const int xes = view->frameToPixel(extentStartFrame());
    const int xee = view->frameToPixel(extentEndFrame());
    const int headerWidth = view->getHeaderWidth();
    // Kept because info.right is about to be cut to the bar's end, while endClipped compares with
    // the row's limit.
    const int rowRight = info.right;
    info.y += 1;
    info.height -= 1;
    info.x = info.clippedStart = std::max(headerWidth, xs);
    info.right = std::min(info.right, xe);
    info.unclippedEnd = xe;
    info.extentLeft = std::max(headerWidth, xes);
    info.extentRight = xee;
    info.startClipped = xs < headerWidth;
    info.endClipped = xe > rowRight;
    // With the row's top at 20 and a height of 12, y is now 21 and the height 11, so the bar spans
    // 19 to 33.
    const ClientRect bar{info.x, info.y - 2, info.right, info.y + info.height + 1};

    // Colours.
    info.fill = selected ? selectedColour() : normalColour();
    info.extentFill = info.fill;
    const QX::Color& lines = view->slotColour(View::kLinesColour);
    info.outline = raised ? QX::Color(0.0f, 0.0f, 0.0f, 1.0f) : withLightnessShifted(lines, -kOutlineDarkening);
    info.light = withLightnessShifted(info.fill, kBevelShift);
    info.dark = withLightnessShifted(info.fill, -kBevelShift);
    // Being selected outranks being disabled: a marker must be both disabled and unselected to
    // write in the lines colour.
    info.text = !enabled && !selected ? lines : view->slotColour(View::kSelectedTextColour);

    // Fills.
    if (showExtent && info.extentLeft < info.extentRight)
        fillBar(canvas, {info.extentLeft, bar.top, info.extentRight, bar.bottom}, info.extentFill);
    fillBar(canvas, bar, info.fill);

    // Outline and bevel go to the view's batches.
    GdiObjectCache& cache = view->gdiCache();
    if (enabled) {
        // The right and bottom sides lie on bar.right and bar.bottom, just outside the fill, which
        // ends one pixel before them.
        GdiObjectCache::LineBatch& outline = cache.lineBatch(deviceColour(info.outline), 1, false);
        if (!info.startClipped)
            addRangeSegment(outline, bar.left, bar.bottom, bar.left, bar.top);
        addRangeSegment(outline, bar.left, bar.top, bar.right, bar.top);
        if (!info.endClipped)
            addRangeSegment(outline, bar.right, bar.top, bar.right, bar.bottom);
        addRangeSegment(outline, bar.right, bar.bottom, bar.left, bar.bottom);
    }
    if (enabled && raised) {
        GdiObjectCache::LineBatch& light = cache.lineBatch(deviceColour(info.light), 1, false);
        if (!info.startClipped)
            addRangeSegment(light, bar.left + 1, bar.bottom - 1, bar.left + 1, bar.top + 1);
        addRangeSegment(light, bar.left + 1, bar.top + 1, bar.right, bar.top + 1);
        GdiObjectCache::LineBatch& dark = cache.lineBatch(deviceColour(info.dark), 1, false);
        addRangeSegment(dark, bar.left + 2, bar.bottom - 1, bar.right - 1, bar.bottom - 1);
        if (!info.endClipped)
            addRangeSegment(dark, bar.right - 1, bar.bottom - 1, bar.right - 1, bar.top + 1);
    }

    // Text: the frame numbers when both fit, then the label.
    const platform::ui::Font& font = view->selectedFont();
    const platform::ui::Color textColour = platform::ui::Color::fromBgr(deviceColour(info.text));
    const int textY = bar.top + 2;
    auto writable = [&](int x, int width) { return x >= headerWidth && x + width < info.right; };
    const std::string startText = std::to_string(static_cast<long long>(std::llround(startFrame())));
    const std::string endText = std::to_string(static_cast<long long>(std::llround(endFrame())));
    const int ws = font.textExtent(startText).width;
    const int we = font.textExtent(endText).width;
    // Measured to the unclipped end, so the end number and the label keep their places when the
    // right edge cuts the bar; writable() then drops what would cross that edge.
    const int avail = info.unclippedEnd - info.clippedStart;
    const int need = ws + we + kNumberSpacing;
    if (avail >= need) {
        const int startX = info.clippedStart + kNumberInset;
        const int endX = info.unclippedEnd - we - kNumberInset;
        if (writable(startX, ws))
            font.drawText(canvas, startX, textY, startText, textColour);
        if (writable(endX, we))
            font.drawText(canvas, endX, textY, endText, textColour);
    }
    if (showLabel) {
        // The room may be negative, which gives an empty label. With 200 pixels available and
        // number widths of 14 and 16, need is 48 and the label gets 146.
        const std::string label = shortenLabel(font, displayLabel(), avail - need - kLabelSpacing);
        if (!label.empty()) {
            const int wl = font.textExtent(label).width;
            const int labelX = info.clippedStart + (avail - wl) / 2;
            if (writable(labelX, wl))
                font.drawText(canvas, labelX, textY, label, textColour);
        }
    }
    return bar;
}

} // namespace MultiTrackView
