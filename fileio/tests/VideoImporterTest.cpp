/*
 * Tests that VideoImporter opens a marked AVI movie, hands out its decoded frames and splits it
 * into numbered bitmap files, and checks what it does when a step fails. Each test makes a file in
 * its own TempDir, names it with setFileName and calls open before it asks for frames or splits.
 * The expected picture of frame i is built as flatFrame(16, 12, levelOfFrame(i)), so a frame in
 * the wrong place shows as a wrong level. A failed open arrives as an AVIException, while a frame
 * that cannot be written arrives as a dialog message that DialogAnswers collects.
 */
#include "fileio/AVIException.h"
#include "fileio/VideoImporter.h"
#include "fileio/tests/MovieFormatTestSupport.h"

#include "render/materials/DIB.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using moviefiletest::DialogAnswers;
using moviefiletest::flatFrame;
using moviefiletest::levelOfFrame;
using moviefiletest::writeMarkedMovie;
using movietest::Bytes;

// The block of a BMP file as DIB reads it, freed when it goes.
Bytes loadedBitmap(const std::filesystem::path& path)
{
    // The block is released through DIB::freeImage rather than delete, also when copying it into
    // the result throws.
    std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)> image(DIB::loadBMP(path.string(), true), &DIB::freeImage);
    const DIB::InfoHeader header = DIB::InfoHeader::read(image.get());
    // The pointer carries no length, so the size comes from the header. With 24 bits a pixel, for
    // example, a picture 16 wide and 12 high has rows of 48 bytes, so 576 bytes follow the info
    // header.
    const std::size_t size = DIB::kInfoHeaderSize
                             + static_cast<std::size_t>(DIB::rowSize(header.bitCount, header.width)) * static_cast<std::size_t>(header.height);
    return Bytes(image.get(), image.get() + size);
}

// One way of ending the folder's name; the files written must be the same for each.
struct MovieSplitCase {
    const char* name;
    const char* separator; // after the folder's name
};

class VideoImporterSplit : public ::testing::TestWithParam<MovieSplitCase> {};

TEST_P(VideoImporterSplit, EveryFrameBecomesANumberedBitmapInTheFolder)
{
    const MovieSplitCase c = GetParam();
    TempDir dir;
    ASSERT_EQ(writeMarkedMovie(dir / "three.avi", 3, 25), "");
    std::filesystem::create_directory(dir / "frames");
    VideoImporter importer;
    importer.setFileName((dir / "three.avi").string());
    EXPECT_EQ(importer.open(), 0);
    EXPECT_EQ(importer.getWidth(), 16);
    EXPECT_EQ(importer.getHeight(), 12);
    EXPECT_EQ(importer.getFrameCount(), 3);
    importer.split((dir / "frames").string() + c.separator);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "frames"))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    // Comparing the whole list also catches an extra file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0000.bmp", "0001.bmp", "0002.bmp"}));
    // The index picks both the file and the expected level, so frames saved under each other's
    // numbers fail here although the list of names is right.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loadedBitmap(dir / "frames" / names[static_cast<std::size_t>(i)]), flatFrame(16, 12, levelOfFrame(i)))
            << names[static_cast<std::size_t>(i)];
}

// The name field labels each instance, because a separator such as a slash is not allowed in a
// test name.
INSTANTIATE_TEST_SUITE_P(Folders, VideoImporterSplit,
                         ::testing::Values(MovieSplitCase{"WithoutSeparator", ""}, MovieSplitCase{"WithSlash", "/"},
                                           MovieSplitCase{"WithBackslash", "\\"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frame 0 is written, frame 1 fails and frame 2 is not tried. There is one message for the whole
// split, and the bitmap already written stays.
TEST(VideoImporterTest, AFileThatCannotBeWrittenIsShownAndEndsTheSplit)
{
    DialogAnswers answers;
    TempDir dir;
    ASSERT_EQ(writeMarkedMovie(dir / "three.avi", 3, 25), "");
    // A directory of that name stops the write whatever rights the user has, which file
    // permissions would not do for root. The call also makes the frames folder itself.
    std::filesystem::create_directories(dir / "frames" / "0001.bmp"); // a folder where a frame goes
    VideoImporter importer;
    importer.setFileName((dir / "three.avi").string());
    importer.open();
    importer.split((dir / "frames").string());
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_NE(answers.messages()[0].find("0001.bmp"), std::string::npos) << answers.messages()[0];
    // Searching backwards from position 0 can only match at the very start, so this checks a
    // prefix. The reason after the colon is left open.
    EXPECT_EQ(0u, answers.messages()[0].rfind("Cannot write " + (dir / "frames" / "0001.bmp").string() + ": ", 0))
        << answers.messages()[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "frames" / "0000.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "frames" / "0002.bmp"));
}

TEST(VideoImporterTest, GetFrameGivesTheDecodedBitmap)
{
    TempDir dir;
    ASSERT_EQ(writeMarkedMovie(dir / "three.avi", 3, 25), "");
    VideoImporter importer;
    importer.setFileName((dir / "three.avi").string());
    importer.open();
    // Frames count from 0, so 2 is the last of the three and 3, asked for below, is the first one
    // past the end.
    const std::uint8_t* frame = importer.getFrame(2);
    ASSERT_NE(frame, nullptr);
    const Bytes expected = flatFrame(16, 12, levelOfFrame(2));
    // The frame is a block of header and pixels without a length, so as many bytes are compared as
    // the expected block holds.
    EXPECT_EQ(Bytes(frame, frame + expected.size()), expected);
    EXPECT_EQ(importer.getFrame(3), nullptr);
}

// A file that must fail to open, with the message it must give. The path comes from a function
// because the cases are built before the test has its folder; the function writes the file where
// one is needed.
struct MovieOpenErrorCase {
    const char* name;
    std::function<std::filesystem::path(const TempDir&)> make;
    const char* message;
};

class VideoImporterOpenErrors : public ::testing::TestWithParam<MovieOpenErrorCase> {};

// After a failed open the importer must answer as if it held no movie: no frames, no width and a
// null frame, rather than values left from the attempt.
TEST_P(VideoImporterOpenErrors, TheTablesMessageWithEverythingClosed)
{
    const MovieOpenErrorCase c = GetParam();
    TempDir dir;
    VideoImporter importer;
    importer.setFileName(c.make(dir).string());
    EXPECT_EQ(testsupport::messageOf<AVIException>([&] { importer.open(); }), c.message);
    EXPECT_EQ(importer.getFrameCount(), 0);
    EXPECT_EQ(importer.getWidth(), 0);
    EXPECT_EQ(importer.getFrame(0), nullptr);
}

// Only the missing file counts as a disc error. A text file and a movie without frames both give
// the bad format message.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoImporterOpenErrors,
    ::testing::Values(MovieOpenErrorCase{"MissingFile", [](const TempDir& d) { return d / "none.avi"; },
                                    AVIException::kOpenDiscError},
                      MovieOpenErrorCase{"NotAnAVIFile",
                                    [](const TempDir& d) {
                                        TempDir::writeFile(d / "text.avi", "just some words, not a movie");
                                        return d / "text.avi";
                                    },
                                    AVIException::kBadFormat},
                      MovieOpenErrorCase{"NoFrames",
                                    [](const TempDir& d) {
                                        TempDir::writeFile(d / "none.avi", moviefiletest::emptyMovie());
                                        return d / "none.avi";
                                    },
                                    AVIException::kBadFormat}),
    [](const auto& info) { return std::string(info.param.name); });

// The splitter asks for read-write access, so a movie the user may only read
// does not open.
TEST(VideoImporterTest, AReadOnlyMovieDoesNotOpenForSplitting)
{
    // The body runs in a child process, whose failed expectations would not reach this one, so it
    // reports by exit code: 10 when the movie could not be written, 11 when opening gave another
    // result than the disc error.
    int status = 0;
    const movietest::ChildOutcome outcome = movietest::runUnprivileged(
        [](const std::filesystem::path& folder) {
            const std::filesystem::path movie = folder / "locked.avi";
            if (!writeMarkedMovie(movie, 2, 25).empty())
                ::testsupport::endChildProcess(10);
            // This replaces all the permissions, so the owner can still read the file, and it is
            // the request to write that fails.
            std::filesystem::permissions(movie, std::filesystem::perms::owner_read);
            VideoImporter importer;
            importer.setFileName(movie.string());
            if (testsupport::messageOf<AVIException>([&] { importer.open(); }) != AVIException::kOpenDiscError)
                ::testsupport::endChildProcess(11);
        },
        status);
    if (outcome == movietest::ChildOutcome::Skipped)
        GTEST_SKIP() << "file permissions do not stop this process";
    EXPECT_EQ(outcome, movietest::ChildOutcome::Passed) << "child status " << status;
}

} // namespace
