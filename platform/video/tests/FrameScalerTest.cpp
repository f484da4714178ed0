/*
 * Tests the frame scaler with pictures of flat colour blocks, whose stretched form can be built
 * directly instead of being computed by a second scaler. Output is wrapped in a bitmap header and
 * compared byte for byte, row padding included. Further tests cover refused input and frames that
 * end right at a guarded page.
 */
#include "platform/video/FrameScaler.h"

#include "platform/video/tests/MovieTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::video;
using namespace movietest;

namespace {

// Blocks of one colour each, `block` pixels wide and high.
Bytes blocks(std::int32_t width, std::int32_t height, int block)
{
    // The colour depends on the block's index alone, so the same grid drawn with larger blocks is
    // the exact stretched picture. With block 2, pixel (5, 3) lies in block (2, 1) and gets 160,
    // 100, 200. Large indexes wrap at 256.
    return makeBitmap(width, height, [&](int x, int y) {
        const int bx = x / block;
        const int by = y / block;
        return Rgb{static_cast<std::uint8_t>(40 + bx * 60), static_cast<std::uint8_t>(30 + by * 70),
                   static_cast<std::uint8_t>((bx + by) % 2 ? 200 : 10)};
    });
}

// The scaler's output as a packed bitmap, to compare with the expected one.
Bytes outputBitmap(const FrameScaler& scaler)
{
    const BitmapInfoHeader header = BitmapInfoHeader::trueColour(scaler.outputWidth(), scaler.outputHeight());
    Bytes bitmap(BitmapInfoHeader::kSize);
    header.write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(bitmap.data(), BitmapInfoHeader::kSize));
    bitmap.insert(bitmap.end(), scaler.output().begin(), scaler.output().end());
    return bitmap;
}

} // namespace

// Source and output must hold the same grid of blocks: "Up" has 3 x 2 blocks on both sides, "Down"
// has 5 x 3.
struct ScaleCase {
    const char* name;
    std::int32_t sourceWidth, sourceHeight, sourceBlock;
    std::int32_t outputWidth, outputHeight, outputBlock;
};

class FrameScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FrameScaling, StretchesTheWholeFrameWithZeroPadding)
{
    const ScaleCase c = GetParam();
    FrameScaler scaler;
    ASSERT_TRUE(scaler.configure(c.sourceWidth, c.sourceHeight, c.outputWidth, c.outputHeight));
    // Taken after configure() and before the first frame, to show below that scaling does not move
    // the output.
    const std::uint8_t* buffer = scaler.output().data();
    ASSERT_TRUE(scaler.scale(blocks(c.sourceWidth, c.sourceHeight, c.sourceBlock)));
    // Nine pixels take 27 bytes, so each row of the "Up" case ends in one padding byte, which is
    // compared as well.
    const Bytes expected = blocks(c.outputWidth, c.outputHeight, c.outputBlock); // padding zero
    EXPECT_EQ(outputBitmap(scaler), expected);
    // The same buffer every frame.
    ASSERT_TRUE(scaler.scale(blocks(c.sourceWidth, c.sourceHeight, c.sourceBlock)));
    EXPECT_EQ(scaler.output().data(), buffer);
}

INSTANTIATE_TEST_SUITE_P(Factors, FrameScaling,
                         ::testing::Values(ScaleCase{"Up", 3, 2, 1, 9, 6, 3}, ScaleCase{"Down", 10, 6, 2, 5, 3, 1},
                                           ScaleCase{"OneToOne", 7, 3, 1, 7, 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameScalerInput, RefusesFramesOfAnotherSizeAndKeepsItsOutput)
{
    FrameScaler scaler;
    EXPECT_FALSE(scaler.configure(0, 4, 8, 8));
    // The refused configure() leaves the scaler without sizes, so even a whole frame is refused.
    EXPECT_FALSE(scaler.scale(blocks(4, 4, 1)));
    ASSERT_TRUE(scaler.configure(4, 4, 8, 8));
    ASSERT_TRUE(scaler.scale(blocks(4, 4, 1)));
    const Bytes before(scaler.output().begin(), scaler.output().end());
    EXPECT_FALSE(scaler.scale(blocks(5, 4, 1)));
    // Cut inside the pixel rows: the header is whole and names the right size, but 60 bytes are
    // too few for four rows of 12 after it.
    EXPECT_FALSE(scaler.scale(std::span<const std::uint8_t>(blocks(4, 4, 1)).first(60)));
    EXPECT_TRUE(std::ranges::equal(scaler.output(), before));
}

struct MovieSizeCase {
    std::int32_t width;
    std::int32_t height;
};

class UpscaledMovieFrames : public ::testing::TestWithParam<MovieSizeCase> {};

// Movie frames are stretched to the import's size (256 x 256 by default);
// swscale never reads past the caller's last row, even where it ends at a page.
TEST_P(UpscaledMovieFrames, AreScaledWithoutReadingPastTheFrame)
{
    const MovieSizeCase c = GetParam();
    const Bytes frame = blocks(c.width, c.height, 8);
    FrameScaler scaler;
    ASSERT_TRUE(scaler.configure(c.width, c.height, 256, 256));
    ASSERT_TRUE(scaler.scale(frame));
    const Bytes expected = outputBitmap(scaler);

    // A second scaler with the same sizes, so its output cannot be left over from the first. The
    // reference comes from the same frame in ordinary memory.
    FrameScaler guarded;
    ASSERT_TRUE(guarded.configure(c.width, c.height, 256, 256));
    const GuardedBytes atPageEnd(frame);
    ASSERT_TRUE(guarded.scale(atPageEnd.bytes()));
    EXPECT_EQ(outputBitmap(guarded), expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UpscaledMovieFrames,
                         ::testing::Values(MovieSizeCase{160, 120}, MovieSizeCase{320, 240}, MovieSizeCase{640, 480}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
