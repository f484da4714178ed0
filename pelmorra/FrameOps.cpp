/*
 * Works on the pixels of 1-bit frames: combines whole frames byte by byte, copies, clears and
 * tests rectangles, stretches one frame into another and colours a frame into an image. Functions
 * that pair up whole pictures throw when the sizes differ. Those that take a rectangle clip it to
 * the frame or read white beyond the edge, so it may hang over the border. No state is kept
 * between calls.
 */
#include "pelmorra/FrameOps.h"

#include <stdexcept>
#include <vector>

namespace FrameOps {

namespace {

// The byte loops run to the length of one frame and index the others with the same number, so a
// smaller frame would be read past its end.
void requireSameSize(const CFrameBitmap& a, const CFrameBitmap& b)
{
    if (a.size() != b.size())
        throw std::invalid_argument("frames of different sizes");
}

bool whiteAt(const CFrameBitmap& frame, int x, int y)
{
    if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height())
        return true;
    return frame.GetPixel(x, y);
}

} // namespace

void AndInto(CFrameBitmap& target, const CFrameBitmap& other)
{
    requireSameSize(target, other);
    std::vector<uint8_t> bits(target.bits().begin(), target.bits().end());
    const auto rhs = other.bits();
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] &= rhs[i];
    target.SetBits(bits);
}

CFrameBitmap Merge(const CFrameBitmap& previous, const CFrameBitmap& current, const CFrameBitmap& next)
{
    requireSameSize(previous, current);
    requireSameSize(next, current);
    std::vector<uint8_t> bits(previous.bits().begin(), previous.bits().end());
    const auto n = next.bits();
    const auto c = current.bits();
    // A result bit is clear where the current one is clear, or where next is set and previous is
    // not. With previous 1100, current 1111 and next 1010 the result is 1101. The cast is needed
    // because ~ widens the byte to int.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<uint8_t>((~n[i] | bits[i]) & c[i]);
    CFrameBitmap merged(current.width(), current.height());
    merged.SetBits(bits); // padding comes back white
    return merged;
}

CFrameBitmap CopyArea(const CFrameBitmap& frame, const ImageRect& area)
{
    // The copy has the full size of the area even where that reaches past the frame. Only black is
    // written, so those parts keep the white of a new bitmap.
    CFrameBitmap copy(area.width(), area.height());
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (!whiteAt(frame, area.left + x, area.top + y))
                copy.SetPixel(x, y, false);
    return copy;
}

void FillWhite(CFrameBitmap& frame, const ImageRect& area)
{
    const ImageRect clipped = area.intersected({0, 0, frame.width(), frame.height()});
    for (int y = clipped.top; y < clipped.bottom; ++y)
        for (int x = clipped.left; x < clipped.right; ++x)
            frame.SetPixel(x, y, true);
}

bool IsWhite(const CFrameBitmap& frame, const ImageRect& area)
{
    // Parts outside the frame do not count, so an area wholly outside it is white.
    const ImageRect clipped = area.intersected({0, 0, frame.width(), frame.height()});
    for (int y = clipped.top; y < clipped.bottom; ++y)
        for (int x = clipped.left; x < clipped.right; ++x)
            if (!frame.GetPixel(x, y))
                return false;
    return true;
}

void Stretch(const CFrameBitmap& source, const ImageRect& from, CFrameBitmap& target, const ImageRect& to)
{
    // Also guards the divisions by the target's width and height below.
    if (from.empty() || to.empty())
        return;
    const ImageRect clipped = to.intersected({0, 0, target.width(), target.height()});
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        // Offsets count from `to`, not from the clipped rectangle, so a target hanging over the
        // edge keeps its scale. Stretching 2 rows to 4 reads rows 0, 0, 1, 1; shrinking 4 to 2
        // reads rows 0 and 2.
        const int sy = from.top + static_cast<int>(static_cast<long long>(y - to.top) * from.height() / to.height());
        for (int x = clipped.left; x < clipped.right; ++x) {
            const int sx = from.left
                + static_cast<int>(static_cast<long long>(x - to.left) * from.width() / to.width());
            target.SetPixel(x, y, whiteAt(source, sx, sy));
        }
    }
}

void Tint(const CFrameBitmap& frame, platform::ui::Color ink, platform::ui::Image& image, bool andWith)
{
    // Plain tinting sizes the image itself, so an empty one will do; with andWith the image has to
    // hold a picture of the frame's size already.
    if (!andWith)
        image.setSize(frame.width(), frame.height());
    else if (image.width() != frame.width() || image.height() != frame.height())
        throw std::invalid_argument("image and frame of different sizes");
    const platform::ui::Color white = platform::ui::Color::white();
    for (int y = 0; y < frame.height(); ++y) {
        uint8_t* row = image.scanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            const platform::ui::Color c = frame.GetPixel(x, y) ? white : ink;
            uint8_t* px = row + 3 * x; // blue, green, red
            // ANDing with white (FF) leaves the image as it was, so only the frame's black pixels
            // darken it: a blue of FF under an ink blue of 80 becomes 80.
            if (andWith) {
                px[0] &= c.blue;
                px[1] &= c.green;
                px[2] &= c.red;
            } else {
                px[0] = c.blue;
                px[1] = c.green;
                px[2] = c.red;
            }
        }
    }
}

} // namespace FrameOps
