#pragma once

#include "pelmorra/CFrameBitmap.h"
#include "pelmorra/ImageGeometry.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

// Raster operations between 1-bit frames and onto colour images. Frames
// taking part in one operation have the same size unless stated.
namespace FrameOps {

// target := target AND other (black wins).
void AndInto(CFrameBitmap& target, const CFrameBitmap& other);

// The neighbour merge: (NOT next OR previous) AND current. Black where the
// current frame is black, or where the previous one is black and the next
// one white.
CFrameBitmap Merge(const CFrameBitmap& previous, const CFrameBitmap& current, const CFrameBitmap& next);

// A copy of `area` of the frame; pixels of the area outside the frame are
// white.
CFrameBitmap CopyArea(const CFrameBitmap& frame, const ImageRect& area);

// Paints `area` of the frame white (clipped to the frame).
void FillWhite(CFrameBitmap& frame, const ImageRect& area);
// Whether the part of `area` inside the frame is all white.
bool IsWhite(const CFrameBitmap& frame, const ImageRect& area);

// Stretches the part `from` of `source` onto the part `to` of `target` by
// nearest pixel: target pixel (x, y) takes source pixel
// (from.left + (x - to.left) * from.width / to.width, likewise y), clipped to
// `target`. Source pixels outside the source read white.
void Stretch(const CFrameBitmap& source, const ImageRect& from, CFrameBitmap& target, const ImageRect& to);

// A colour picture of the frame: black pixels in `ink`, white ones white.
// With `andWith`, combines with what `image` holds instead (bitwise AND of
// the colour values); `image` must then have the frame's size.
void Tint(const CFrameBitmap& frame, platform::ui::Color ink, platform::ui::Image& image, bool andWith);

} // namespace FrameOps
