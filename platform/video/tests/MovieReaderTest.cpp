/*
 * Tests reading movies back: row order, random access, frame times, reading from memory, reuse
 * after close and use on separate threads. The movies are hand-built AVI files, output of the
 * movie writer or fixtures from the test data folder. Most tests open a reader and collect copies
 * of its frames through readAllFrames, then compare these with the source picture or with another
 * reader's frames.
 */
#include "platform/video/MovieReader.h"
#include "platform/video/MovieWriter.h"

#include "platform/video/tests/MovieTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace platform::video;
using namespace movietest;

namespace {

// Opens and decodes every frame; the bitmaps in order.
std::vector<Bytes> readAllFrames(MovieReader& reader)
{
    std::vector<Bytes> frames;
    // A refused decoder and a failed frame both give an empty list, never a partial one, so
    // callers detect failure by the number of frames.
    if (!reader.openDecoder())
        return frames;
    for (std::int32_t i = 0; i < reader.fileInfo().length; ++i) {
        if (!reader.decodeFrame(i))
            return {};
        // Copied, because the reader's bitmap stands for the current frame and changes with the
        // next decode.
        frames.emplace_back(reader.frameBitmap().begin(), reader.frameBitmap().end());
    }
    return frames;
}

} // namespace

TEST(HandMadeMovie, BottomUpAndTopDownRowsGiveTheSamePicture)
{
    TempDir dir;
    // Differs both across and down, so a flipped picture shows: pixel (4, 0) is 200, 0, 0, but
    // upside down it would be 200, 200, 0.
    const Bytes picture = makeBitmap(5, 3, [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), static_cast<std::uint8_t>(x == y ? 255 : 0)};
    });
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        AviBuilder::Options options;
        options.width = 5;
        // A negative height in a bitmap header means that the rows are stored from the top down.
        // The reader has to report it as a positive 3 either way.
        options.height = topDown ? -3 : 3;
        TempDir::writeFile(dir / "hand.avi", [&] {
            const Bytes b = AviBuilder::build(options, {AviBuilder::storedRows(picture, topDown)});
            return std::string(b.begin(), b.end());
        }());
        MovieReader reader;
        ASSERT_TRUE(reader.open(dir / "hand.avi", MovieAccess::Read));
        EXPECT_EQ(reader.fileInfo().height, 3);
        const std::vector<Bytes> frames = readAllFrames(reader);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(pixelAt(frames[0], 4, 0), (Rgb{200, 0, 0}));
        EXPECT_EQ(pixelAt(frames[0], 2, 2), (Rgb{100, 200, 255}));
        EXPECT_TRUE(std::ranges::equal(frames[0], picture));
    }
}

// Frames between key frames build on earlier ones, so a jump must decode what lies between. The
// reference is a decode in sequence and not the written pictures, because the codec loses detail.
TEST(MovieFrameAccess, RandomOrderGivesTheSamePixelsAsInSequence)
{
    TempDir dir;
    std::vector<Bytes> written;
    for (int i = 0; i < 8; ++i)
        written.push_back(patternFrame(16, 8, i));
    CompressionOptions cinepak;
    // A short interval puts several key frames into eight frames, so jumps land both on and
    // between them.
    cinepak.keyFrameInterval = 3;
    // Only the first frame is flagged: the interval makes the other key frames.
    {
        MovieWriter writer;
        ASSERT_TRUE(writer.openFile(dir / "random.avi"));
        ASSERT_TRUE(writer.createVideoStream({25, 1, 8, 16, 8, 0, -1}));
        ASSERT_TRUE(writer.makeCompressedStream(cinepak));
        ASSERT_TRUE(writer.setFrameFormat(headerOf(written[0])));
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(writer.writeFrame(i, rowsOf(written[static_cast<std::size_t>(i)]), i == 0));
        ASSERT_TRUE(writer.close());
    }
    MovieReader sequence;
    ASSERT_TRUE(sequence.open(dir / "random.avi", MovieAccess::Read));
    const std::vector<Bytes> inOrder = readAllFrames(sequence);
    ASSERT_EQ(inOrder.size(), 8u);
    // Frames differ from each other, so a wrong frame would show.
    EXPECT_FALSE(std::ranges::equal(inOrder[4], inOrder[5]));

    MovieReader random;
    ASSERT_TRUE(random.open(dir / "random.avi", MovieAccess::Read));
    ASSERT_TRUE(random.openDecoder());
    // Starts in the middle and mixes jumps forward, jumps back, a direct repeat (3, 3) and single
    // steps.
    for (const std::int32_t i : {5, 1, 7, 0, 3, 3, 6, 2, 4, 7, 6}) {
        ASSERT_TRUE(random.decodeFrame(i)) << "frame " << i;
        EXPECT_TRUE(std::ranges::equal(random.frameBitmap(), inOrder[static_cast<std::size_t>(i)])) << "frame " << i;
    }
}

// `rate` / `scale` is the number of frames per second; `milliseconds` is the expected start of
// `frame`.
struct FrameTimeCase {
    std::uint32_t rate;
    std::uint32_t scale;
    std::int64_t frame;
    std::int64_t milliseconds;
};

class MovieFrameTime : public ::testing::TestWithParam<FrameTimeCase> {};

TEST_P(MovieFrameTime, IsTheFramesStartInWholeMilliseconds)
{
    const FrameTimeCase c = GetParam();
    TempDir dir;
    ASSERT_EQ(writeMovie(dir / "time.avi", {noiseFrame(2, 2, 0)}, {c.rate, c.scale, std::nullopt}), "");
    MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "time.avi", MovieAccess::Read));
    // The time is frame * scale * 1000 / rate, rounded down: frame 1000 at 30000 / 1001 starts at
    // 33366.67 ms and gives 33366. The movie holds a single frame, so the time is worked out from
    // the rate without asking whether the frame exists.
    EXPECT_EQ(reader.frameTimeMs(c.frame), c.milliseconds);
}

INSTANTIATE_TEST_SUITE_P(Rates, MovieFrameTime,
                         ::testing::Values(FrameTimeCase{25, 1, 0, 0}, FrameTimeCase{25, 1, 3, 120},
                                           FrameTimeCase{30, 1, 1, 33}, FrameTimeCase{30, 1, 30, 1000},
                                           FrameTimeCase{30000, 1001, 1, 33}, FrameTimeCase{30000, 1001, 30, 1001},
                                           FrameTimeCase{30000, 1001, 1000, 33366}, FrameTimeCase{15, 2, 3, 400},
                                           FrameTimeCase{1, 1, 7, 7000}));

TEST(MovieFromMemory, ReadsAsTheSameFile)
{
    TempDir dir;
    ASSERT_EQ(writeMovie(dir / "memory.avi", {noiseFrame(6, 5, 0), noiseFrame(6, 5, 1)}, {}), "");
    const std::string bytes = TempDir::readFile(dir / "memory.avi");
    MovieReader fromFile;
    MovieReader fromBytes;
    ASSERT_TRUE(fromFile.open(dir / "memory.avi", MovieAccess::Read));
    ASSERT_TRUE(fromBytes.openBytes(Bytes(bytes.begin(), bytes.end()), "memory.avi"));
    EXPECT_EQ(fromBytes.fileInfo().length, 2);
    // Compares whole bitmaps, so the memory source has to deliver the same bytes as the file.
    EXPECT_EQ(readAllFrames(fromBytes), readAllFrames(fromFile));
}

TEST(MovieReaderLifetime, CloseForgetsTheMovieAndAReaderOpensAnother)
{
    TempDir dir;
    ASSERT_EQ(writeMovie(dir / "a.avi", {noiseFrame(4, 4, 0)}, {}), "");
    ASSERT_EQ(writeMovie(dir / "b.avi", {noiseFrame(3, 2, 0), noiseFrame(3, 2, 1)}, {}), "");
    MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "a.avi", MovieAccess::Read));
    ASSERT_TRUE(reader.openDecoder());
    ASSERT_TRUE(reader.decodeFrame(0));
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    // After close() nothing of the first movie may linger: no length, no bitmap, and frame 0,
    // valid a moment ago, is refused.
    EXPECT_EQ(reader.fileInfo().length, 0);
    EXPECT_TRUE(reader.frameBitmap().empty());
    EXPECT_EQ(reader.decodeFrame(0).kind(), MovieResultKind::Unsupported);
    ASSERT_TRUE(reader.open(dir / "b.avi", MovieAccess::ReadWrite));
    EXPECT_EQ(reader.fileInfo().width, 3);
    EXPECT_EQ(readAllFrames(reader).size(), 2u);
    // With two frames the valid indexes are 0 and 1; both neighbours of that range are refused.
    EXPECT_EQ(reader.decodeFrame(2).kind(), MovieResultKind::Unsupported);
    EXPECT_EQ(reader.decodeFrame(-1).kind(), MovieResultKind::Unsupported);
}

TEST(MovieThreads, SeparateFilesAreWrittenAndReadOnSeparateThreads)
{
    TempDir dir;
    // Each thread writes to its own slot and the main thread reads after both joins, so no lock is
    // needed. The checks on the results wait until then too.
    std::vector<Bytes> results[2];
    std::string written[2];
    auto work = [&](int which) {
        const std::filesystem::path file = dir / ("thread" + std::to_string(which) + ".avi");
        std::vector<Bytes> frames;
        for (int i = 0; i < 3; ++i)
            frames.push_back(patternFrame(16, 8, i + which));
        CompressionOptions options;
        written[which] = writeMovie(file, frames, {25, 1, options});
        MovieReader reader;
        if (reader.open(file, MovieAccess::Read))
            results[which] = readAllFrames(reader);
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    for (int which = 0; which < 2; ++which) {
        EXPECT_EQ(written[which], "");
        EXPECT_EQ(results[which].size(), 3u);
    }
    // The two movies start one frame apart: the first's frame 1 is the second's frame 0.
    ASSERT_FALSE(results[0].empty());
    ASSERT_FALSE(results[1].empty());
    // Both are pattern 1, once as the second frame of a movie and once as the first. Compression
    // may render them differently, so they are compared by likeness and not byte for byte.
    EXPECT_GT(psnr(results[0][1], results[1][0]), 24.0);
}

TEST(MovieFixtures, EveryFixtureOpensAndDecodesEveryFrame)
{
    int movies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KESTROVA_TEST_DATA_DIR)) {
        if (entry.path().extension() != ".avi")
            continue;
        SCOPED_TRACE(entry.path().string());
        MovieReader reader;
        ASSERT_TRUE(reader.open(entry.path(), MovieAccess::Read));
        // One failed frame empties the list, so it shows up here as a wrong count.
        EXPECT_EQ(readAllFrames(reader).size(), static_cast<std::size_t>(reader.fileInfo().length));
        EXPECT_GE(reader.fileInfo().length, 2);
        ++movies;
    }
    // Without this count an empty or wrong folder would pass. It has to change when an .avi
    // fixture is added or removed.
    EXPECT_EQ(movies, 4);
}
