#pragma once

#include "pelmorra/CFrameBitmap.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Small helpers shared by the pelmorra tests.
namespace frametest {

inline std::filesystem::path dataFile(const std::string& name)
{
    return std::filesystem::path(KESTROVA_TEST_DATA_DIR) / name;
}

inline std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The whole of `file`.
inline std::vector<uint8_t> readBytes(const std::filesystem::path& file)
{
    return bytesOf(TempDir::readFile(file));
}

// The number of entries in `folder`.
inline size_t fileCount(const std::filesystem::path& folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

inline void fillRandom(CFrameBitmap& frame, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.SetPixel(x, y, rng() & 1);
}

template <typename Pattern>
void fillPattern(CFrameBitmap& frame, Pattern white)
{
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.SetPixel(x, y, white(x, y));
}

// The pixels as text rows ('#' black, '.' white), so that a failed
// comparison shows where the pictures differ.
inline std::vector<std::string> picture(const CFrameBitmap& frame)
{
    std::vector<std::string> rows;
    for (int y = 0; y < frame.height(); ++y) {
        std::string row;
        for (int x = 0; x < frame.width(); ++x)
            row += frame.GetPixel(x, y) ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

// The patterns of the hand-made 24 x 10 fixtures.
inline bool fixtureFrame1(int x, int y) { return (x + y) % 3 != 0; }
inline bool fixtureFrame2(int x, int y) { return !(x == y || x == 23); }

} // namespace frametest
