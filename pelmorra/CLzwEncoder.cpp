#include "pelmorra/CLzwEncoder.h"
#include "pelmorra/LzwTable.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Packs codes least significant bit first, as GIF does.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void put(int code, int width)
    {
        m_bits |= static_cast<uint32_t>(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_out.push_back(static_cast<uint8_t>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    void flush()
    {
        if (m_count > 0)
            m_out.push_back(static_cast<uint8_t>(m_bits));
        m_bits = 0;
        m_count = 0;
    }

private:
    std::vector<uint8_t>& m_out;
    uint32_t m_bits = 0;
    int m_count = 0;
};

} // namespace

CLzwEncoder::CLzwEncoder() : m_child(new int16_t[kLzwTableSize * 2]) {}

CLzwEncoder::~CLzwEncoder() = default;

void CLzwEncoder::resetTable()
{
    std::fill_n(m_child.get(), kLzwTableSize * 2, int16_t{-1});
    m_nextCode = m_firstFree;
    m_codeWidth = m_initialWidth;
}

size_t CLzwEncoder::encode(std::span<const uint8_t> bits, size_t pixelCount, int rowLength, int minCodeSize,
                           std::vector<uint8_t>& output)
{
    if (minCodeSize < 1 || minCodeSize > 8)
        throw std::invalid_argument("LZW minimum code size must be 1 to 8");
    if (rowLength <= 0)
        throw std::invalid_argument("LZW row length must be positive");
    minCodeSize = std::max(minCodeSize, 2);

    const size_t row = static_cast<size_t>(rowLength);
    const size_t stride = 2 * ((row + 15) / 16);
    const size_t fullRows = pixelCount / row;
    const size_t rest = pixelCount % row;
    const size_t needed = fullRows * stride + (rest + 7) / 8;
    if (bits.size() < needed)
        throw std::invalid_argument("frame bits are shorter than the pixels to encode");

    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    m_firstFree = clearCode + 2;
    m_initialWidth = minCodeSize + 1;
    resetTable();

    output.clear();
    output.reserve(pixelCount / 4 + 16);
    CodeWriter writer(output);
    writer.put(clearCode, m_codeWidth);

    if (pixelCount > 0) {
        int prefix = -1;
        for (size_t y = 0; y * row < pixelCount; ++y) {
            const uint8_t* line = bits.data() + y * stride;
            const size_t count = std::min(row, pixelCount - y * row);
            for (size_t x = 0; x < count; ++x) {
                const int pixel = (line[x >> 3] >> (7 - (x & 7))) & 1;
                if (prefix < 0) {
                    prefix = pixel;
                    continue;
                }
                const int child = m_child[prefix * 2 + pixel];
                if (child >= 0) {
                    prefix = child;
                    continue;
                }
                writer.put(prefix, m_codeWidth);
                if (m_nextCode == kLzwTableSize) {
                    writer.put(clearCode, m_codeWidth);
                    resetTable();
                } else {
                    m_child[prefix * 2 + pixel] = static_cast<int16_t>(m_nextCode++);
                    if (m_nextCode > (1 << m_codeWidth) && m_codeWidth < kLzwMaxCodeWidth)
                        ++m_codeWidth;
                }
                prefix = pixel;
            }
        }
        writer.put(prefix, m_codeWidth);
        // The decoder adds its entry for the last code and widens its codes
        // when that fills the current width, so the end code must follow suit.
        if (m_nextCode == (1 << m_codeWidth) && m_codeWidth < kLzwMaxCodeWidth)
            ++m_codeWidth;
    }
    writer.put(endCode, m_codeWidth);
    writer.flush();
    return output.size();
}
