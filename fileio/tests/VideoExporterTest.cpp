/*
 * Writes movies with VideoExporter, from a buffered run or from a list of bitmaps, and reads them
 * back to see which frames arrived. Every picture is flat, with a level that encodes its index, so
 * a frame can be recognised after compression. In a run, the exporter moves the source to a frame,
 * which sets a shared integer, and the grab then goes through the image exporter to a renderer
 * that reads the same integer. Tests of stopped or failed exports also look at the folder, since
 * what is left on disk is part of the contract.
 */
#include "fileio/AVIException.h"
#include "fileio/VideoExporter.h"
#include "fileio/tests/MovieFormatTestSupport.h"

#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "platform/video/BitmapInfoHeader.h"
#include "platform/video/MovieReader.h"
#include "render/materials/DIB.h"
#include "runtime/ImageExporter.h"
#include "runtime/NullRenderer.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <utility>

namespace {

using moviefiletest::DialogAnswers;
using moviefiletest::flatFrame;
using moviefiletest::frameOfLevel;
using moviefiletest::levelOfFrame;
using moviefiletest::readMovie;
using movietest::Bytes;
using platform::video::BitmapInfoHeader;

// A renderer whose grabbed view is a flat picture marked by the frame the
// mode shows, as the renderer hands it over: a header with image size 0,
// then the rows bottom-up. From frame failFrom on it has drawn nothing.
class MarkedViewRenderer : public NullRenderer {
public:
    // Keeps a reference, not a copy, so the renderer follows every later move of the run. The
    // integer must outlive the renderer.
    explicit MarkedViewRenderer(const int& shownFrame) : m_shownFrame(shownFrame) {}

    // The requested size is ignored and the picture is always kWidth by kHeight. The call is
    // counted before it can fail, so a failed grab is included in the count.
    std::vector<std::uint8_t> grabFrame(int, int) override
    {
        ++grabs;
        if (m_shownFrame >= emptyFrom)
            return {};
        if (m_shownFrame >= throwFrom)
            throw QXException("the view cannot be drawn");
        // Made for an export of every fourth frame: buffer frames 0, 4, 8 become pictures 0, 1, 2.
        // Frames 8 to 11 would all give picture 2.
        Bytes view = flatFrame(kWidth, kHeight, levelOfFrame(m_shownFrame / 4));
        // This is a copy of the header at the start of the buffer, so after the change it has to
        // be written back over those first bytes. A size of 0 is allowed for uncompressed bitmaps,
        // and the reader then works it out from the dimensions.
        BitmapInfoHeader header = *BitmapInfoHeader::read(view);
        header.imageSize = 0;
        header.write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(view.data(), BitmapInfoHeader::kSize));
        return view;
    }

    // Not a multiple of 4: Cinepak pads it.
    static constexpr int kWidth = 30;
    static constexpr int kHeight = 22;
    int grabs = 0;
    // Far beyond any frame these tests buffer, so neither failure happens unless a test lowers its
    // limit. If both are lowered, the empty picture wins because it is checked first.
    int emptyFrom = 1 << 30;
    int throwFrom = 1 << 30;

private:
    const int& m_shownFrame;
};

// A buffered run of `frames` frames at `rate`, a mode that shows one of them
// (a frame past the buffer shows the last) and the engine's image exporter
// over the renderer above.
class BufferedMovieRun {
public:
    // The loop starts at 1 because the buffer counts as holding its first frame already: a run of
    // 70 frames records 69 more.
    BufferedMovieRun(int frames, float rate) : renderer(shown)
    {
        buffer.setFrameRate(rate);
        for (int i = 1; i < frames; ++i)
            buffer.getRecordIterator().recordNextFrame();
        images.setRenderer(&renderer);
        // The source points into this object's buffer and its functions capture this object, so a
        // run must stay where it was constructed and outlive any export that uses its source.
        source.cursor = &buffer.getRecordIterator();
        source.currentFrame = [this] { return shown; };
        source.goToFrame = [this](int frame) {
            ++moves;
            shown = std::clamp(frame, 0, buffer.getNumFrames() - 1);
        };
        source.grabFrame = [this] { return images.grabFrame(); };
    }

    // Order matters here: shown has its value before the renderer binds to it, and the image
    // exporter, which is given a pointer to the renderer, is destroyed before it.
    FrameBuffer buffer;
    int shown = -1;
    int moves = 0;
    MarkedViewRenderer renderer;
    ImageExporter images;
    VideoExporter::FrameSource source;
};

class MovieProgressRecord : public ProgressClient {
public:
    void setText(const std::string& text) override { texts.push_back(text); }
    void step() override {}
    void setRange(int min, int max) override { range = {min, max}; }
    // Adds up the amounts and records the text through setText, so texts holds messages from both
    // routes in the order they came.
    void advance(int amount, const std::string& text) override
    {
        advanced += amount;
        setText(text);
    }
    std::pair<int, int> range;
    int advanced = 0;
    std::vector<std::string> texts;
};

// A buffer at 100 frames per second exported at 25 gives a step of 4, and the range 0 to 60 then
// yields 60 / 4 + 1 = 16 frames.
TEST(VideoExporterTest, ABufferedRunIsWrittenEveryStepFramesWithItsPicture)
{
    TempDir dir;
    BufferedMovieRun run(70, 100.0f);
    MovieProgressRecord progress;
    VideoExporter exporter;
    exporter.setProgressClient(&progress);
    exporter.getExportOptions().startFrame = 0;
    exporter.getExportOptions().endFrame = 60;
    exporter.getExportOptions().frameRate = 25.0f;
    exporter.exportMovie((dir / "run.avi").string(), 640, 480, run.source);

    // Buffer frames 0, 4, ..., 60: both ends of the range.
    EXPECT_EQ(run.renderer.grabs, 16);
    platform::video::MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "run.avi", platform::video::MovieAccess::Read));
    EXPECT_EQ(reader.streamInfo().codec, platform::video::kCinepakCode);
    EXPECT_EQ(reader.streamInfo().rate, 25u);
    EXPECT_EQ(reader.streamInfo().scale, 1u);
    // Closed before readMovie opens the same file by itself.
    reader.close();
    const std::vector<Bytes> frames = readMovie(dir / "run.avi");
    ASSERT_EQ(frames.size(), 16u);
    // Cinepak is lossy, so the level is mapped back to the nearest index instead of comparing
    // pixels exactly.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(frameOfLevel(movietest::pixelAt(frames[static_cast<std::size_t>(i)], 10, 12).blue), i) << "frame " << i;
    // Progress is measured in buffer frames, 4 for each frame written. It therefore ends at 64, a
    // little past the announced end of 60.
    EXPECT_EQ(progress.range, std::make_pair(0, 60));
    EXPECT_EQ(progress.advanced, 16 * 4);
    EXPECT_EQ(progress.texts.back(), VideoExporter::kExportingText);
}

// The observer hears of every frame written; a false answer stops the export
// after that frame, and the destination keeps what it held.
TEST(VideoExporterTest, TheFrameObserverCountsTheFramesAndCanStopTheExport)
{
    // The three cases are a full export, a stop on a free path, and a stop on a path that already
    // holds a file. Only the first may change what is at the path.
    const struct {
        const char* name;
        int stopAfter; // 0: never
        const char* before;
    } cases[] = {{"whole.avi", 0, nullptr}, {"stopped.avi", 5, nullptr}, {"kept.avi", 1, "kept"}};
    for (const auto& c : cases) {
        TempDir dir;
        if (c.before)
            TempDir::writeFile(dir / c.name, c.before);
        BufferedMovieRun run(70, 100.0f);
        VideoExporter exporter;
        exporter.getExportOptions().startFrame = 0;
        exporter.getExportOptions().endFrame = 60;
        exporter.getExportOptions().frameRate = 25.0f;
        std::vector<std::pair<int, int>> heard;
        exporter.setFrameObserver([&](int written, int total) {
            heard.emplace_back(written, total);
            // The count passed in starts at 1, so a stopAfter of 0 never matches and the export
            // runs to its end.
            return written != c.stopAfter;
        });
        const bool whole = exporter.exportMovie((dir / c.name).string(), 640, 480, run.source);

        const int frames = c.stopAfter == 0 ? 16 : c.stopAfter;
        EXPECT_EQ(whole, c.stopAfter == 0) << c.name;
        ASSERT_EQ(heard.size(), static_cast<std::size_t>(frames)) << c.name;
        for (int i = 0; i < frames; ++i)
            EXPECT_EQ(heard[static_cast<std::size_t>(i)], std::make_pair(i + 1, 16)) << c.name;
        // Equal counts show that nothing is grabbed ahead: after the observer says stop, no
        // further frame is drawn.
        EXPECT_EQ(run.renderer.grabs, frames) << c.name;
        if (c.stopAfter == 0)
            EXPECT_EQ(readMovie(dir / c.name).size(), 16u) << c.name;
        else if (c.before)
            EXPECT_EQ(TempDir::readFile(dir / c.name), c.before) << c.name;
        else
            EXPECT_FALSE(std::filesystem::exists(dir / c.name)) << c.name;
        // No file written on the side is left in the folder.
        const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
        // One entry is expected for the finished movie or for the file that was there before, and
        // none when a stopped export had a free path.
        EXPECT_EQ(entries, c.stopAfter != 0 && !c.before ? 0 : 1) << c.name;
    }
}

TEST(VideoExporterTest, AFractionalRateIsWrittenAsWholeFramesPerSecond)
{
    TempDir dir;
    BufferedMovieRun run(20, 30.0f);
    VideoExporter exporter;
    exporter.getExportOptions().startFrame = 0;
    exporter.getExportOptions().endFrame = 4;
    exporter.getExportOptions().frameRate = 29.97f;
    exporter.exportMovie((dir / "ntsc.avi").string(), 30, 22, run.source);
    platform::video::MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "ntsc.avi", platform::video::MovieAccess::Read));
    // 29.97 would round to 30, so 29 shows that the fraction is dropped. The step is still 1,
    // because 30 / 29.97 is just over 1, and no frame of the range is skipped.
    EXPECT_EQ(reader.streamInfo().rate, 29u);
    // Frames 0 to 4.
    EXPECT_EQ(reader.fileInfo().length, 5);
}

struct GrabFailureCase {
    const char* name;
    bool empty; // else the grab throws
    const char* message;
};

// The parameter picks the way the grab fails; the test body then goes through both states of the
// path for each.
class VideoExporterGrabFailures : public ::testing::TestWithParam<GrabFailureCase> {};

// A failed grab abandons the movie: the frames written before it are
// removed, and the path keeps what it held, or stays free.
TEST_P(VideoExporterGrabFailures, TheExportStopsAndThePathKeepsWhatItHeld)
{
    const GrabFailureCase c = GetParam();
    // The cast gives both list elements the type const char*; a bare nullptr next to a string
    // literal would leave the element type of the list undeducible.
    for (const char* before : {static_cast<const char*>(nullptr), "kept"}) {
        TempDir dir;
        if (before)
            TempDir::writeFile(dir / "cut.avi", before);
        // Both rates are 25, so the step is 1 and frames 0, 1 and 2 are drawn before frame 3
        // fails.
        BufferedMovieRun run(40, 25.0f);
        (c.empty ? run.renderer.emptyFrom : run.renderer.throwFrom) = 3;
        VideoExporter exporter;
        exporter.getExportOptions().startFrame = 0;
        exporter.getExportOptions().endFrame = 10;
        exporter.getExportOptions().frameRate = 25.0f;
        // An empty picture is reported with the exporter's writing error, while an exception from
        // the renderer comes out with its own message.
        EXPECT_EQ(testsupport::messageOf<QXException>(
                      [&] { exporter.exportMovie((dir / "cut.avi").string(), 30, 22, run.source); }),
                  c.message);
        // Three good grabs and the failed one: the export does not go on to the remaining frames
        // up to 10.
        EXPECT_EQ(run.renderer.grabs, 4);
        if (before) {
            EXPECT_EQ(TempDir::readFile(dir / "cut.avi"), before);
        }
        // Nothing written on the side stays behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before ? 1 : 0);
    }
}

// The last argument turns the case name into part of the test's name, so GoogleTest needs these
// names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, VideoExporterGrabFailures,
                         ::testing::Values(GrabFailureCase{"NothingDrawn", true, AVIException::kWriteDiscError},
                                           GrabFailureCase{"GrabRaises", false, "the view cannot be drawn"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bitmap fixtures, each flat and marked by its index.
std::vector<std::string> writeBitmaps(const TempDir& dir, int count, int width = 16, int height = 12)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::string path = (dir / ("image" + std::to_string(i) + ".bmp")).string();
        // The temporary picture lives until the end of this statement, so the pointer into it is
        // valid for the whole save.
        DIB::saveBMP(flatFrame(width, height, levelOfFrame(i)).data(), path, true);
        paths.push_back(path);
    }
    return paths;
}

// Here the comparison is byte for byte, unlike in the buffered run, so the movie must hold the
// bitmaps unaltered. Progress is counted in images: 0 to 3 for three files.
TEST(VideoExporterTest, BitmapsBecomeTheFramesWithTheCodecConfirmed)
{
    // Has to exist before the export and throughout it, because it answers the codec question that
    // createFromImages asks.
    DialogAnswers answers;
    TempDir dir;
    const std::vector<std::string> paths = writeBitmaps(dir, 3);
    MovieProgressRecord progress;
    VideoExporter exporter(&progress);
    exporter.setFileName((dir / "made.avi").string());
    exporter.createFromImages(paths, nullptr, 12, 16, 12);
    EXPECT_EQ(answers.compressionAsked(), 1);
    const std::vector<Bytes> frames = readMovie(dir / "made.avi");
    ASSERT_EQ(frames.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frames[static_cast<std::size_t>(i)], flatFrame(16, 12, levelOfFrame(i))) << "frame " << i;
    EXPECT_EQ(progress.range, std::make_pair(0, 3));
    platform::video::MovieReader reader;
    ASSERT_TRUE(reader.open(dir / "made.avi", platform::video::MovieAccess::Read));
    EXPECT_EQ(reader.streamInfo().rate, 12u);
}

// A movie whose file cannot be made says which file and why, for the one
// report every export's failure goes through; the run's and the images'.
TEST(VideoExporterTest, AMovieThatCannotBeWrittenNamesItsFileAndWhy)
{
    DialogAnswers answers;
    TempDir dir;
    const std::vector<std::string> images = writeBitmaps(dir, 2);
    // A plain file stands where the path needs a folder, so creating the movie fails for any user,
    // even one that file permissions do not hold back.
    TempDir::writeFile(dir / "taken", "a file where a folder should be");
    const std::string path = (dir / "taken" / "made.avi").string();
    // Both ways of writing take the path from the exporter's file name, so one loop can check that
    // they report a failure alike.
    const std::function<void(VideoExporter&)> writers[] = {
        [](VideoExporter& exporter) {
            BufferedMovieRun run(10, 25.0f);
            exporter.getExportOptions().endFrame = 5;
            exporter.getExportOptions().frameRate = 25.0f;
            exporter.exportMovie(exporter.getFileName(), 30, 22, run.source);
        },
        [&images](VideoExporter& exporter) { exporter.createFromImages(images, nullptr, 12, 16, 12); },
    };
    for (const auto& write : writers) {
        VideoExporter exporter;
        exporter.setFileName(path);
        std::string failure;
        try {
            write(exporter);
            ADD_FAILURE() << "written";
        } catch (const AVIException& error) {
            failure = error.getWriteFailure();
        }
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the text begins with the path and a colon.
        EXPECT_EQ(0u, failure.rfind(path + ": ", 0)) << failure;
        // The 2 is the colon and space after the path; anything longer includes a reason.
        EXPECT_GT(failure.size(), path.size() + 2) << "a reason";
    }
}

TEST(VideoExporterTest, CancellingTheCodecRaisesItsMessageAndLeavesNoFile)
{
    DialogAnswers answers;
    answers.cancelCodec();
    TempDir dir;
    const std::vector<std::string> paths = writeBitmaps(dir, 2);
    VideoExporter exporter;
    exporter.setFileName((dir / "made.avi").string());
    EXPECT_EQ(testsupport::messageOf<AVIException>([&] { exporter.createFromImages(paths, nullptr, 12, 16, 12); }),
              AVIException::kCodecNotSelected);
    // Nothing of the movie is left, not even the file it was being written to.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
    // Closed: the same exporter can write the movie afterwards.
    answers.confirmCodec("Full Frames (Uncompressed)");
    // The file name set earlier still holds, so only the images and the format are passed again.
    exporter.createFromImages(paths, nullptr, 12, 16, 12);
    EXPECT_EQ(readMovie(dir / "made.avi").size(), 2u);
}

// A bitmap that cannot be read raises no exception: the user gets a message naming the file, and
// the movie is finished with the frames before it. The third image is readable but is not used, so
// one frame remains.
TEST(VideoExporterTest, AnUnreadableBitmapIsShownAndEndsTheMovieThere)
{
    DialogAnswers answers;
    TempDir dir;
    std::vector<std::string> paths = writeBitmaps(dir, 3);
    TempDir::writeFile(paths[1], "not a bitmap");
    VideoExporter exporter;
    exporter.setFileName((dir / "made.avi").string());
    exporter.createFromImages(paths, nullptr, 12, 16, 12);
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_NE(answers.messages()[0].find(paths[1]), std::string::npos) << answers.messages()[0];
    const std::vector<Bytes> frames = readMovie(dir / "made.avi");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], flatFrame(16, 12, levelOfFrame(0)));
}

// Unlike a failed grab in a buffered run, this failure keeps the movie: the two frames written
// before the 8 by 8 picture can still be read.
TEST(VideoExporterTest, AFrameThatCannotBeWrittenStopsTheMovieWithTheWritingError)
{
    DialogAnswers answers;
    TempDir dir;
    std::vector<std::string> paths = writeBitmaps(dir, 3);
    DIB::saveBMP(flatFrame(8, 8, 200).data(), paths[2], true); // smaller than the movie's frames
    VideoExporter exporter;
    exporter.setFileName((dir / "made.avi").string());
    EXPECT_EQ(testsupport::messageOf<AVIException>([&] { exporter.createFromImages(paths, nullptr, 12, 16, 12); }),
              AVIException::kWriteDiscError);
    EXPECT_EQ(readMovie(dir / "made.avi").size(), 2u);
}

// The list is checked before anything else happens, so no codec is asked for and no file is
// created.
TEST(VideoExporterTest, AnEmptyListWritesNothing)
{
    DialogAnswers answers;
    TempDir dir;
    VideoExporter exporter;
    exporter.setFileName((dir / "made.avi").string());
    exporter.createFromImages({}, nullptr, 12, 16, 12);
    EXPECT_EQ(answers.compressionAsked(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A destination folder the user may not write to: the read-only message.
TEST(VideoExporterTest, AReadOnlyDestinationFolderRaisesTheReadOnlyMessage)
{
    int status = 0;
    // Runs in a child process without privileges, since a privileged user could write to the
    // folder regardless. Expectations failing in the child would not reach this process, so it
    // reports through its exit code: 10 for a wrong message, 11 for something left in the folder.
    const movietest::ChildOutcome outcome = movietest::runUnprivileged(
        [](const std::filesystem::path& folder) {
            const std::string image = (folder / "image.bmp").string();
            DIB::saveBMP(flatFrame(16, 12, levelOfFrame(0)).data(), image, true);
            const std::filesystem::path locked = folder / "locked";
            std::filesystem::create_directory(locked);
            // Without the write permission nothing can be created in the folder, but read and
            // execute still let the child enter it and list it for the check below. The image was
            // saved one level up, where writing is allowed.
            std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            DialogAnswers answers;
            VideoExporter exporter;
            exporter.setFileName((locked / "made.avi").string());
            const std::string message =
                testsupport::messageOf<AVIException>([&] { exporter.createFromImages({image}, nullptr, 12, 16, 12); });
            if (message != AVIException::kReadOnly)
                ::testsupport::endChildProcess(10);
            if (!std::filesystem::is_empty(locked))
                ::testsupport::endChildProcess(11);
        },
        status);
    if (outcome == movietest::ChildOutcome::Skipped)
        GTEST_SKIP() << "file permissions do not stop this process";
    EXPECT_EQ(outcome, movietest::ChildOutcome::Passed) << "child status " << status;
}

struct ExportFrameRateCase {
    const char* name;
    int bufferRate;
    float exportRate;
    int preselected;
};

class VideoExporterFrameRates : public ::testing::TestWithParam<ExportFrameRateCase> {};

// The returned number is an index into the list of rates, not a rate. For a buffer at 60, the rate
// 60 is at 0 and 30 at 1; 7 is not in the list, so the last index, 10, is returned. A buffer rate
// of 0 gives no rates, and -1.
TEST_P(VideoExporterFrameRates, TheCurrentRateIsPreselectedElseTheLast)
{
    const ExportFrameRateCase c = GetParam();
    VideoExporter exporter;
    exporter.getExportOptions().frameRate = c.exportRate;
    std::vector<float> rates;
    EXPECT_EQ(exporter.getFrameRates(c.bufferRate, rates), c.preselected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoExporterFrameRates,
                         ::testing::Values(ExportFrameRateCase{"DefaultThirtyOfSixty", 60, 30.0f, 1},
                                           ExportFrameRateCase{"TheBufferRate", 60, 60.0f, 0},
                                           ExportFrameRateCase{"NotOfferedTakesTheLast", 60, 7.0f, 10},
                                           ExportFrameRateCase{"NoRates", 0, 30.0f, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoExporterTest, ItAnswersTheExportDialogsQuestions)
{
    VideoExporter exporter;
    EXPECT_FLOAT_EQ(exporter.getExportOptions().frameRate, 30.0f);
    EXPECT_EQ(exporter.getContentKind(), FileIOInterface::kMotionContent);
    // The rate is chosen from a list, so the offer to type one in freely is off.
    const FileDialogOffers offers = exporter.getDialogOffers();
    EXPECT_TRUE(offers.exportFrameRateList);
    EXPECT_FALSE(offers.editExportFrameRate);
    EXPECT_FALSE(offers.exportUnits);
    EXPECT_TRUE(offers.importScale);
    EXPECT_FALSE(offers.selectTake);
}

} // namespace
