/*
 * Chooses the bitmap in three steps: one for the button's state, then the hover change, then the
 * vertical replacement when the button is taller than wide. An id of 0 falls through to the next
 * candidate, so a result of 0 means no candidate was set.
 */
#include "app/controls/ImageButtonLook.h"

namespace {

unsigned firstNonZeroBitmap(unsigned a, unsigned b, unsigned c = 0)
{
    return a ? a : (b ? b : c);
}

} // namespace

ImageButtonLook ImageButtonLook::choose(const BitmapSet& bitmaps, bool hasVerticalVariant, const BitmapSet& vertical,
                                        const State& state, int width, int height)
{
    ImageButtonLook look;
    // Checked outranks pressed, and pressed outranks disabled.
    if (state.checked) {
        look.bitmap = firstNonZeroBitmap(bitmaps.checked, bitmaps.pressed, bitmaps.normal);
    } else if (state.pressed) {
        look.bitmap = firstNonZeroBitmap(bitmaps.pressed, bitmaps.normal);
    } else if (state.disabled) {
        look.bitmap = bitmaps.disabled;
        if (look.bitmap == 0) {
            look.bitmap = bitmaps.normal;
            look.embossCaption = true;
        }
    } else {
        look.bitmap = bitmaps.normal;
    }

    if (state.hover && !state.checked && !state.pressed && !state.disabled) {
        if (bitmaps.hot)
            look.bitmap = bitmaps.hot;
        else
            look.hoverShift = true;
    }

    if (hasVerticalVariant && width < height) {
        const unsigned chosen = look.bitmap;
        // The earlier choice is recognised by its id, not by the state, so the order counts: an id
        // shared by normal and pressed is taken as pressed. A checked bitmap with an id of its own
        // reaches the last branch and gives way to the vertical normal one.
        if (chosen == bitmaps.pressed)
            look.bitmap = firstNonZeroBitmap(vertical.pressed, vertical.normal, chosen);
        else if (chosen == bitmaps.disabled)
            look.bitmap = firstNonZeroBitmap(vertical.disabled, vertical.normal, chosen);
        else if (chosen == bitmaps.hot)
            look.bitmap = firstNonZeroBitmap(vertical.hot, vertical.normal, chosen);
        else
            look.bitmap = firstNonZeroBitmap(vertical.normal, bitmaps.normal);
    }
    return look;
}
