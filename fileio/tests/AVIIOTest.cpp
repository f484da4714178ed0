/*
 * Writes short marked movies to a temporary folder and checks how AVIIO imports and plays them. A
 * movie's blue level tells which frame is on show, so frameOfLevel can turn a pixel of the picture
 * back into a frame number. importMotion opens the movie and fills the import options;
 * getVideoFrame then goes from a buffer frame, by way of the rates and the frame offset, to a
 * movie frame. A failed import shows its message, raises AVIException and leaves the reader
 * closed. DialogAnswers collects those messages, and one raised on another thread reaches it only
 * when the GUI thread processes its events.
 */
#include "fileio/AVIException.h"
#include "fileio/AVIIO.h"
#include "fileio/tests/MovieFormatTestSupport.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/video/BitmapInfoHeader.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using moviefiletest::DialogAnswers;
using moviefiletest::frameOfLevel;
using moviefiletest::writeMarkedMovie;
using platform::video::BitmapInfoHeader;

// The blue level at the middle of a reader's output picture.
int middleLevel(const std::uint8_t* bits, int width, int height)
{
    // Bitmap rows are padded to a multiple of four bytes, so the row start comes from rowBytes and
    // not from width * 3. Blue is the first of a pixel's three bytes and needs no further offset.
    const std::size_t rowBytes = BitmapInfoHeader::rowBytes(width, BitmapInfoHeader::kTrueColourBits);
    return bits[static_cast<std::size_t>(height / 2) * rowBytes + static_cast<std::size_t>(width / 2) * 3];
}

struct FrameMappingCase {
    const char* name;
    int movieFrames;
    std::uint32_t movieRate;
    float bufferRate;
    int frameOffset; // set after the import, as the import dialog does
    int bufferFrame;
    int shownFrame; // -1: nothing drawn, the picture stays black
};

class AVIFrameMapping : public ::testing::TestWithParam<FrameMappingCase> {};

TEST_P(AVIFrameMapping, TheBufferFrameShowsItsMovieFrame)
{
    const FrameMappingCase c = GetParam();
    TempDir dir;
    ASSERT_EQ(writeMarkedMovie(dir / "marked.avi", c.movieFrames, c.movieRate), "");
    // io is given the address of this buffer's cursor below, so the buffer is declared first and
    // outlives it.
    FrameBuffer buffer;
    buffer.setFrameRate(c.bufferRate);
    AVIIO io;
    io.setImportRequest(io.getImportRequest().withCursor(&buffer.getRecordIterator()));
    io.importMotion((dir / "marked.avi").string(), io.getImportRequest());
    // The options come back by reference, so the offset takes effect at the next getVideoFrame
    // without another import.
    io.getImportOptions().frameOffset = c.frameOffset;

    const std::uint8_t* picture = io.getVideoFrame(c.bufferFrame);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(frameOfLevel(middleLevel(picture, 256, 256)), c.shownFrame);
    if (c.shownFrame >= 0) {
        // The division is done first, on whole numbers: at 25 frames a second a frame lasts 40 ms,
        // so movie frame 3 is at 120.
        EXPECT_EQ(io.getVideoFrameTime(), static_cast<int>(1000 / c.movieRate) * c.shownFrame);
    }
    // One picture for the life of the movie.
    EXPECT_EQ(io.getVideoFrame(c.bufferFrame + 1), picture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AVIFrameMapping,
    ::testing::Values(FrameMappingCase{"FreshMovieStartsAtItsSecondFrame", 5, 25, 25.0f, 0, 0, 1},
                      FrameMappingCase{"SameRates", 5, 25, 25.0f, 0, 3, 3},
                      FrameMappingCase{"QuarterRateFirstOfFour", 6, 25, 100.0f, 0, 8, 2},
                      FrameMappingCase{"QuarterRateLastOfFour", 6, 25, 100.0f, 0, 11, 2},
                      FrameMappingCase{"QuarterRateNextFrame", 6, 25, 100.0f, 0, 12, 3},
                      FrameMappingCase{"DoubleRateSkipsFrames", 9, 50, 25.0f, 0, 3, 6},
                      FrameMappingCase{"FrameOffset", 6, 25, 25.0f, 2, 5, 3},
                      FrameMappingCase{"FrameOffsetBeforeTheStart", 6, 25, 25.0f, 2, 0, 1},
                      FrameMappingCase{"PastTheEndShowsTheLast", 5, 25, 25.0f, 0, 100, 4},
                      FrameMappingCase{"OneFrameMovieDrawsNothing", 1, 25, 25.0f, 0, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AVIIOTest, ImportSetsTheOptionsFromTheMovieAndTheOutputSize)
{
    TempDir dir;
    ASSERT_EQ(writeMarkedMovie(dir / "m.avi", 8, 20, 40, 30), "");
    AVIIO io;
    // The output size is set before the import, because the reader's output header is expected to
    // have it once the movie is open. The source size stays that of the file, 40 by 30.
    io.setVideoWidth(64);
    io.setVideoHeight(48);
    io.importMotion((dir / "m.avi").string(), io.getImportRequest());
    // The option range counts from 1 and includes its end, so eight frames give 1 to 8, while
    // getVideoFrame counts from 0.
    EXPECT_EQ(io.getImportOptions().startFrame, 1);
    EXPECT_EQ(io.getImportOptions().endFrame, 8);
    EXPECT_FLOAT_EQ(io.getImportOptions().frameRate, 20.0f);
    EXPECT_EQ(io.getImportOptions().frameOffset, 0);
    EXPECT_EQ(io.getReader().getSourceWidth(), 40);
    EXPECT_EQ(io.getReader().getSourceHeight(), 30);
    EXPECT_EQ(io.getReader().getOutputHeader().width, 64);
    EXPECT_EQ(io.getReader().getOutputHeader().height, 48);
    // No cursor was given here, and buffer frame 2 shows movie frame 2. At 20 frames a second that
    // is 2 * 50 = 100 ms.
    const std::uint8_t* picture = io.getVideoFrame(2);
    EXPECT_EQ(frameOfLevel(middleLevel(picture, 64, 48)), 2);
    EXPECT_EQ(io.getVideoFrameTime(), 100);
}

TEST(AVIIOTest, AnAVIObjectStoresNothingAndItsCopyOpensNothing)
{
    TempDir dir;
    ASSERT_EQ(writeMarkedMovie(dir / "m.avi", 3, 25), "");
    AVIIO io;
    io.importMotion((dir / "m.avi").string(), io.getImportRequest());
    // Shows that the source has a movie open, so the null picture of the copy below comes from the
    // copying and not from a failed import.
    ASSERT_NE(io.getVideoFrame(1), nullptr);
    AdvXMLParser::Document document("Formats");
    io.saveToXML(document.getRootElement());
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(document.getRootElement().getElement(AVIIO::kFormatKey)));
    AVIIO copy(io);
    EXPECT_EQ(copy.getVideoFrame(1), nullptr);
    EXPECT_EQ(copy.getReader().getFrameCount(), 0);
    EXPECT_EQ(io.getContentKind(), FileIOInterface::kOtherContent);
}

TEST(AVIIOTest, TheRegistrationPutsItUnderAVIOnce)
{
    // Another test of this program may have registered it already.
    if (ClassFactory<FileIOInterface>::getInstance().findCreator(AVIIO::kFormatKey) == nullptr)
        AVIIO::registerInFactory();
    std::unique_ptr<FileIOInterface> made = ClassFactory<FileIOInterface>::getInstance().create("AVI", nullptr, true);
    const auto* io = dynamic_cast<AVIIO*>(made.get());
    ASSERT_NE(io, nullptr);
    // A second registration under the same key raises, which is why the one above is made only
    // when no creator is found.
    EXPECT_THROW(AVIIO::registerInFactory(), DuplicateNameException);
    // Its dialogs offer the frame offset and the events, nothing of a
    // figure's transform or motion transfer.
    const FileDialogOffers offers = io->getDialogOffers();
    EXPECT_TRUE(offers.importFrameOffset);
    EXPECT_TRUE(offers.animationEvent);
    EXPECT_TRUE(offers.simulationEvents);
    for (const bool other : {offers.exportUpAxis, offers.exportUnits, offers.exportScale, offers.editExportFrameRate,
                             offers.exportFrameRateList, io->canExportMotionTransfer(), offers.importUpAxis,
                             offers.importLengthUnits, offers.importAngleUnits, offers.importScale,
                             offers.importMotionTransfer, io->canEditImportFrameRate(), offers.selectTake})
        EXPECT_FALSE(other);
}

struct MovieReaderErrorCase {
    const char* name;
    // Makes the file and returns its path. It is a function because the temporary folder exists
    // only once the test body runs.
    std::function<std::filesystem::path(const TempDir&)> make;
    const char* message;
};

class AVIReaderErrors : public ::testing::TestWithParam<MovieReaderErrorCase> {};

TEST_P(AVIReaderErrors, TheMessageIsShownThenRaisedWithTheReaderClosed)
{
    const MovieReaderErrorCase c = GetParam();
    DialogAnswers answers;
    TempDir dir;
    ASSERT_EQ(writeMarkedMovie(dir / "good.avi", 3, 25), "");
    const std::filesystem::path bad = c.make(dir);
    AVIIO io;
    // A good movie is opened first, so the closed reader at the end shows that a failed import
    // also drops the movie that was open before it.
    io.importMotion((dir / "good.avi").string(), io.getImportRequest());
    EXPECT_EQ(testsupport::messageOf<AVIException>([&] { io.importMotion(bad.string(), io.getImportRequest()); }),
              c.message);
    // Comparing the whole list also checks that the message was shown exactly once.
    EXPECT_EQ(answers.messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(io.getVideoFrame(0), nullptr);
    EXPECT_EQ(io.getReader().getFrameCount(), 0);
}

// A missing file and a file of plain text both fail while the stream is opened and share one
// message. A movie without frames gets past that step and is refused as a bad format.
INSTANTIATE_TEST_SUITE_P(
    Cases, AVIReaderErrors,
    ::testing::Values(MovieReaderErrorCase{"MissingFile", [](const TempDir& d) { return d / "none.avi"; },
                                      AVIException::kStreamOpenFailed},
                      MovieReaderErrorCase{"NotAnAVIFile",
                                      [](const TempDir& d) {
                                          TempDir::writeFile(d / "text.avi", "just some words, not a movie");
                                          return d / "text.avi";
                                      },
                                      AVIException::kStreamOpenFailed},
                      MovieReaderErrorCase{"NoFrames",
                                      [](const TempDir& d) {
                                          TempDir::writeFile(d / "none.avi", moviefiletest::emptyMovie());
                                          return d / "none.avi";
                                      },
                                      AVIException::kBadFormat}),
    [](const auto& info) { return std::string(info.param.name); });

class AVIIOThreadTest : public UiTest {};

// The video plane opens movies on the renderer's thread under its lock:
// the message box is queued to the GUI thread and the call does not wait.
TEST_F(AVIIOThreadTest, AMessageFromAnotherThreadIsQueuedAndTheCallReturns)
{
    DialogAnswers answers;
    TempDir dir;
    std::string raised;
    std::atomic<bool> returned{false};
    std::thread renderer([&] {
        AVIIO io;
        // messageOf catches the exception inside the thread; one that left the thread function
        // would end the whole program.
        raised = testsupport::messageOf<AVIException>(
            [&] { io.importMotion((dir / "none.avi").string(), io.getImportRequest()); });
        returned = true;
    });
    // The join comes before any event is processed. If importMotion waited for the GUI thread to
    // show the box, this line would never return.
    renderer.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(raised, AVIException::kStreamOpenFailed);
    // The message is still queued at this point; processEvents below delivers it.
    EXPECT_TRUE(answers.messages().empty());
    app().processEvents();
    EXPECT_EQ(answers.messages(), std::vector<std::string>{AVIException::kStreamOpenFailed});
}

} // namespace
