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
// drawing) go on by a scan without one. Entries are 16 bits, so the table of
// a few-colour frame stays in the nearest cache; a clear empties only the
// entries made since the last. One encoder serves a whole file, keeping its
// table between frames.
class LzwEncoder {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // The minimum code size of a table of `colors` entries (at least 2).
    static int minCodeSize(int colors);

    // Appends the image data of `count` symbols (at least one, each below
    // `alphabet`, which is at most 256): the code size byte, the sub-blocks
    // and the terminator. Returns false, leaving `out` as it was, as soon as
    // it is certain the data would come to more than `limit` bytes.
    bool encode(const std::uint8_t* symbols, std::size_t count, int alphabet, std::string& out,
                std::size_t limit = kNoLimit);

private:
    void emptyTable();
    // Empties the table and the runs of the first `stride` symbols.
    void emptyTables(std::size_t stride);

    // (prefix code × alphabet + symbol) → code, 0 for none.
    std::vector<std::uint16_t> m_table;
    // The slots of m_table filled since it was last emptied.
    std::vector<std::uint32_t> m_made;
    // Per symbol, the codes of it repeated 2, 3, … times since then.
    std::vector<std::vector<std::uint16_t>> m_runs;
};

} // namespace platform::gif
