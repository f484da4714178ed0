/*
 * Checks how a video plane opens a movie, passes its timing on, hands out pictures, stores itself
 * as XML and offers its values by name. A reader registered in the class factory under AVI stands
 * in for the movie format and records each request in a log reached through a global pointer. The
 * fixture sets that pointer before a test body runs and clears it afterwards, so planes may open a
 * movie or ask for a picture only in between. The element tests do without the fixture because
 * loading a plane from XML opens nothing. The registration test runs in a process of its own and
 * sets up its own log.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tests/support/FileIOWithoutSettings.h"
#include "tests/support/XMLText.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CameraData.h"
#include "tools/ToolRegistration.h"
#include "tools/cameras/VideoPicture.h"
#include "tools/cameras/VideoPlaneData.h"

#include "base/core/xml/InvalidXMLException.h"
#include "tests/support/ThrownMessage.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the test movie reader was asked, across the readers the factory
// makes for one test.
struct MovieReaderLog {
    // Counts attempts, not successes: the reader raises it before it decides whether to fail.
    int opens = 0;
    std::string lastPath;
    // The size the reader had been given by the time it was told to load. A plane that set the
    // size after loading would leave 0 here.
    int width = 0;
    int height = 0;
    // Kept for its address alone, which a test compares with the fake world's position; the log
    // does not own it.
    FrameBufferIterator* cursor = nullptr;
    // Starts at -1 because 0 is a frame a plane really asks for.
    int askedFrame = -1;
    // A copy taken at the moment of a picture request. It does not follow later setter calls, so a
    // test must ask for a picture again before it looks here.
    IOOptions optionsWhenAsked;
};

// The factory makes the readers through a plain function that has no way to receive a log, so they
// find it here. Loading and asking for a frame dereference the pointer without a check, so it must
// be set before either happens.
MovieReaderLog* g_movieReaderLog = nullptr;

// A movie reader that reads no file: opening takes timing like a movie of
// kMovieFrames frames at kMovieRate would give; a path naming "unreadable"
// fails the way a damaged movie does. Each picture is filled with the
// scene frame it was asked for.
class VideoPlaneTestReader : public testsupport::FileIOWithoutSettings {
public:
    static constexpr int kMovieFrames = 9;
    static constexpr float kMovieRate = 24.0f;
    // Deliberately not 1000 / 24, which is about 41.7: a time worked out from the movie's rate
    // would not match the time this reader reports.
    static constexpr int kMillisecondsPerAskedFrame = 40;
    // The line break belongs to the test: the plane has to print this message as a single line,
    // with a space in place of the break.
    static constexpr const char* kFailureText = "Cannot open the movie:\nunreadable";

    // Has the shape the factory calls and ignores its argument. Each call gives a new reader with
    // size 0 and last frame 0, so nothing carries over from one opening to the next.
    static std::unique_ptr<FileIOInterface> create(const FileIOInterface*)
    {
        return std::make_unique<VideoPlaneTestReader>();
    }

    void loadMotionFile(const std::string& path) override
    {
        MovieReaderLog& log = *g_movieReaderLog;
        // Everything is logged before the path is examined, so a failed opening still leaves its
        // count, path and size behind.
        ++log.opens;
        log.lastPath = path;
        log.width = m_width;
        log.height = m_height;
        log.cursor = getImportRequest().cursor;
        if (path.find("unreadable") != std::string::npos)
            throw QXException(kFailureText);
        // The timing goes into the reader's own import options, the same object getVideoFrame
        // copies to the log. On the failing path the throw comes first and the options stay as
        // they were.
        IOOptions& options = getImportOptions();
        options.startFrame = 1;
        options.endFrame = kMovieFrames;
        options.frameRate = kMovieRate;
        options.frameOffset = 0;
    }
    const std::uint8_t* getVideoFrame(int frame) override
    {
        g_movieReaderLog->askedFrame = frame;
        g_movieReaderLog->optionsWhenAsked = getImportOptions();
        // Fills every byte with the frame number, so any one byte tells which frame was drawn:
        // frame 2 gives a picture of twos. The cast keeps the low eight bits, so frames from 256
        // on would repeat earlier values. The reader owns the buffer, and the next request
        // overwrites it.
        m_picture.assign(VideoPicture::kBytes, static_cast<std::uint8_t>(frame));
        m_lastFrame = frame;
        return m_picture.data();
    }
    // Follows the last picture asked for, so it is 0 until there has been one and 80 after frame
    // 2. Read the time after the picture, not before.
    int getVideoFrameTime() const override { return m_lastFrame * kMillisecondsPerAskedFrame; }
    void setVideoWidth(int width) override { m_width = width; }
    void setVideoHeight(int height) override { m_height = height; }

private:
    std::vector<std::uint8_t> m_picture;
    int m_lastFrame = 0;
    int m_width = 0;
    int m_height = 0;
};

// The test reader stands in for the movie format under its key, once per
// process.
void registerTestMovieReader()
{
    // A local static is initialised once however often the fixture's constructor gets here, so the
    // creator is registered a single time for all tests of the process.
    static const bool registered = [] {
        ClassFactory<FileIOInterface>::getInstance().registerCreator("AVI", &VideoPlaneTestReader::create, true);
        return true;
    }();
    (void)registered;
}

// A common shape for the timing of a plane and of a reader's options, so that one helper compares
// both. Brace lists depend on the member order: {3, 8, 4, 0.0f} is start 3, end 8, offset 4 and
// rate 0.
struct PlaneTiming {
    int start, end, offset;
    float rate;
};

class VideoPlaneTest : public ::testing::Test {
protected:
    VideoPlaneTest()
    {
        // Has to happen before a test names a file, because the plane looks its reader up in the
        // factory at that moment.
        registerTestMovieReader();
        g_movieReaderLog = &log;
    }
    // The log is a member and ends with the fixture, so the pointer must not outlive it. Planes
    // declared in a test body are already gone when this runs.
    ~VideoPlaneTest() override { g_movieReaderLog = nullptr; }

    using Timing = PlaneTiming;
    static Timing timingOf(const QXData::VideoPlaneData& plane)
    {
        return {plane.getStartFrame(), plane.getEndFrame(), plane.getFrameOffset(), plane.getFrameRate()};
    }
    static void expectTiming(const Timing& expected, const Timing& actual)
    {
        EXPECT_EQ(expected.start, actual.start);
        EXPECT_EQ(expected.end, actual.end);
        EXPECT_EQ(expected.offset, actual.offset);
        EXPECT_FLOAT_EQ(expected.rate, actual.rate);
    }
    static Timing timingOf(const IOOptions& options)
    {
        return {options.startFrame, options.endFrame, options.frameOffset, options.frameRate};
    }

    MovieReaderLog log;
    // Supplies the surroundings the tests observe: the renderer's redraw count and the position
    // whose address the reader receives as its cursor.
    nodetest::FakeWorld world;
};

constexpr PlaneTiming kMovieTiming{1, VideoPlaneTestReader::kMovieFrames, 0,
                                              VideoPlaneTestReader::kMovieRate};

// Start 4 and rate 12 are set first to show that opening replaces them with the movie's 1 to 9 at
// 24. Naming the same file a second time must neither open it again nor cause a redraw.
TEST_F(VideoPlaneTest, ANewFileOpensThroughTheFactoryAndTakesTheMoviesTimingTheSameNameDoesNot)
{
    QXData::VideoPlaneData plane;
    plane.setStartFrame(4);
    plane.setFrameRate(12.0f);
    const int redrawsBefore = world.renderer.redraws;

    // The folder name contains a dot as well, so this opens only if the extension is taken after
    // the last dot, not the first.
    plane.setFileName("footage/take.2/walk.avi");
    EXPECT_EQ(1, log.opens);
    EXPECT_EQ("footage/take.2/walk.avi", log.lastPath);
    EXPECT_EQ(VideoPicture::kWidth, log.width);
    EXPECT_EQ(VideoPicture::kHeight, log.height);
    EXPECT_EQ(&world.position, log.cursor);
    EXPECT_TRUE(plane.hasMovie());
    expectTiming(kMovieTiming, timingOf(plane));
    EXPECT_GT(world.renderer.redraws, redrawsBefore);

    const int redrawsAfterOpen = world.renderer.redraws;
    plane.setFileName("footage/take.2/walk.avi");
    EXPECT_EQ(1, log.opens);
    EXPECT_EQ(redrawsAfterOpen, world.renderer.redraws);
}

TEST_F(VideoPlaneTest, TheExtensionIsUpperCasedAndANameWithoutAReaderLeavesOneLineAndNoReader)
{
    struct Case {
        const char* name;
        bool opens;
    };
    // Only the text after the last dot counts, in any case. "clips.mov/walk.Avi" gives AVI and
    // opens, while "walk.avi.bak" gives BAK, for which there is no reader. A name with no dot at
    // all takes the same failing path.
    for (const Case& c : {Case{"walk.avi", true}, Case{"WALK.AVI", true}, Case{"clips.mov/walk.Avi", true},
                          Case{"walk.avi.bak", false}, Case{"walk", false}, Case{"walk.mov", false}}) {
        SCOPED_TRACE(c.name);
        QXData::VideoPlaneData plane;
        // Seven is neither the default 0 nor the movie's 9, so finding it again shows that a
        // failed lookup leaves the timing alone.
        plane.setEndFrame(7);
        const int opensBefore = log.opens;
        testing::internal::CaptureStderr();
        plane.setFileName(c.name);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.opens, plane.hasMovie());
        EXPECT_EQ(c.opens ? opensBefore + 1 : opensBefore, log.opens);
        if (c.opens) {
            EXPECT_EQ("", errors);
            continue;
        }
        // One line break, and that one at the end, means exactly one complete line was written.
        EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
        EXPECT_EQ('\n', errors.back());
        // The name is kept although nothing opened, so a file name does not imply a movie;
        // hasMovie has to be asked.
        EXPECT_EQ(c.name, plane.getFileName());
        EXPECT_EQ(7, plane.getEndFrame());
        // Compares addresses: without a reader the plane hands out the camera's own placeholder
        // picture, not a copy of it.
        EXPECT_EQ(Camera::getPlaceholderPicture(), plane.getFramePixels());
        EXPECT_EQ(0, plane.getTimeMilliseconds());
    }
}

TEST_F(VideoPlaneTest, AMovieThatCannotBeOpenedWritesItsMessageAsOneLineAndKeepsTheValues)
{
    QXData::VideoPlaneData plane;
    plane.setStartFrame(2);
    plane.setFrameOffset(-3);
    testing::internal::CaptureStderr();
    plane.setFileName("unreadable.avi");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ("Cannot open the movie: unreadable\n", errors);
    EXPECT_EQ(1, log.opens);
    EXPECT_FALSE(plane.hasMovie());
    // Start 2 and offset -3 are what was set before, and end and rate are still the defaults.
    // Nothing of the movie's timing may arrive when opening throws.
    expectTiming({2, 0, -3, 0.0f}, timingOf(plane));
    EXPECT_EQ(Camera::getPlaceholderPicture(), plane.getFramePixels());
}

TEST_F(VideoPlaneTest, TimingSettersReachTheOpenReaderAndThePictureIsTheViewedFrames)
{
    QXData::VideoPlaneData plane;
    plane.setFileName("walk.avi");
    // These calls come after the opening, so each has to reach the reader that is already open.
    // The rate of 0 is passed on as it stands.
    plane.setFrameOffset(2);
    plane.setStartFrame(3);
    plane.setEndFrame(5);
    plane.setFrameRate(0.0f);
    plane.setMustDrawTimeCode(true);

    // The world starts at frame 0 and moves on by one before the second and third pass, so frames
    // 0, 1 and 2 are asked for with times 0, 40 and 80. Start 3 and offset 2 do not shift the
    // number asked: the plane passes the scene frame and leaves the timing to the reader's
    // options.
    for (int frame = 0; frame < 3; ++frame) {
        if (frame > 0)
            world.position.recordNextFrame();
        SCOPED_TRACE(frame);
        const std::uint8_t* picture = plane.getFramePixels();
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(frame, log.askedFrame);
        EXPECT_EQ(frame, picture[VideoPicture::kBytes - 1]);
        expectTiming({3, 5, 2, 0.0f}, timingOf(log.optionsWhenAsked));
        EXPECT_EQ(frame * VideoPlaneTestReader::kMillisecondsPerAskedFrame, plane.getTimeMilliseconds());
    }

    // Without a movie the setters only store.
    plane.closeMovie();
    EXPECT_FALSE(plane.hasMovie());
    plane.setStartFrame(6);
    EXPECT_EQ(6, plane.getStartFrame());
    EXPECT_EQ(Camera::getPlaceholderPicture(), plane.getFramePixels());
}

TEST_F(VideoPlaneTest, SwitchingTheCamerasPlaneOffAndOnReopensWithThePlanesOwnTiming)
{
    QXData::CameraData camera;
    QXData::VideoPlaneData& plane = camera.getVideoPlane();
    plane.setFileName("walk.avi");
    expectTiming(kMovieTiming, timingOf(plane));
    // Naming the file opened it once, and switching the plane on opens it again although a movie
    // is already there, hence two.
    camera.setIsVideoPlaneEnabled(true);
    EXPECT_EQ(2, log.opens);
    plane.setStartFrame(3);
    plane.setEndFrame(8);
    plane.setFrameRate(0.0f);
    plane.setFrameOffset(4);

    camera.setIsVideoPlaneEnabled(false);
    EXPECT_FALSE(plane.hasMovie());
    // The new reader sets its options to the movie's 1 to 9 at 24 as it loads. The plane must put
    // its own 3 to 8, offset 4 and rate 0 back over them instead of taking the movie's, as it does
    // for a new file name.
    camera.setIsVideoPlaneEnabled(true);
    EXPECT_EQ(3, log.opens);
    ASSERT_TRUE(plane.hasMovie());
    expectTiming({3, 8, 4, 0.0f}, timingOf(plane));
    // The result is not needed; the call makes the reader log the options it holds after
    // reopening.
    plane.getFramePixels();
    expectTiming({3, 8, 4, 0.0f}, timingOf(log.optionsWhenAsked));
}

TEST_F(VideoPlaneTest, ACopyHasTheValuesButNoMovieAndResetKeepsTheMovie)
{
    QXData::VideoPlaneData plane;
    plane.setFileName("walk.avi");
    plane.setMustDrawTimeCode(true);
    plane.setXScale(0.5f);
    plane.setYOffset(0.25f);

    // The copy takes the file name and all values but not the reader, so it has a name and no
    // movie until something opens one for it.
    const QXData::VideoPlaneData copy(plane);
    EXPECT_FALSE(copy.hasMovie());
    EXPECT_EQ("walk.avi", copy.getFileName());
    expectTiming(kMovieTiming, timingOf(copy));
    EXPECT_TRUE(copy.mustDrawTimeCode());
    EXPECT_FLOAT_EQ(0.5f, copy.getXScale());
    EXPECT_FLOAT_EQ(0.25f, copy.getYOffset());

    // Resetting empties the name and the values while the reader stays open. This is the opposite
    // mismatch to the copy: a movie without a name.
    plane.reset();
    EXPECT_TRUE(plane.hasMovie());
    EXPECT_EQ("", plane.getFileName());
    expectTiming({0, 0, 0, 0.0f}, timingOf(plane));
    EXPECT_FALSE(plane.mustDrawTimeCode());
    EXPECT_FLOAT_EQ(QXData::VideoPlaneData::kDefaultScale, plane.getXScale());
    EXPECT_FLOAT_EQ(QXData::VideoPlaneData::kDefaultScale, plane.getYScale());
    EXPECT_FLOAT_EQ(0.0f, plane.getXOffset());
    EXPECT_FLOAT_EQ(0.0f, plane.getYOffset());
}

std::string videoPlaneText(const QXData::VideoPlaneData& plane)
{
    AdvXMLParser::Document document("Camera");
    AdvXMLParser::Element& camera = document.getRootElement();
    // A sibling is there first, so the text shows that saveToXML appends its element to the parent
    // it is given and leaves the earlier children alone.
    camera.addElement("Other");
    plane.saveToXML(camera);
    return testsupport::compactXML(camera);
}

TEST(VideoPlaneElementTest, WrittenWithThePartsNamesAndReadBackToTheSameBytes)
{
    QXData::VideoPlaneData plane;
    // The fractions are all exact in binary, so reading and writing them cannot change a digit.
    // The ampersand checks that the name is unescaped on reading and escaped again on writing.
    plane.loadFromXML(testsupport::parseXML("<VideoPlane fileName=\"clips/walk &amp; run.avi\" frameOffset=\"-2\" "
                                            "frameRate=\"29.5\" timeCode=\"true\" start=\"3\" end=\"120\">"
                                            "<Scale x=\"0.5\" y=\"0.75\"/><Offset x=\"-0.125\" y=\"0.25\"/>"
                                            "</VideoPlane>")
                          ->getRootElement());
    EXPECT_FALSE(plane.hasMovie());
    const std::string text = videoPlaneText(plane);
    EXPECT_EQ("<Camera><Other/><VideoPlane fileName=\"clips/walk &amp; run.avi\" frameOffset=\"-2\" "
              "frameRate=\"29.5\" timeCode=\"true\" start=\"3\" end=\"120\"><Scale x=\"0.5\" y=\"0.75\"/>"
              "<Offset x=\"-0.125\" y=\"0.25\"/></VideoPlane></Camera>",
              text);

    QXData::VideoPlaneData again;
    // Loading takes the VideoPlane element itself, whereas saving takes its parent, so the child
    // has to be fetched from the Camera root first.
    again.loadFromXML(testsupport::parseXML(text)->getRootElement().getElement("VideoPlane"));
    EXPECT_EQ(text, videoPlaneText(again));

    // A new plane's defaults.
    EXPECT_EQ("<Camera><Other/><VideoPlane fileName=\"\" frameOffset=\"0\" frameRate=\"0.0\" timeCode=\"false\" "
              "start=\"0\" end=\"0\"><Scale x=\"1.0\" y=\"1.0\"/><Offset x=\"0.0\" y=\"0.0\"/></VideoPlane></Camera>",
              videoPlaneText(QXData::VideoPlaneData()));
}

// Loading overwrites every value, also those the text does not mention: the time code and the rate
// set beforehand end as false and 0. A missing Scale reads as 0, unlike a new or reset plane,
// whose scale is 1.
TEST(VideoPlaneElementTest, MissingItemsReadAsZeroAndAMissingScaleGivesAPictureOfZeroSize)
{
    struct Case {
        const char* text;
        float xScale, yScale, xOffset, yOffset;
        int end;
    };
    for (const Case& c :
         {Case{"<VideoPlane><Offset x=\"0.5\" y=\"0.25\"/></VideoPlane>", 0.0f, 0.0f, 0.5f, 0.25f, 0},
          Case{"<VideoPlane><Scale x=\"2\" y=\"3\"/></VideoPlane>", 2.0f, 3.0f, 0.0f, 0.0f, 0},
          Case{"<VideoPlane start=\"0\" end=\"12\"/>", 0.0f, 0.0f, 0.0f, 0.0f, 12}}) {
        SCOPED_TRACE(c.text);
        QXData::VideoPlaneData plane;
        plane.setMustDrawTimeCode(true);
        plane.setFrameRate(5.0f);
        plane.loadFromXML(testsupport::parseXML(c.text)->getRootElement());
        EXPECT_FLOAT_EQ(c.xScale, plane.getXScale());
        EXPECT_FLOAT_EQ(c.yScale, plane.getYScale());
        EXPECT_FLOAT_EQ(c.xOffset, plane.getXOffset());
        EXPECT_FLOAT_EQ(c.yOffset, plane.getYOffset());
        EXPECT_EQ("", plane.getFileName());
        EXPECT_FALSE(plane.mustDrawTimeCode());
        EXPECT_FLOAT_EQ(0.0f, plane.getFrameRate());
        EXPECT_EQ(0, plane.getFrameOffset());
        EXPECT_EQ(0, plane.getStartFrame());
        EXPECT_EQ(c.end, plane.getEndFrame());
    }
}

// A frame or a rate that is not one number is refused naming its text,
// where "x7" read as frame 0 and "12abc" as frame 12.
TEST(VideoPlaneElementTest, AFrameOrARateThatIsNoNumberIsRefused)
{
    // Frames must be whole numbers, so 2.5 is refused as an offset. A rate may have a fraction,
    // and its refusal therefore says only "not a number".
    const std::pair<const char*, const char*> cases[] = {
        {"start=\"x7\"", "The attribute start of <VideoPlane> is x7, not a whole number"},
        {"end=\"12abc\"", "The attribute end of <VideoPlane> is 12abc, not a whole number"},
        {"frameOffset=\"2.5\"", "The attribute frameOffset of <VideoPlane> is 2.5, not a whole number"},
        {"frameRate=\"25fps\"", "The attribute frameRate of <VideoPlane> is 25fps, not a number"},
    };
    for (const auto& [attribute, refusal] : cases) {
        QXData::VideoPlaneData plane;
        EXPECT_EQ(refusal, testsupport::messageOf<InvalidXMLException>([&] {
                      plane.loadFromXML(
                          testsupport::parseXML(std::string("<VideoPlane ") + attribute + "/>")->getRootElement());
                  }));
    }
}

// Registers as the program does, then publishes and writes through the
// plane's values by name; false on the first difference.
bool registeredValuesWork()
{
    registerToolClasses();
    // Comes after the program's own registration, so that the test reader is the last one entered
    // under its key.
    registerTestMovieReader();
    MovieReaderLog childLog;
    // No fixture exists here, so the log and the world are set up by hand before the assignment
    // below opens a reader.
    g_movieReaderLog = &childLog;
    nodetest::FakeWorld childWorld;
    QXData::VideoPlaneData plane;
    std::vector<std::string> names;
    plane.getSymbolNames(names);
    // Sorted because the order in which the plane lists its names is not part of the check; the
    // expected list is in sorted order too.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected{"endFrame", "file",    "frameOffset", "frameRate", "startFrame",
                                            "timeCode", "xOffset", "xScale",      "yOffset",   "yScale"};
    if (names != expected)
        return false;
    ExprParser::ValuePtr file = plane.getSymbol("file");
    // Assigning by name has to act like setFileName and open the movie, not merely store the text;
    // the count of one proves it.
    file.getType()->assign(file, ExprParser::ValuePtr("walk.avi"));
    if (childLog.opens != 1 || !plane.hasMovie())
        return false;
    ExprParser::ValuePtr end = plane.getSymbol("endFrame");
    if (end.getType()->getInt(end) != VideoPlaneTestReader::kMovieFrames)
        return false;
    ExprParser::ValuePtr half;
    half.setReal(0.5f);
    ExprParser::ValuePtr xScale = plane.getSymbol("xScale");
    xScale.getType()->assign(xScale, half);
    // An exact comparison is fine here because 0.5 has an exact float form.
    if (plane.getXScale() != 0.5f)
        return false;
    const ReflectionRegistry& grid = ReflectionRegistry::getSecondaryInstance();
    return std::all_of(expected.begin(), expected.end(),
                       [&](const std::string& name) { return grid.findBinding("VideoPlaneData", name) != nullptr; });
}

// The registration runs once per process, so a fresh process checks that
// it publishes the plane's ten values to scripts and the property grid.
TEST(VideoPlaneRegistrationDeathTest, TheToolRegistrationPublishesTheTenValues)
{
    // In this style the child starts the test program afresh instead of continuing from a fork, so
    // registrations made by earlier tests are absent from it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(registeredValuesWork() ? 0 : 1), testing::ExitedWithCode(0), "");
}

} // namespace
