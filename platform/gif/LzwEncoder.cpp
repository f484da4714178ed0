#include "platform/gif/LzwEncoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::gif {

namespace {

constexpr int kMaxCode = 4095;   // the last code a GIF table holds
constexpr std::size_t kBlockBytes = 255; // data bytes in a full sub-block
constexpr int kNoRun = -1;
constexpr std::uint16_t kNoCode = 0; // never a string's code: those follow the end code

// How many of the `n` symbols at `p` are `symbol`, compared eight at a time.
std::size_t matching(const std::uint8_t* p, std::size_t n, std::uint8_t symbol)
{
    constexpr std::size_t kWordBytes = 8;
    const std::uint64_t pattern = 0x0101010101010101ull * symbol;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + kWordBytes <= n; i += kWordBytes) {
            std::uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            if (const std::uint64_t differ = word ^ pattern)
                return i + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
        }
    }
    while (i < n && p[i] == symbol)
        ++i;
    return i;
}

// Packs codes, lowest bit first, into the sub-blocks of `out`: one code
// wider as soon as the table's next code needs it. Notes once it is certain
// the data will come to more than `limit` bytes.
class CodeWriter {
public:
    CodeWriter(std::string& out, int codeSize, std::size_t limit)
        : m_out(out), m_start(out.size()), m_limit(limit), m_codeSize(codeSize)
    {
        m_out.push_back(static_cast<char>(codeSize));
        restartWidth();
    }

    // Back to the narrowest codes, as after a clear code.
    void restartWidth()
    {
        m_bits = m_codeSize + 1;
        m_widen = 1 << m_bits;
    }

    // `next` is the code the table gives its next string.
    void put(int code, int next)
    {
        m_pending |= static_cast<std::uint64_t>(code) << m_pendingBits;
        m_pendingBits += m_bits;
        while (m_pendingBits >= 8) {
            m_block[1 + m_blockBytes++] = static_cast<std::uint8_t>(m_pending);
            m_pending >>= 8;
            m_pendingBits -= 8;
            if (m_blockBytes == kBlockBytes) {
                m_block[0] = static_cast<std::uint8_t>(kBlockBytes);
                m_out.append(reinterpret_cast<const char*>(m_block), sizeof m_block);
                m_blockBytes = 0;
                // What is written so far and the terminator: the data can only grow.
                m_over = m_over || m_out.size() - m_start + 1 > m_limit;
            }
        }
        if (next >= m_widen && code <= kMaxCode)
            m_widen = 1 << ++m_bits;
    }

    bool isOver() const { return m_over; }

    // The last bits, the last sub-block and the terminator; false, leaving
    // `out` as it was, when the data came to more than the limit.
    bool finish()
    {
        if (m_pendingBits > 0)
            m_block[1 + m_blockBytes++] = static_cast<std::uint8_t>(m_pending);
        if (m_blockBytes > 0) {
            m_block[0] = static_cast<std::uint8_t>(m_blockBytes);
            m_out.append(reinterpret_cast<const char*>(m_block), 1 + m_blockBytes);
        }
        m_out.push_back(0);
        if (m_out.size() - m_start > m_limit) {
            discard();
            return false;
        }
        return true;
    }

    // Leaves `out` as it was before the data.
    void discard() { m_out.resize(m_start); }

private:
    std::string& m_out;
    const std::size_t m_start;
    const std::size_t m_limit;
    const int m_codeSize;
    int m_bits = 0;
    int m_widen = 0;
    std::uint64_t m_pending = 0; // bits not yet in a byte, lowest first
    int m_pendingBits = 0;
    std::uint8_t m_block[1 + kBlockBytes];
    std::size_t m_blockBytes = 0;
    bool m_over = false;
};

} // namespace

int LzwEncoder::minCodeSize(int colors)
{
    int bits = 2;
    while ((1 << bits) < colors)
        ++bits;
    return bits;
}

void LzwEncoder::emptyTable()
{
    for (const std::uint32_t slot : m_made)
        m_table[slot] = 0;
    m_made.clear();
}

void LzwEncoder::emptyTables(std::size_t stride)
{
    emptyTable();
    for (std::size_t s = 0; s < stride; ++s)
        m_runs[s].clear();
}

bool LzwEncoder::encode(const std::uint8_t* symbols, std::size_t count, int alphabet, std::string& out,
                        std::size_t limit)
{
    const std::size_t stride = static_cast<std::size_t>(std::max(alphabet, 1));
    if (m_table.size() < (kMaxCode + 1) * stride)
        m_table.resize((kMaxCode + 1) * stride, 0);
    if (m_runs.size() < stride)
        m_runs.resize(stride);
    emptyTables(stride);
    const int codeSize = minCodeSize(alphabet);
    const int clearCode = 1 << codeSize;
    const int endCode = clearCode + 1;
    int next = endCode + 1;
    CodeWriter writer(out, codeSize, limit);

    std::uint16_t* table = m_table.data();
    writer.put(clearCode, next);
    std::size_t current = symbols[0];
    // While `current` is one symbol repeated, which and how often: runs of
    // it then go on through m_runs without a table load per pixel.
    int runSymbol = symbols[0];
    std::size_t runLength = 1;
    std::size_t i = 1;
    while (i < count) {
        const std::uint8_t symbol = symbols[i];
        const std::size_t slot = current * stride + symbol;
        if (symbol == runSymbol) {
            const std::vector<std::uint16_t>& runs = m_runs[symbol];
            const std::size_t stop = std::min(count, i + (runs.size() + 1 - runLength));
            const std::size_t end = i + matching(symbols + i, stop - i, symbol);
            if (end > i) {
                runLength += end - i;
                current = runs[runLength - 2];
                i = end;
                continue;
            }
        } else if (table[slot] != kNoCode) {
            current = table[slot];
            runSymbol = kNoRun;
            ++i;
            continue;
        }
        writer.put(static_cast<int>(current), next);
        if (writer.isOver()) {
            writer.discard();
            return false;
        }
        if (next >= kMaxCode) {
            writer.put(clearCode, next);
            emptyTables(stride);
            writer.restartWidth();
            next = endCode + 1;
        } else {
            if (symbol == runSymbol)
                m_runs[symbol].push_back(static_cast<std::uint16_t>(next));
            table[slot] = static_cast<std::uint16_t>(next++);
            m_made.push_back(static_cast<std::uint32_t>(slot));
        }
        current = symbol;
        runSymbol = symbol;
        runLength = 1;
        ++i;
    }
    writer.put(static_cast<int>(current), next);
    writer.put(endCode, next);
    return writer.finish();
}

} // namespace platform::gif
