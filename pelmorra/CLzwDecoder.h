#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

// A code stream that cannot come from the encoder: a code not yet in the
// table, a pixel value other than 0 or 1, more pixels than the output holds,
// or a stream that ends before its end code.
class LzwStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns a GIF LZW code stream back into 1-bit frame bits (rows padded to
// 16-bit words, most significant bit leftmost). Bounded by the stream's
// bytes and the output's size whatever the stream holds.
class CLzwDecoder {
public:
    CLzwDecoder();
    ~CLzwDecoder();
    CLzwDecoder(const CLzwDecoder&) = delete;
    CLzwDecoder& operator=(const CLzwDecoder&) = delete;

    // Decodes `stream` up to its end code into `output`, rows of `rowLength`
    // pixels; the output holds output.size() / rowBytes whole rows. Returns
    // the number of output bytes reached. Only pixel bits are written, so
    // pixels a short stream does not reach, and the padding, keep what the
    // caller put there. A minimum code size of 1 is raised to 2. Throws
    // LzwStreamError on a damaged stream (the output may then be partly
    // written).
    size_t decode(std::span<const uint8_t> stream, int rowLength, int minCodeSize, std::span<uint8_t> output);

    // Pixels written by the last decode().
    size_t pixelsWritten() const { return m_pixels; }

private:
    std::unique_ptr<int16_t[]> m_prefix;
    std::unique_ptr<uint8_t[]> m_suffix;
    std::unique_ptr<uint8_t[]> m_stack;
    size_t m_pixels = 0;
};
