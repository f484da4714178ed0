/*
 * Copies a frame pixel by pixel into a new image of the same size.
 */
#include "render/materials/FrameImage.h"

platform::ui::Image frameImage(const platform::gl::Pixels& pixels)
{
    platform::ui::Image image(pixels.width(), pixels.height());
    for (int y = 0; y < pixels.height(); ++y) {
        std::uint8_t* line = image.scanLine(pixels.height() - 1 - y);
        for (int x = 0; x < pixels.width(); ++x) {
            const platform::gl::Pixels::Rgba p = pixels.at(x, y);
            // Stored as blue, green, red: pixel 2 fills bytes 6 to 8.
            line[3 * x] = p.blue;
            line[3 * x + 1] = p.green;
            line[3 * x + 2] = p.red;
        }
    }
    return image;
}
