/*
 * Writes short AVI movies with known pictures into a temporary folder, opens them again and checks
 * that the decoded frames and header fields match what went in. Control runs one way: writeMovie
 * or a MovieWriter driven by hand produces the file, then a MovieReader is opened, its decoder
 * opened, a frame decoded and its bitmap read, in that order. Full frames must match byte for
 * byte, while coded frames need only reach a PSNR bound or stay near sampled colours. The codec
 * list is also checked against what can really be written and read back.
 */
#include "platform/video/CodecList.h"
#include "platform/video/MovieReader.h"
#include "platform/video/MovieWriter.h"

#include "platform/video/tests/MovieTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform::video;
using namespace movietest;

// The frame rate is rate divided by scale, so 30000 over 1001 stands for about 29.97 frames a
// second and 25 over 1 for a whole rate.
struct FullFrameCase {
    std::int32_t width;
    std::int32_t height;
    std::uint32_t rate;
    std::uint32_t scale;
};

namespace {

// The index goes into each picture's noise, so the frames of one movie differ and a reader that
// hands back the wrong frame is caught.
std::vector<Bytes> noiseFrames(std::int32_t width, std::int32_t height, int count)
{
    std::vector<Bytes> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(noiseFrame(width, height, i));
    return frames;
}

} // namespace

class FullFrameRoundTrip : public ::testing::TestWithParam<FullFrameCase> {};

TEST_P(FullFrameRoundTrip, FramesReadBackBitIdenticalWithTheHeaderAsWritten)
{
    const FullFrameCase c = GetParam();
    TempDir dir;
    const std::vector<Bytes> frames = noiseFrames(c.width, c.height, 3);
    // With no compression options writeMovie never makes a compressed stream, which leaves full
    // frames. It returns the text of the step that failed, so comparing with an empty string puts
    // the reason in the test output.
    ASSERT_EQ(writeMovie(dir / "full.avi", frames, {c.rate, c.scale, std::nullopt}), "");

    MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "full.avi", MovieAccess::Read));
    EXPECT_EQ(reader.fileInfo().width, c.width);
    EXPECT_EQ(reader.fileInfo().height, c.height);
    EXPECT_EQ(reader.fileInfo().length, 3);
    const MovieStreamInfo& stream = reader.streamInfo();
    EXPECT_EQ(stream.codec, kUncompressedCode);
    EXPECT_EQ(stream.rate, c.rate);
    EXPECT_EQ(stream.scale, c.scale);
    EXPECT_EQ(stream.length, 3);
    // The stream header holds a rectangle, not a size, so its sides are compared as differences.
    EXPECT_EQ(stream.right - stream.left, c.width);
    EXPECT_EQ(stream.bottom - stream.top, c.height);

    ASSERT_TRUE(reader.openDecoder());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.decodeFrame(i));
        const auto bitmap = reader.frameBitmap();
        // The bitmap spans the header, the pixels and the row padding, and makeBitmap leaves that
        // padding zero. The comparison below therefore also demands an identical header and zero
        // padding.
        ASSERT_EQ(bitmap.size(), frames[static_cast<std::size_t>(i)].size()) << "frame " << i;
        EXPECT_TRUE(std::ranges::equal(bitmap, frames[static_cast<std::size_t>(i)])) << "frame " << i;
    }
}

// Odd widths pad their rows; rates whole and fractional.
INSTANTIATE_TEST_SUITE_P(Sizes, FullFrameRoundTrip,
                         ::testing::Values(FullFrameCase{5, 3, 25, 1}, FullFrameCase{7, 4, 30000, 1001},
                                           FullFrameCase{8, 2, 15, 1}, FullFrameCase{1, 1, 1, 1},
                                           FullFrameCase{13, 5, 12, 1}));

TEST(FullFrameWriting, TheTopRowComesBackOnTop)
{
    TempDir dir;
    const Bytes frame = makeBitmap(3, 2, [](int, int y) { return y == 0 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; });
    ASSERT_EQ(writeMovie(dir / "up.avi", {frame}, {}), "");
    MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "up.avi", MovieAccess::Read));
    ASSERT_TRUE(reader.openDecoder());
    ASSERT_TRUE(reader.decodeFrame(0));
    // Bottom-up: the last stored row is the top one.
    const auto bitmap = reader.frameBitmap();
    // Three pixels take 9 bytes, padded to 12, so offset 12 starts the second stored row. Pixels
    // are stored blue, green, red, which puts red at + 2. Raw offsets are used here because
    // pixelAt turns the rows over itself.
    EXPECT_EQ(bitmap[BitmapInfoHeader::kSize + 12 + 2], 255); // top row, first pixel, red
    EXPECT_EQ(bitmap[BitmapInfoHeader::kSize + 0], 255);      // bottom row, first pixel, blue
    EXPECT_EQ(pixelAt(bitmap, 2, 0), (Rgb{255, 0, 0}));
}

TEST(FullFrameWriting, PaletteAndTopDownFramesAreWrittenAsTheirColours)
{
    TempDir dir;
    // 8-bit frame of 3 x 2 with a table of 3 colours; rows padded to 4 bytes.
    Bytes format(BitmapInfoHeader::kSize + 3 * BitmapInfoHeader::kPaletteEntrySize, 0);
    BitmapInfoHeader h;
    h.width = 3;
    h.height = -2; // top-down
    h.bitCount = BitmapInfoHeader::kPaletteBits;
    // Limits the table to three entries; the format buffer above has room for just those.
    h.coloursUsed = 3;
    h.write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(format.data(), BitmapInfoHeader::kSize));
    // Each entry is blue, green, red and a zero byte, so 0, 0, 255, 0 is red.
    const std::uint8_t table[] = {0, 0, 255, 0, /* red */ 0, 255, 0, 0, /* green */ 255, 0, 0, 0 /* blue */};
    std::copy(std::begin(table), std::end(table), format.begin() + BitmapInfoHeader::kSize);
    // Each row is three indices and one padding byte. The negative height makes the first row
    // stored the top one.
    const Bytes rows = {0, 1, 2, 0, /* top */ 2, 2, 1, 0};

    // The writer is driven directly because writeMovie passes on only the header of a frame, which
    // would lose the colour table.
    MovieWriter writer;
    ASSERT_TRUE(writer.openFile(dir / "pal.avi"));
    ASSERT_TRUE(writer.createVideoStream({10, 1, 1, 3, 2, 0, -1}));
    ASSERT_TRUE(writer.setFrameFormat(format));
    ASSERT_TRUE(writer.writeFrame(0, rows, true));
    ASSERT_TRUE(writer.close());

    // The expected picture is a 24-bit bottom-up bitmap, so the match covers three things at once:
    // indices turned into colours, rows turned over and the header describing the result.
    const Bytes expected = makeBitmap(3, 2, [](int x, int y) {
        static const Rgb kColours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        static const int kIndices[2][3] = {{0, 1, 2}, {2, 2, 1}};
        return kColours[kIndices[y][x]];
    });
    MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "pal.avi", MovieAccess::Read));
    ASSERT_TRUE(reader.openDecoder());
    ASSERT_TRUE(reader.decodeFrame(0));
    EXPECT_TRUE(std::ranges::equal(reader.frameBitmap(), expected));
}

struct LossyCase {
    const char* name;
    FourCharacterCode codec;
    double minimumPsnr; // dB, over every frame
};

class LossyRoundTrip : public ::testing::TestWithParam<LossyCase> {};

TEST_P(LossyRoundTrip, ATestPatternComesBackWithinItsBound)
{
    const LossyCase c = GetParam();
    TempDir dir;
    std::vector<Bytes> frames;
    // The block stands in column i % 5 of 8 pixels. Four frames use columns 0 to 3, all inside the
    // width of 32; a fifth frame would have no block in view.
    for (int i = 0; i < 4; ++i)
        frames.push_back(patternFrame(32, 24, i));
    CompressionOptions options;
    options.codec = c.codec;
    ASSERT_EQ(writeMovie(dir / "lossy.avi", frames, {25, 1, options}), "");

    MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "lossy.avi", MovieAccess::Read));
    EXPECT_EQ(reader.streamInfo().codec, c.codec);
    EXPECT_EQ(reader.fileInfo().length, 4);
    EXPECT_EQ(reader.fileInfo().width, 32);
    EXPECT_EQ(reader.fileInfo().height, 24);
    ASSERT_TRUE(reader.openDecoder());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(reader.decodeFrame(i));
        // The bound holds for each frame on its own, so a bad frame cannot hide behind good ones.
        EXPECT_GE(psnr(reader.frameBitmap(), frames[static_cast<std::size_t>(i)]), c.minimumPsnr) << "frame " << i;
        // The right way up: the block sits in the top half.
        const Rgb top = pixelAt(reader.frameBitmap(), (i % 5) * 8 + 4, 4);
        // The sample is the middle of the block's column, where red was written as 230. In an
        // upside-down frame 0 the same spot would show the ramp instead, 40 + 4 * 180 / 32 = 62.
        EXPECT_GT(top.red, 150) << "frame " << i;
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Codecs, LossyRoundTrip,
                         ::testing::Values(LossyCase{"Cinepak", kCinepakCode, 30.0},
                                           LossyCase{"MotionJpeg", kMotionJpegCode, 36.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames of the sizes movies are made at go through the encoder's
// conversion without a read past their rows (writeMovie puts each frame's
// rows at the end of a page).
TEST(EncodedFrames, OfMovieSizesAreReadOnlyWithinTheirRows)
{
    TempDir dir;
    // Uncompressed frames are in the list too; psnr gives 99 for identical pixels, so one bound
    // serves lossless and lossy codecs alike.
    for (const CodecInfo& codec : availableCodecs()) {
        for (const auto& [width, height] : {std::pair{160, 120}, std::pair{320, 240}}) {
            SCOPED_TRACE(codec.name + " " + std::to_string(width) + "x" + std::to_string(height));
            CompressionOptions options;
            options.codec = codec.code;
            const std::vector<Bytes> frames = {patternFrame(width, height, 0), patternFrame(width, height, 1)};
            // A read past the rows does not come back as text here: it faults and ends the test
            // process.
            ASSERT_EQ(writeMovie(dir / "sized.avi", frames, {25, 1, options}), "");
            MovieReader reader;
            ASSERT_TRUE(reader.open(dir / "sized.avi", MovieAccess::Read));
            ASSERT_TRUE(reader.openDecoder());
            // Frame 1 is asked for without frame 0 first, so the reader has to cope with any
            // dependence between them.
            ASSERT_TRUE(reader.decodeFrame(1));
            EXPECT_GE(psnr(reader.frameBitmap(), frames[1]), 25.0);
        }
    }
}

// The coded sides are the given ones rounded up to a multiple of 4: 33 becomes 36, 22 becomes 24
// and 6 becomes 8.
struct CinepakSideCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t codedWidth;
    std::int32_t codedHeight;
};

class CinepakSides : public ::testing::TestWithParam<CinepakSideCase> {};

// Cinepak codes 4 x 4 blocks: other sizes are padded up, the picture kept
// where it was and its edge repeated into the padding.
TEST_P(CinepakSides, FramesArePaddedToWholeBlocksWithTheirEdgeRepeated)
{
    const CinepakSideCase c = GetParam();
    TempDir dir;
    // Left half dark, right half light, top half red-tinted: the padding
    // beside and above repeats the light right and red top.
    const auto colour = [&](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(y < c.height / 2 ? 220 : 40), static_cast<std::uint8_t>(x < c.width / 2 ? 30 : 200), 90};
    };
    const std::vector<Bytes> frames{makeBitmap(c.width, c.height, colour), makeBitmap(c.width, c.height, colour)};
    CompressionOptions options;
    options.codec = kCinepakCode;
    ASSERT_EQ(writeMovie(dir / "sides.avi", frames, {25, 1, options}), "");

    MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "sides.avi", MovieAccess::Read));
    // The file header must give the padded size, not the size of the frames handed in.
    EXPECT_EQ(reader.fileInfo().width, c.codedWidth);
    EXPECT_EQ(reader.fileInfo().height, c.codedHeight);
    ASSERT_TRUE(reader.openDecoder());
    ASSERT_TRUE(reader.decodeFrame(1));
    // The halves differ by 180 in red and 170 in green, so a tolerance of 40 absorbs coding loss
    // yet still rejects a sample from the wrong quarter.
    const auto near = [](Rgb got, Rgb want) {
        return std::abs(got.red - want.red) < 40 && std::abs(got.green - want.green) < 40 && std::abs(got.blue - want.blue) < 40;
    };
    // y counts from the top, and the padding rows are added above the picture
    // in bottom-up terms, i.e. at the top: the picture's rows sit below them.
    const int rowsAbove = c.codedHeight - c.height;
    // For 30 x 22 coded as 32 x 24, rowsAbove is 2. This reads row 22 for source row 20, and the
    // next check reads row 3 for source row 1.
    EXPECT_TRUE(near(pixelAt(reader.frameBitmap(), 1, rowsAbove + c.height - 2), colour(1, c.height - 2)));
    EXPECT_TRUE(near(pixelAt(reader.frameBitmap(), c.width - 2, rowsAbove + 1), colour(c.width - 2, 1)));
    // The last two checks look into the padding, right and top. In the 30 x 22 case x = 31 must
    // repeat the colour of source column 29. With whole blocks there is no padding and they sample
    // the picture itself.
    EXPECT_TRUE(near(pixelAt(reader.frameBitmap(), c.codedWidth - 1, c.codedHeight - 2), colour(c.width - 1, c.height - 2)));
    EXPECT_TRUE(near(pixelAt(reader.frameBitmap(), 1, 0), colour(1, 0)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CinepakSides,
                         ::testing::Values(CinepakSideCase{"WholeBlocks", 32, 24, 32, 24},
                                           CinepakSideCase{"OddWidth", 33, 24, 36, 24},
                                           CinepakSideCase{"OddBoth", 30, 22, 32, 24},
                                           CinepakSideCase{"Small", 6, 6, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodecList, HoldsEveryCodecItCanWriteWithItsOptions)
{
    const std::vector<CodecInfo> codecs = availableCodecs();
    // Returns an iterator into codecs, so a missing code gives end(), which has to be ruled out
    // before the result is dereferenced.
    const auto find = [&](FourCharacterCode code) {
        return std::ranges::find_if(codecs, [&](const CodecInfo& c) { return c.code == code; });
    };
    ASSERT_NE(find(kCinepakCode), codecs.end()); // Debian 12's libavcodec encodes Cinepak
    EXPECT_EQ(find(kCinepakCode)->name, "Cinepak");
    EXPECT_TRUE(find(kCinepakCode)->takesKeyFrameInterval);
    ASSERT_NE(find(kUncompressedCode), codecs.end());
    EXPECT_FALSE(find(kUncompressedCode)->takesQuality);
    // The Motion JPEG encoder may not be installed, so its options are checked only when it is
    // listed.
    if (find(kMotionJpegCode) != codecs.end()) {
        EXPECT_TRUE(find(kMotionJpegCode)->takesQuality);
        EXPECT_TRUE(find(kMotionJpegCode)->takesDataRate);
    }

    // Each listed codec writes a movie that reads back with its code.
    TempDir dir;
    for (const CodecInfo& codec : codecs) {
        CompressionOptions options;
        options.codec = codec.code;
        // Both sides, 16 and 8, are multiples of 4, so Cinepak needs no padding here.
        ASSERT_EQ(writeMovie(dir / "listed.avi", {patternFrame(16, 8, 0)}, {25, 1, options}), "") << codec.name;
        MovieReader reader;
        ASSERT_TRUE(reader.open(dir / "listed.avi", MovieAccess::Read)) << codec.name;
        EXPECT_EQ(reader.streamInfo().codec, codec.code) << codec.name;
    }
}

TEST(CompressionOptionsTest, QualityAndDataRateChangeWhatMotionJpegWrites)
{
    if (std::ranges::none_of(availableCodecs(), [](const CodecInfo& c) { return c.code == kMotionJpegCode; }))
        GTEST_SKIP() << "no Motion JPEG encoder installed";
    TempDir dir;
    std::vector<Bytes> frames;
    for (int i = 0; i < 6; ++i)
        frames.push_back(patternFrame(32, 32, i));
    // Writes the same frames with the given settings and measures the file at once. Both calls in
    // a comparison reuse one path, so the size must be taken before the next call overwrites it.
    const auto sizeWith = [&](std::int32_t quality, std::int32_t dataRate) {
        CompressionOptions options;
        options.codec = kMotionJpegCode;
        options.quality = quality;
        options.dataRate = dataRate;
        // An ASSERT would not compile here, since it returns without a value and this lambda
        // returns a size.
        EXPECT_EQ(writeMovie(dir / "q.avi", frames, {25, 1, options}), "");
        return std::filesystem::file_size(dir / "q.avi");
    };
    // Each comparison varies one setting and holds the other fixed. Only the order of the sizes is
    // checked, as exact sizes depend on the encoder.
    EXPECT_GT(sizeWith(CompressionOptions::kBestQuality, 0), sizeWith(0, 0));
    EXPECT_GT(sizeWith(CompressionOptions::kDefaultQuality, 200000), sizeWith(CompressionOptions::kDefaultQuality, 2000));
}
