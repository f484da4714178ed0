/*
 * Pins down how CFrameBitmap stores one-bit pixels: rows padded to an even number of bytes, the
 * leftmost pixel in the most significant bit, and 1 for white. Sizes are checked against a table
 * of worked cases, while the other tests change pixels through SetPixel or SetBits and compare the
 * raw bytes from bits(). Bad dimensions, coordinates and short output buffers must throw.
 */
#include "pelmorra/CFrameBitmap.h"

#include "pelmorra/tests/FrameTestHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(FrameBitmapTest, RowAndRecordSizes)
{
    struct Case {
        int width, height;
        size_t rowBytes, recordSize;
    };
    // Row bytes round the width up to units of 16 pixels: 17 pixels need two units, so 4 bytes,
    // and 101 need seven, so 14.
    const Case cases[] = {
        {160, 120, 20, 2400}, // no filler
        {8, 8, 2, 24},        // 8 filler bytes after 16 bytes of rows
        {24, 10, 4, 50},      // 10 filler bytes
        {17, 8, 4, 32},
        {16, 3, 2, 6},
        {101, 2, 14, 28},
        {1024, 1024, 128, 131072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(CFrameBitmap::RowBytes(c.width), c.rowBytes);
        EXPECT_EQ(CFrameBitmap::RecordSize(c.width, c.height), c.recordSize);
        EXPECT_GE(c.recordSize, c.rowBytes * static_cast<size_t>(c.height));
        // The frame's own buffer has no filler: 8 x 8 holds 16 bytes although its record takes 24.
        CFrameBitmap frame(c.width, c.height);
        EXPECT_EQ(frame.bits().size(), c.rowBytes * static_cast<size_t>(c.height));
    }
}

TEST(FrameBitmapTest, NewFrameIsWhiteWithDelayZero)
{
    CFrameBitmap frame(24, 3);
    EXPECT_EQ(frame.delay(), 0);
    // 24 pixels fill 3 bytes of a 4-byte row, so the padding byte must be white too.
    for (uint8_t byte : frame.bits())
        EXPECT_EQ(byte, 0xFF);
    EXPECT_THROW(CFrameBitmap(0, 5), std::invalid_argument);
    EXPECT_THROW(CFrameBitmap(5, -1), std::invalid_argument);
}

TEST(FrameBitmapTest, PixelsUseTheFrameBitLayout)
{
    CFrameBitmap frame(17, 2);
    frame.SetPixel(0, 0, false);  // most significant bit of byte 0
    frame.SetPixel(9, 0, false);  // second bit of byte 1
    frame.SetPixel(16, 1, false); // first bit of byte 2 of row 1 (row stride 4)
    const std::vector<uint8_t> expected = {0x7F, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(frame.bits().begin(), frame.bits().end()), expected);
    EXPECT_FALSE(frame.GetPixel(9, 0));
    EXPECT_TRUE(frame.GetPixel(10, 0));
    frame.SetPixel(9, 0, true);
    EXPECT_TRUE(frame.GetPixel(9, 0));
    EXPECT_THROW(frame.GetPixel(17, 0), std::out_of_range);
    EXPECT_THROW(frame.SetPixel(0, 2, true), std::out_of_range);
}

TEST(FrameBitmapTest, SetBitsKeepsPaddingWhiteAndUncoveredRows)
{
    CFrameBitmap frame(12, 3); // 12 pixels: byte 1 holds 4 pixels and 4 padding bits
    // Two rows given, all black including the padding.
    frame.SetBits(std::vector<uint8_t>(4, 0x00));
    // Padding bits come back as 1 whatever was passed in, hence 0x0F, and the third row, which got
    // no data, keeps its 0xFF.
    const std::vector<uint8_t> expected = {0x00, 0x0F, 0x00, 0x0F, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(frame.bits().begin(), frame.bits().end()), expected);

    // Bytes past the frame are ignored.
    frame.SetBits(std::vector<uint8_t>(100, 0x00));
    EXPECT_FALSE(frame.GetPixel(11, 2));
    EXPECT_EQ(frame.bits()[5], 0x0F);

    std::vector<uint8_t> out(frame.bits().size());
    frame.GetBits(out);
    EXPECT_EQ(out, std::vector<uint8_t>(frame.bits().begin(), frame.bits().end()));
    // The output needs room for every row; one byte less is refused.
    std::vector<uint8_t> tooSmall(out.size() - 1);
    EXPECT_THROW(frame.GetBits(tooSmall), std::invalid_argument);
}

} // namespace
