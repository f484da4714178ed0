#include "platform/gif/LzwEncoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::gif {

namespace {

constexpr int MaxCode = 4095;   // the last code a GIF table holds
constexpr std::size_t BlockBytes = 255; // data bytes in a full sub-block
constexpr int NoRun = -1;
constexpr std::uint16_t NoCode = 0; // never a string's code: those follow the end code

// How many of the `n` symbols at `p` are `symbol`, compared eight at a time.
std::size_t matching(const std::uint8_t* p, std::size_t n, std::uint8_t symbol)
{
    constexpr std::size_t WordBytes = 8;
    const std::uint64_t pattern = 0x0101010101010101ull * symbol;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + WordBytes <= n; i += WordBytes) {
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

bool LzwEncoder::encode(const std::uint8_t* symbols, std::size_t count, int alphabet, std::string& out,
                        std::size_t limit)
{
    const std::size_t stride = static_cast<std::size_t>(std::max(alphabet, 1));
    emptyTable();
    if (m_table.size() < (MaxCode + 1) * stride)
        m_table.resize((MaxCode + 1) * stride, 0);
    const int codeSize = minCodeSize(alphabet);
    const int clearCode = 1 << codeSize;
    const int endCode = clearCode + 1;
    const std::size_t start = out.size();

    int bits = codeSize + 1;
    int widen = 1 << bits; // the next code that needs one more bit
    int next = endCode + 1;
    std::uint64_t pending = 0; // bits not yet in a byte, lowest first
    int pendingBits = 0;
    std::uint8_t block[1 + BlockBytes];
    std::size_t blockBytes = 0;
    bool over = false;

    out.push_back(static_cast<char>(codeSize));
    auto put = [&](int code) {
        pending |= static_cast<std::uint64_t>(code) << pendingBits;
        pendingBits += bits;
        while (pendingBits >= 8) {
            block[1 + blockBytes++] = static_cast<std::uint8_t>(pending);
            pending >>= 8;
            pendingBits -= 8;
            if (blockBytes == BlockBytes) {
                block[0] = static_cast<std::uint8_t>(BlockBytes);
                out.append(reinterpret_cast<const char*>(block), sizeof block);
                blockBytes = 0;
                // What is written so far and the terminator: the data can only grow.
                over = over || out.size() - start + 1 > limit;
            }
        }
        if (next >= widen && code <= MaxCode)
            widen = 1 << ++bits;
    };

    std::uint16_t* table = m_table.data();
    if (m_runs.size() < stride)
        m_runs.resize(stride);
    for (std::size_t s = 0; s < stride; ++s)
        m_runs[s].clear();
    put(clearCode);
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
        } else if (table[slot] != NoCode) {
            current = table[slot];
            runSymbol = NoRun;
            ++i;
            continue;
        }
        put(static_cast<int>(current));
        if (over) {
            out.resize(start);
            return false;
        }
        if (next >= MaxCode) {
            put(clearCode);
            emptyTable();
            for (std::size_t s = 0; s < stride; ++s)
                m_runs[s].clear();
            bits = codeSize + 1;
            widen = 1 << bits;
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
    put(static_cast<int>(current));
    put(endCode);
    if (pendingBits > 0)
        block[1 + blockBytes++] = static_cast<std::uint8_t>(pending);
    if (blockBytes > 0) {
        block[0] = static_cast<std::uint8_t>(blockBytes);
        out.append(reinterpret_cast<const char*>(block), 1 + blockBytes);
    }
    out.push_back(0);
    if (out.size() - start > limit) {
        out.resize(start);
        return false;
    }
    return true;
}

} // namespace platform::gif
