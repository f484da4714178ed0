#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform::gif {

// GIF's LZW image data, code for code what giflib's encoder writes: a clear
// code first and whenever the table reaches 4095 codes, codes widened as
// soon as the next one needs it, data in sub-blocks of 255 bytes. A string
// is found by indexing a table with its prefix code and last symbol, one
// load per pixel with no hashing, and runs of one symbol (most of a
// drawing) go on by a scan without one; each entry carries the generation that
// made it, so a clear is one increment. One encoder serves a whole file,
// keeping its table between frames.
class LzwEncoder {
public:
    static constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

    // The minimum code size of a table of `colors` entries (at least 2).
    static int minCodeSize(int colors);

    // Appends the image data of `count` symbols (at least one, each below
    // `alphabet`, which is at most 256): the code size byte, the sub-blocks
    // and the terminator. Returns false, leaving `out` as it was, as soon as
    // it is certain the data would come to more than `limit` bytes.
    bool encode(const std::uint8_t* symbols, std::size_t count, int alphabet, std::string& out,
                std::size_t limit = NoLimit);

private:
    static constexpr std::uint32_t CodeBits = 12;
    static constexpr std::uint32_t CodeMask = (1u << CodeBits) - 1;
    static constexpr std::uint32_t LastGeneration = (1u << (32 - CodeBits)) - 1;

    void newGeneration();

    // (prefix code × alphabet + symbol) → generation << CodeBits | code.
    std::vector<std::uint32_t> m_table;
    // Per symbol, the codes of it repeated 2, 3, … times in this generation.
    std::vector<std::vector<std::uint16_t>> m_runs;
    std::uint32_t m_generation = 0;
};

} // namespace platform::gif
