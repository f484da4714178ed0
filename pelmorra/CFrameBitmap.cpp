#include "pelmorra/CFrameBitmap.h"

#include <algorithm>
#include <stdexcept>
#include <string>

CFrameBitmap::CFrameBitmap(int width, int height)
    : m_width(width), m_height(height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("frame size " + std::to_string(width) + " x " + std::to_string(height)
                                    + " is not positive");
    m_stride = RowBytes(width);
    m_bits.assign(m_stride * static_cast<size_t>(height), 0xFF);
}

size_t CFrameBitmap::RowBytes(int width)
{
    return 2 * ((static_cast<size_t>(width) + 15) / 16);
}

size_t CFrameBitmap::RecordSize(int width, int height)
{
    size_t w = static_cast<size_t>(width);
    return static_cast<size_t>(height) * (w / 8 + (w % 16 != 0 ? 2 : 0));
}

bool CFrameBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        throw std::out_of_range("pixel outside the frame");
    uint8_t byte = m_bits[static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) / 8];
    return (byte >> (7 - x % 8)) & 1;
}

void CFrameBitmap::SetPixel(int x, int y, bool white)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        throw std::out_of_range("pixel outside the frame");
    uint8_t& byte = m_bits[static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) / 8];
    uint8_t mask = static_cast<uint8_t>(0x80u >> (x % 8));
    byte = white ? (byte | mask) : (byte & ~mask);
}

void CFrameBitmap::GetBits(std::span<uint8_t> out) const
{
    if (out.size() < m_bits.size())
        throw std::invalid_argument("frame bits buffer is too small");
    std::copy(m_bits.begin(), m_bits.end(), out.begin());
}

void CFrameBitmap::SetBits(std::span<const uint8_t> in)
{
    size_t count = std::min(in.size(), m_bits.size());
    std::copy_n(in.begin(), count, m_bits.begin());
    whitenPadding(0, (count + m_stride - 1) / m_stride);
}

void CFrameBitmap::whitenPadding(size_t fromRow, size_t toRow)
{
    size_t fullBytes = static_cast<size_t>(m_width) / 8;
    int partialBits = m_width % 8;
    for (size_t row = fromRow; row < toRow; ++row) {
        uint8_t* line = m_bits.data() + row * m_stride;
        size_t next = fullBytes;
        if (partialBits != 0)
            line[next++] |= static_cast<uint8_t>(0xFFu >> partialBits);
        std::fill(line + next, line + m_stride, uint8_t{0xFF});
    }
}
