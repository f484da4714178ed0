#pragma once

#include <cstdint>
#include <vector>

namespace platform::gl {

// A copy of a context's colour buffer: four bytes per pixel in red, green,
// blue, alpha order, rows from the bottom of the picture up, as OpenGL
// numbers window coordinates.
class Pixels {
public:
    struct Rgba {
        std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
        bool operator==(const Rgba&) const = default;
    };
    static constexpr int kBytesPerPixel = 4;

    Pixels() = default;
    Pixels(int width, int height, std::vector<std::uint8_t> bytes);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // (0, 0) is the bottom-left pixel; coordinates must lie inside.
    Rgba at(int x, int y) const;
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace platform::gl
