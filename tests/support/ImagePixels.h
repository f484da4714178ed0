#pragma once

#include "platform/ui/Image.h"

#include <cstdint>
#include <set>

// Pixel checks shared by the drawing tests.
namespace imagepixels {

inline platform::ui::Image WhiteImage(int w, int h)
{
    platform::ui::Image image(w, h);
    image.fill(platform::ui::Color::white());
    return image;
}

// How many pixels have exactly this colour.
inline int Count(const platform::ui::Image& image, platform::ui::Color color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == color;
    return n;
}

// The colours used anywhere in the picture.
inline std::set<std::uint32_t> Colours(const platform::ui::Image& image)
{
    std::set<std::uint32_t> used;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            used.insert(image.pixel(x, y).toBgr());
    return used;
}

// Whether any row of the box (right and bottom excluded) holds more than one
// colour: text or lines drawn over a band that is filled row by row.
inline bool BandHasMarks(const platform::ui::Image& image, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left + 1; x < right; ++x)
            if (image.pixel(x, y) != image.pixel(left, y))
                return true;
    return false;
}

} // namespace imagepixels
