#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The variable-length LZW coder of the GIF format for 1-bit frames. Reads
// pixels straight from frame bits (rows padded to 16-bit words, most
// significant bit leftmost) so that a pixel's code value is its bit: 0 black,
// 1 white. The code stream starts with a clear code and ends with the end
// code; a full table (4096 codes) is followed by a clear code and a reset.
class CLzwEncoder {
public:
    CLzwEncoder();
    ~CLzwEncoder();
    CLzwEncoder(const CLzwEncoder&) = delete;
    CLzwEncoder& operator=(const CLzwEncoder&) = delete;

    // Encodes the first `pixelCount` pixels of `bits`, whose rows hold
    // `rowLength` pixels, into `output` (replacing its contents) and returns
    // the number of bytes written. A minimum code size of 1 is raised to 2;
    // sizes above 8 are refused. Throws std::invalid_argument when `bits` is
    // too short for the pixels asked for.
    size_t encode(std::span<const uint8_t> bits, size_t pixelCount, int rowLength, int minCodeSize,
                  std::vector<uint8_t>& output);

private:
    void resetTable();

    std::unique_ptr<int16_t[]> m_child; // 4096 x 2: code of (prefix, bit), or -1
    int m_codeWidth = 0;
    int m_nextCode = 0;
    int m_firstFree = 0;
    int m_initialWidth = 0;
};
