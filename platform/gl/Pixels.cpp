/*
 * Stores RGBA bytes with their size and finds single pixels in them.
 */
#include "platform/gl/Pixels.h"

#include <cassert>
#include <cstddef>
#include <utility>

namespace platform::gl {

Pixels::Pixels(int width, int height, std::vector<std::uint8_t> bytes)
    : m_width(width)
    , m_height(height)
    , m_bytes(std::move(bytes))
{
    assert(m_bytes.size() == static_cast<std::size_t>(width) * height * kBytesPerPixel);
}

Pixels::Rgba Pixels::at(int x, int y) const
{
    assert(x >= 0 && x < m_width && y >= 0 && y < m_height);
    // In a picture 8 pixels wide, (2, 1) starts at byte (1 * 8 + 2) * 4 = 40.
    const std::uint8_t* p = &m_bytes[(static_cast<std::size_t>(y) * m_width + x) * kBytesPerPixel];
    return {p[0], p[1], p[2], p[3]};
}

} // namespace platform::gl
