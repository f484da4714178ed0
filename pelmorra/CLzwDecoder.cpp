#include "pelmorra/CLzwDecoder.h"
#include "pelmorra/LzwTable.h"

#include <algorithm>
#include <string>

namespace {

class CodeReader {
public:
    explicit CodeReader(std::span<const uint8_t> in) : m_in(in) {}

    // A code of `width` bits. At the very end of the stream the missing high
    // bits read as zeros and `cut` is set: an end code written one bit
    // narrower than the reader expects still ends the stream.
    int get(int width, bool& cut)
    {
        cut = false;
        while (m_count < width) {
            if (m_pos >= m_in.size()) {
                cut = true;
                const int code = static_cast<int>(m_bits);
                m_bits = 0;
                m_count = 0;
                return code;
            }
            m_bits |= static_cast<uint32_t>(m_in[m_pos++]) << m_count;
            m_count += 8;
        }
        const int code = static_cast<int>(m_bits & ((1u << width) - 1));
        m_bits >>= width;
        m_count -= width;
        return code;
    }

private:
    std::span<const uint8_t> m_in;
    size_t m_pos = 0;
    uint32_t m_bits = 0;
    int m_count = 0;
};

class PixelWriter {
public:
    PixelWriter(std::span<uint8_t> out, size_t rowLength)
        : m_out(out), m_row(rowLength), m_stride(2 * ((rowLength + 15) / 16)), m_rows(out.size() / m_stride)
    {
    }

    void put(uint8_t value)
    {
        if (value > 1)
            throw LzwStreamError("the code stream holds a pixel value other than 0 or 1");
        if (m_y >= m_rows)
            throw LzwStreamError("the code stream holds more pixels than the frame");
        uint8_t& byte = m_out[m_y * m_stride + (m_x >> 3)];
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (m_x & 7));
        byte = value ? (byte | mask) : (byte & ~mask);
        ++m_pixels;
        if (++m_x == m_row) {
            m_x = 0;
            ++m_y;
        }
    }

    size_t bytesReached() const { return m_y * m_stride + (m_x + 7) / 8; }
    size_t pixels() const { return m_pixels; }

private:
    std::span<uint8_t> m_out;
    size_t m_row;
    size_t m_stride;
    size_t m_rows;
    size_t m_x = 0;
    size_t m_y = 0;
    size_t m_pixels = 0;
};

} // namespace

CLzwDecoder::CLzwDecoder()
    : m_prefix(new int16_t[kLzwTableSize]), m_suffix(new uint8_t[kLzwTableSize]), m_stack(new uint8_t[kLzwTableSize])
{
}

CLzwDecoder::~CLzwDecoder() = default;

size_t CLzwDecoder::decode(std::span<const uint8_t> stream, int rowLength, int minCodeSize, std::span<uint8_t> output)
{
    if (minCodeSize < 1 || minCodeSize > 8)
        throw std::invalid_argument("LZW minimum code size must be 1 to 8");
    if (rowLength <= 0)
        throw std::invalid_argument("LZW row length must be positive");
    minCodeSize = std::max(minCodeSize, 2);

    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    const int firstFree = clearCode + 2;
    int nextCode = firstFree;
    int width = minCodeSize + 1;
    int previous = -1;

    auto reset = [&] {
        for (int i = 0; i <= endCode; ++i) {
            m_prefix[i] = -1;
            m_suffix[i] = static_cast<uint8_t>(i);
        }
        nextCode = firstFree;
        width = minCodeSize + 1;
        previous = -1;
    };

    CodeReader reader(stream);
    PixelWriter writer(output, static_cast<size_t>(rowLength));
    m_pixels = 0;

    // Pushes the string of `code` on the stack, last pixel first; returns its length.
    auto expand = [&](int code) {
        size_t depth = 0;
        while (code >= 0) {
            if (depth == kLzwTableSize)
                throw LzwStreamError("the code stream's table holds a loop");
            m_stack[depth++] = m_suffix[code];
            code = m_prefix[code];
        }
        return depth;
    };
    auto writeStack = [&](size_t depth) {
        while (depth > 0)
            writer.put(m_stack[--depth]);
    };
    auto add = [&](int prefix, uint8_t suffix) {
        // A full table takes no more entries until the next clear code, as
        // in any GIF decoder; the encoder here always clears first.
        if (nextCode < kLzwTableSize) {
            m_prefix[nextCode] = static_cast<int16_t>(prefix);
            m_suffix[nextCode] = suffix;
            ++nextCode;
        }
    };

    reset();
    for (;;) {
        bool cut = false;
        const int code = reader.get(width, cut);
        if (code == endCode)
            break;
        if (cut)
            throw LzwStreamError("the code stream ends before its end code");
        if (code == clearCode) {
            reset();
            continue;
        }
        if (code < nextCode) {
            const size_t depth = expand(code);
            const uint8_t first = m_stack[depth - 1];
            writeStack(depth);
            if (previous >= 0)
                add(previous, first);
        } else if (code == nextCode && previous >= 0) {
            const size_t depth = expand(previous);
            const uint8_t first = m_stack[depth - 1];
            writeStack(depth);
            writer.put(first);
            add(previous, first);
        } else {
            throw LzwStreamError("the code stream holds code " + std::to_string(code)
                                 + ", which is not in its table");
        }
        previous = code;
        if (nextCode == (1 << width) && width < kLzwMaxCodeWidth)
            ++width;
    }
    m_pixels = writer.pixels();
    return writer.bytesReached();
}
