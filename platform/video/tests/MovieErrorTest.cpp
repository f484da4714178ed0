/*
 * Checks which result kind the movie reader and writer give for each failure, and what a failed or
 * abandoned movie leaves on disk. Damaged files are built by hand and driven through open,
 * openDecoder and decodeFrame until one step fails. Writer tests go through openFile,
 * createVideoStream, an optional compressed stream, the frame format and the frames, breaking one
 * step at a time. Permission tests run through runUnprivileged, because a privileged user is not
 * stopped by mode bits.
 */
#include "platform/video/MovieReader.h"
#include "platform/video/MovieWriter.h"

#include "platform/video/tests/MovieTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform::video;
using namespace movietest;

namespace {

std::string asText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A 4 x 2 movie with the given number of stored frames. `headerLength` lets the header claim
// another number than is stored, and `video` false leaves out the video stream.
Bytes handMadeMovie(int frames, std::optional<std::uint32_t> headerLength = std::nullopt, bool video = true)
{
    AviBuilder::Options options;
    options.width = 4;
    options.height = 2;
    options.videoStream = video;
    options.headerLength = headerLength;
    std::vector<Bytes> stored;
    for (int i = 0; i < frames; ++i)
        stored.push_back(AviBuilder::storedRows(noiseFrame(4, 2, i), false));
    return AviBuilder::build(options, stored);
}

} // namespace

// `make` runs inside the test, because the folder it writes to does not exist yet when the cases
// are listed.
struct ReadErrorCase {
    const char* name;
    // Makes the file to open in the folder and answers its path.
    std::function<std::filesystem::path(const TempDir&)> make;
    MovieAccess access;
    MovieResultKind kind;
};

class MovieReadErrors : public ::testing::TestWithParam<ReadErrorCase> {};

// The failure may come from any step, as some damage shows only when a frame is read. The first
// failed result is kept and is the one compared.
TEST_P(MovieReadErrors, GiveTheirKindAndNameTheFile)
{
    const ReadErrorCase c = GetParam();
    TempDir dir;
    const std::filesystem::path file = c.make(dir);
    MovieReader reader;
    // Opening, or else decoding its frames, fails.
    MovieResult result = reader.open(file, c.access);
    if (result)
        result = reader.openDecoder();
    // Stops at the first refused frame, leaving its result in `result`; when opening failed, the
    // loop is not entered.
    for (std::int32_t i = 0; result && i < reader.fileInfo().length; ++i)
        result = reader.decodeFrame(i);
    EXPECT_EQ(result.kind(), c.kind) << kindName(result.kind()) << ": " << result.text();
    // rfind with position 0 matches at the very start only, so the text has to begin with the
    // file's path.
    EXPECT_EQ(result.text().rfind(file.string() + ": ", 0), 0u) << result.text();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MovieReadErrors,
    ::testing::Values(
        ReadErrorCase{"MissingFile", [](const TempDir& d) { return d / "missing.avi"; }, MovieAccess::Read,
                      MovieResultKind::FileOpen},
        ReadErrorCase{"Folder", [](const TempDir& d) { return d.path(); }, MovieAccess::Read, MovieResultKind::FileOpen},
        ReadErrorCase{"NotAnAvi",
                      [](const TempDir& d) {
                          TempDir::writeFile(d / "notes.avi", "These are notes, not a movie.\n");
                          return d / "notes.avi";
                      },
                      MovieAccess::Read, MovieResultKind::BadFormat},
        ReadErrorCase{"EmptyFile",
                      [](const TempDir& d) {
                          // An empty file ends at once, yet the expected answer is a bad format
                          // and not a failed read.
                          TempDir::writeFile(d / "empty.avi", "");
                          return d / "empty.avi";
                      },
                      MovieAccess::Read, MovieResultKind::BadFormat},
        ReadErrorCase{"Truncated",
                      [](const TempDir& d) {
                          const Bytes whole = handMadeMovie(4);
                          // The cut takes the end of the file. The start still passes for a movie,
                          // so the expected kind is a read failure and not a bad format.
                          TempDir::writeFile(d / "cut.avi", asText(Bytes(whole.begin(), whole.end() - 90)));
                          return d / "cut.avi";
                      },
                      MovieAccess::Read, MovieResultKind::FileRead},
        ReadErrorCase{"IndexShorterThanItsHeader",
                      [](const TempDir& d) {
                          // Two frames are stored while the header promises five, so reading has
                          // to fail rather than yield a shorter movie.
                          TempDir::writeFile(d / "short.avi", asText(handMadeMovie(2, 5)));
                          return d / "short.avi";
                      },
                      MovieAccess::Read, MovieResultKind::FileRead},
        ReadErrorCase{"NoVideoStream",
                      [](const TempDir& d) {
                          TempDir::writeFile(d / "sound.avi", asText(handMadeMovie(2, std::nullopt, false)));
                          return d / "sound.avi";
                      },
                      MovieAccess::Read, MovieResultKind::StreamOpen},
        ReadErrorCase{"NoFrames",
                      [](const TempDir& d) {
                          // The stream exists but is empty, which has a kind of its own, apart
                          // from a missing stream.
                          TempDir::writeFile(d / "none.avi", asText(handMadeMovie(0)));
                          return d / "none.avi";
                      },
                      MovieAccess::ReadWrite, MovieResultKind::NoFrames}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A frame format the writer refuses: 16 bits per pixel.
Bytes sixteenBitHeader(std::int32_t width, std::int32_t height)
{
    BitmapInfoHeader header = BitmapInfoHeader::trueColour(width, height);
    // Nothing but the bit count differs from a format the writer takes, so the refusal can be put
    // down to it.
    header.bitCount = 16;
    Bytes bytes(BitmapInfoHeader::kSize);
    header.write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(bytes.data(), BitmapInfoHeader::kSize));
    return bytes;
}

} // namespace

// Refusals must not spoil the writer: after a row of bad requests the second writer still takes a
// format and a frame, and the file it closes can be read.
TEST(MovieWriteErrors, CodecRefusalsAndBadRequestsGiveTheirKinds)
{
    TempDir dir;
    const std::filesystem::path file = dir / "out.avi";
    // Brings a writer to the point where it expects a frame format, with a compressed stream if
    // options are given. A failed ASSERT returns from this lambda only; the test itself goes on.
    const auto startWith = [&](MovieWriter& writer, std::optional<CompressionOptions> options) {
        ASSERT_TRUE(writer.openFile(file));
        // 25 frames per second, two frames expected, 6 x 5 pixels, no suggested buffer size and
        // the codec's default quality.
        ASSERT_TRUE(writer.createVideoStream({25, 1, 2, 6, 5, 0, -1}));
        if (options) {
            ASSERT_TRUE(writer.makeCompressedStream(*options));
        }
    };
    {
        // 16-bit frames are not taken.
        MovieWriter writer;
        startWith(writer, CompressionOptions{});
        const MovieResult refused = writer.setFrameFormat(sixteenBitHeader(6, 5));
        EXPECT_EQ(refused.kind(), MovieResultKind::FormatRefused) << refused.text();
        EXPECT_EQ(refused.text().rfind(file.string() + ": ", 0), 0u) << refused.text();
        // After the refused format the stream has none, so even the first frame is refused. This
        // writer is then dropped without close(), and the next one uses the same path.
        EXPECT_EQ(writer.writeFrame(0, rowsOf(noiseFrame(6, 5, 0)), true).kind(), MovieResultKind::WriteFailed);
    }
    {
        MovieWriter writer;
        startWith(writer, std::nullopt);
        CompressionOptions unknown;
        unknown.codec = FourCharacterCode(std::string_view("ZZZZ"));
        // A refused codec leaves the stream uncompressed and open, which the later steps rely on.
        EXPECT_EQ(writer.makeCompressedStream(unknown).kind(), MovieResultKind::NoCompressor);
        CompressionOptions outOfRange;
        // One past the top of the range, the nearest value that must be refused.
        outOfRange.quality = CompressionOptions::kBestQuality + 1;
        EXPECT_EQ(writer.makeCompressedStream(outOfRange).kind(), MovieResultKind::Unsupported);
        BitmapInfoHeader sixteen = BitmapInfoHeader::trueColour(6, 5);
        sixteen.bitCount = 16;
        Bytes format(BitmapInfoHeader::kSize);
        sixteen.write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(format.data(), BitmapInfoHeader::kSize));
        EXPECT_EQ(writer.setFrameFormat(format).kind(), MovieResultKind::FormatRefused);
        // 20 bytes are less than a bitmap header, so the size has to be checked before the fields
        // are read.
        EXPECT_EQ(writer.setFrameFormat(std::span<const std::uint8_t>(format).first(20)).kind(), MovieResultKind::FormatRefused);
        // An 8-bit format without its table.
        BitmapInfoHeader palette = BitmapInfoHeader::trueColour(6, 5);
        // An 8-bit format needs its colour table after the header, and `format` holds the header
        // alone.
        palette.bitCount = BitmapInfoHeader::kPaletteBits;
        palette.write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(format.data(), BitmapInfoHeader::kSize));
        EXPECT_EQ(writer.setFrameFormat(format).kind(), MovieResultKind::FormatRefused);

        const Bytes frame = noiseFrame(6, 5, 0);
        ASSERT_TRUE(writer.setFrameFormat(headerOf(frame)));
        EXPECT_TRUE(writer.setFrameFormat(headerOf(frame))); // the same again
        // Once set, the format is fixed: repeating it is fine, another size is not.
        EXPECT_EQ(writer.setFrameFormat(headerOf(noiseFrame(4, 4, 0))).kind(), MovieResultKind::FormatRefused);
        // Frames are written in order from 0, so index 1 is refused while nothing is written yet.
        EXPECT_EQ(writer.writeFrame(1, rowsOf(frame), true).kind(), MovieResultKind::WriteFailed);
        // Ten bytes do not fill even one row of six 24-bit pixels.
        EXPECT_EQ(writer.writeFrame(0, rowsOf(frame).first(10), true).kind(), MovieResultKind::WriteFailed);
        EXPECT_TRUE(writer.writeFrame(0, rowsOf(frame), true));
        // The two refused frames are not counted.
        EXPECT_EQ(writer.framesWritten(), 1);
        EXPECT_TRUE(writer.close());
    }
    MovieReader reader;
    EXPECT_TRUE(reader.open(file, MovieAccess::Read));
    // The stream was announced with two frames; the stored length follows the one actually
    // written.
    EXPECT_EQ(reader.fileInfo().length, 1);
}

// Walks one writer through calls made too early, with bad values or twice, and checks after which
// of them it can be used again.
TEST(MovieWriteErrors, StreamsNeedAFolderARateAndTheirOrder)
{
    TempDir dir;
    MovieWriter writer;
    // No file has been named yet, so there is nothing to create the stream in.
    EXPECT_EQ(writer.createVideoStream({25, 1, 1, 4, 4, 0, -1}).kind(), MovieResultKind::Unsupported);
    // Naming a file succeeds even though its folder is missing; the disk is first touched when the
    // stream is created, and that is where the failure shows.
    ASSERT_TRUE(writer.openFile(dir / "no-folder" / "out.avi"));
    EXPECT_EQ(writer.createVideoStream({25, 1, 1, 4, 4, 0, -1}).kind(), MovieResultKind::FileOpen);
    // The failed creation closes the writer, so the next openFile() is accepted.
    EXPECT_FALSE(writer.isOpen());

    ASSERT_TRUE(writer.openFile(dir / "out.avi"));
    // A rate of zero would give frames no duration. Unlike the missing folder, this refusal keeps
    // the file open, and a valid header is accepted right after it.
    const MovieResult noRate = writer.createVideoStream({0, 1, 1, 4, 4, 0, -1});
    EXPECT_EQ(noRate.kind(), MovieResultKind::Unsupported) << noRate.text();
    ASSERT_TRUE(writer.createVideoStream({1, 1, 1, 4, 4, 0, -1}));
    // With a stream under way the writer does not switch to another file.
    EXPECT_EQ(writer.openFile(dir / "other.avi").kind(), MovieResultKind::Unsupported);
    EXPECT_TRUE(writer.close()); // no format: nothing put in place
    EXPECT_FALSE(std::filesystem::exists(dir / "out.avi"));
    // The folder has to be empty altogether, which also rules out a leftover under another name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The destination must keep its old content until a movie is finished, so the writer is abandoned
// first and an entire movie is written to the same path afterwards.
TEST(MovieWriteErrors, AFailedWriteLeavesTheFileThatWasThere)
{
    TempDir dir;
    const std::filesystem::path file = dir / "keep.avi";
    TempDir::writeFile(file, "an earlier movie");
    {
        MovieWriter writer;
        ASSERT_TRUE(writer.openFile(file));
        ASSERT_TRUE(writer.createVideoStream({25, 1, 1, 6, 5, 0, -1}));
        ASSERT_TRUE(writer.makeCompressedStream({}));
        EXPECT_FALSE(writer.setFrameFormat(sixteenBitHeader(6, 5)));
        // Abandoned without close: the destructor closes.
    }
    EXPECT_EQ(TempDir::readFile(file), "an earlier movie");
    // One entry in the folder: the old file, with nothing of the writer's beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

    // A finished one takes its place.
    ASSERT_EQ(writeMovie(file, {noiseFrame(4, 4, 0)}, {}), "");
    MovieReader reader;
    EXPECT_TRUE(reader.open(file, MovieAccess::Read));
}

// A movie given up after some frames leaves no file of its own behind and
// whatever the destination held.
TEST(MovieWriteErrors, ADiscardedMovieLeavesTheFolderAsItWas)
{
    // `before` is what the destination holds at the start; both a new path and an existing file
    // have to come out unchanged.
    const struct {
        const char* name;
        const char* before; // nullptr: no file there
    } cases[] = {{"new.avi", nullptr}, {"keep.avi", "an earlier movie"}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::filesystem::path file = dir / c.name;
        if (c.before)
            TempDir::writeFile(file, c.before);
        MovieWriter writer;
        ASSERT_TRUE(writer.openFile(file));
        ASSERT_TRUE(writer.createVideoStream({25, 1, 3, 4, 4, 0, -1}));
        const Bytes frame = noiseFrame(4, 4, 0);
        ASSERT_TRUE(writer.setFrameFormat(headerOf(frame)));
        // A frame is really written before the movie is given up, so there is output to throw
        // away.
        ASSERT_TRUE(writer.writeFrame(0, rowsOf(frame), true));
        writer.discard();
        EXPECT_FALSE(writer.isOpen()) << c.name;
        EXPECT_TRUE(writer.close()) << c.name; // nothing left to put in place
        if (c.before) {
            EXPECT_EQ(TempDir::readFile(file), c.before) << c.name;
        }
        // Counts what is left in the folder: the earlier file if there was one, otherwise nothing.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  c.before ? 1 : 0)
            << c.name;
    }
}

TEST(MoviePermissions, AReadOnlyMovieDoesNotOpenForReadingAndWriting)
{
    int status = 0;
    const ChildOutcome outcome = runUnprivileged(
        [](const std::filesystem::path& folder) {
            const std::filesystem::path file = folder / "locked.avi";
            CHILD_CHECK(writeMovie(file, {noiseFrame(4, 4, 0)}, {}).empty());
            ::chmod(file.c_str(), 0444);
            MovieReader reader;
            // Reading and writing must be refused at open, not later at the first change. The same
            // reader then opens the file for reading, so the refusal leaves it usable.
            const MovieResult refused = reader.open(file, MovieAccess::ReadWrite);
            CHILD_CHECK(refused.kind() == MovieResultKind::FileOpen);
            CHILD_CHECK(refused.text().rfind(file.string() + ": ", 0) == 0);
            CHILD_CHECK(reader.open(file, MovieAccess::Read).ok());
            ::chmod(file.c_str(), 0644);
        },
        status);
    // Where the mode bits do not bind this process the refusal cannot be provoked, so the test is
    // skipped and not failed.
    if (outcome == ChildOutcome::Skipped)
        GTEST_SKIP() << "this process writes read-only files anyway";
    EXPECT_EQ(status, 0);
}

TEST(MoviePermissions, AReadOnlyDestinationAnswersReadOnlyWhenTheStreamIsMade)
{
    int status = 0;
    const ChildOutcome outcome = runUnprivileged(
        [](const std::filesystem::path& folder) {
            const VideoStreamHeader header{25, 1, 1, 4, 4, 0, -1};
            // A read-only file in a writable folder.
            const std::filesystem::path file = folder / "locked.avi";
            TempDir::writeFile(file, "kept");
            ::chmod(file.c_str(), 0444);
            {
                MovieWriter writer;
                // openFile() accepts the locked file; the refusal is expected from
                // createVideoStream(), with a kind that sets it apart from a file that cannot be
                // opened.
                CHILD_CHECK(writer.openFile(file).ok());
                const MovieResult refused = writer.createVideoStream(header);
                CHILD_CHECK(refused.kind() == MovieResultKind::ReadOnly);
                CHILD_CHECK(refused.text().rfind(file.string() + ": ", 0) == 0);
            }
            // The folder is writable, so the file could be replaced by a rename despite its mode;
            // the content shows that this did not happen.
            CHILD_CHECK(TempDir::readFile(file) == "kept");
            // A new file in a read-only folder.
            const std::filesystem::path shut = folder / "shut";
            // Here the folder's own mode forbids new entries. Both modes are given back at the
            // end, so that the folder can be cleared away.
            std::filesystem::create_directory(shut);
            ::chmod(shut.c_str(), 0555);
            {
                MovieWriter writer;
                CHILD_CHECK(writer.openFile(shut / "new.avi").ok());
                CHILD_CHECK(writer.createVideoStream(header).kind() == MovieResultKind::ReadOnly);
            }
            CHILD_CHECK(std::filesystem::is_empty(shut));
            ::chmod(shut.c_str(), 0755);
            ::chmod(file.c_str(), 0644);
        },
        status);
    if (outcome == ChildOutcome::Skipped)
        GTEST_SKIP() << "this process writes read-only files anyway";
    EXPECT_EQ(status, 0);
}
