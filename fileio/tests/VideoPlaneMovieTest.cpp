/*
 * Tests how a video plane plays an AVI movie in step with the scene. The plane opens a file name
 * through the format that AVIIO registers in the class factory, then chooses the movie frame from
 * the scene frame being viewed. The fixture supplies that frame through FrameBufferPositions,
 * which points at its iterator. A test moves the iterator with goToFrame and reads the mark back
 * from the middle of the plane's picture to learn which movie frame is shown.
 */
#include "fileio/AVIException.h"
#include "fileio/AVIIO.h"
#include "fileio/tests/MovieFormatTestSupport.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tests/support/TempDir.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/VideoPicture.h"
#include "tools/cameras/VideoPlaneData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using moviefiletest::DialogAnswers;
using moviefiletest::frameOfLevel;
using moviefiletest::writeMarkedMovie;

constexpr int kPlaneMovieFrames = 6;
// At this rate a frame lasts 100 milliseconds, so scene frame 3 stands at 300.
constexpr std::uint32_t kPlaneMovieRate = 10;

// The movie frame whose mark the middle of the plane's picture carries.
int shownMovieFrame(const QXData::VideoPlaneData& plane)
{
    // A plane without a picture gives -2, which no test expects, so the comparison fails instead
    // of reading through null.
    const std::uint8_t* picture = plane.getFramePixels();
    if (picture == nullptr)
        return -2;
    // The byte offset skips half of the rows and then half of a row's pixels. The first byte of
    // that pixel is taken as the level.
    const std::size_t middle = VideoPicture::kRowBytes * (VideoPicture::kHeight / 2)
                               + VideoPicture::kBytesPerPixel * (VideoPicture::kWidth / 2);
    return frameOfLevel(picture[middle]);
}

// The video plane over the movie format of this library, registered as a
// program registers it, with a scene whose viewed frame the test moves and
// a marked movie of kPlaneMovieFrames frames at the scene's rate.
class VideoPlaneMovieTest : public ::testing::Test {
protected:
    VideoPlaneMovieTest()
    {
        // The format test of this library registers it itself when it runs
        // first.
        if (ClassFactory<FileIOInterface>::getInstance().findCreator(AVIIO::kFormatKey) == nullptr)
            AVIIO::registerInFactory();
        // Scene and movie run at the same rate, so with no offset scene frame 3 shows movie frame
        // 3.
        buffer.setFrameRate(static_cast<float>(kPlaneMovieRate));
        for (int frame = 0; frame < kSceneFrames; ++frame)
            buffer.getRecordIterator().recordNextFrame();
        FrameBufferPositions::setViewed(&viewed);
        movie = (dir / "walk.avi").string();
        // A fatal assertion returns from its function and cannot be used in a constructor, so this
        // one only records the failure.
        EXPECT_EQ("", writeMarkedMovie(movie, kPlaneMovieFrames, kPlaneMovieRate));
    }
    // The shared pointer is cleared here, while the iterator still exists; left set, it would
    // point into a destroyed fixture.
    ~VideoPlaneMovieTest() override { FrameBufferPositions::setViewed(nullptr); }

    static constexpr int kSceneFrames = 8;

    DialogAnswers answers;
    TempDir dir;
    FrameBuffer buffer;
    // Declared after the buffer it points to, so it is built later and destroyed earlier.
    FrameBufferIterator viewed{&buffer};
    std::string movie;
};

TEST_F(VideoPlaneMovieTest, AnAviNameOpensThroughTheFormatTakesItsTimingAndTheSameNameDoesNotReopen)
{
    QXData::VideoPlaneData plane;
    plane.setFileName(movie);
    ASSERT_TRUE(plane.hasMovie());
    EXPECT_EQ(1, plane.getStartFrame());
    EXPECT_EQ(kPlaneMovieFrames, plane.getEndFrame());
    EXPECT_EQ(0, plane.getFrameOffset());
    EXPECT_FLOAT_EQ(static_cast<float>(kPlaneMovieRate), plane.getFrameRate());
    viewed.goToFrame(3);
    EXPECT_EQ(3, shownMovieFrame(plane));
    EXPECT_EQ(300, plane.getTimeMilliseconds());

    // Opening again would fail now.
    std::filesystem::remove(movie);
    plane.setFileName(movie);
    EXPECT_TRUE(plane.hasMovie());
    // Frame 4 was not shown before, so a picture left over from frame 3 would not pass.
    viewed.goToFrame(4);
    EXPECT_EQ(4, shownMovieFrame(plane));
    EXPECT_TRUE(answers.messages().empty());
}

// The first name has an ending no reader takes, the second has a reader but no movie inside. Both
// leave one line on standard error, and only the second also shows a dialog.
TEST_F(VideoPlaneMovieTest, NoReaderForTheNameOrAMovieThatCannotBeOpenedLeavesOneLineAndTheCheckerboard)
{
    TempDir::writeFile(dir / "notes.avi", "just some words, not a movie");
    struct Case {
        std::string name;
        std::vector<std::string> shown;
    };
    for (const Case& c : {Case{(dir / "walk.movie").string(), {}},
                          Case{(dir / "notes.avi").string(), {AVIException::kStreamOpenFailed}}}) {
        SCOPED_TRACE(c.name);
        // The answers collect messages over the whole loop, so only those after this count belong
        // to the current case.
        const std::size_t shownBefore = answers.messages().size();
        QXData::VideoPlaneData plane;
        // A value other than the 1 that a movie sets shows that a failed open leaves the timing
        // alone.
        plane.setStartFrame(2);
        testing::internal::CaptureStderr();
        plane.setFileName(c.name);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
        EXPECT_FALSE(plane.hasMovie());
        EXPECT_EQ(2, plane.getStartFrame());
        EXPECT_EQ(Camera::getPlaceholderPicture(), plane.getFramePixels());
        const std::vector<std::string> shown = answers.messages();
        EXPECT_EQ(c.shown, std::vector<std::string>(shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end()));
    }
}

TEST_F(VideoPlaneMovieTest, OffAndOnReopensWithThePlanesTimingAndRateZeroShowsTheStartFrame)
{
    QXData::CameraData camera;
    QXData::VideoPlaneData& plane = camera.getVideoPlane();
    plane.setFileName(movie);
    camera.setIsVideoPlaneEnabled(true);
    // These are set after the movie opened with start frame 1 and rate 10, so a reopening that
    // took the movie's timing again would be noticed.
    plane.setStartFrame(2);
    plane.setFrameRate(0.0f);

    camera.setIsVideoPlaneEnabled(false);
    EXPECT_FALSE(plane.hasMovie());
    camera.setIsVideoPlaneEnabled(true);
    ASSERT_TRUE(plane.hasMovie());
    EXPECT_EQ(2, plane.getStartFrame());
    EXPECT_FLOAT_EQ(0.0f, plane.getFrameRate());
    for (int frame = 0; frame < kSceneFrames; ++frame) {
        viewed.goToFrame(frame);
        EXPECT_EQ(2, shownMovieFrame(plane)) << frame;
    }

    // The plane's own rate and offset against the scene's.
    plane.setFrameRate(static_cast<float>(kPlaneMovieRate) / 2.0f);
    plane.setFrameOffset(-1);
    // At half the scene's rate, scene frame 4 is 0.4 seconds in, or 2 movie frames, and the offset
    // of -1 moves that on to 3. Scene frame 7 gives 3.5 and 1 more, cut to 4. Scene frame 0 gives
    // 1, which is raised to the start frame 2.
    for (const auto& [sceneFrame, movieFrame] : {std::pair{0, 2}, std::pair{4, 3}, std::pair{7, 4}}) {
        viewed.goToFrame(sceneFrame);
        EXPECT_EQ(movieFrame, shownMovieFrame(plane)) << sceneFrame;
    }
}

} // namespace
