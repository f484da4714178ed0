/*
 * Runs the movie export command from the save dialog to the finished AVI file, with all dialogs
 * answered by hooks. The recording services stand in for the scene, but they pass flat bitmaps to
 * the real VideoExporter, so files are really written, replaced or left alone in a temporary
 * folder. Control goes from the save dialog to the options dialog, then through the save hook and
 * the export to the closing message. Tests read how far a run came from the journal, whose entries
 * appear in that order and stop where the command gave up.
 */
#include "app/shell/commands/ExportMovieCommand.h"
#include "app/shell/commands/ExportMovieServices.h"
#include "app/shell/frame/tests/MainFrameTestSupport.h"

#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/ProgressDialog.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/frame/MainFrame.h"
#include "app/views/CommandIds.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "fileio/AVIException.h"
#include "fileio/IOVocabulary.h"
#include "fileio/VideoExporter.h"
#include "platform/os/ReadOnlyAttribute.h"
#include "platform/ui/Form.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/video/BitmapInfoHeader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using EMC = ExportMovieCommand;

// A packed 24-bit bitmap of the size, every byte the level.
std::vector<std::uint8_t> movieCommandFrame(int width, int height, std::uint8_t level)
{
    const platform::video::BitmapInfoHeader header = platform::video::BitmapInfoHeader::trueColour(width, height);
    // The vector covers header and pixels in one block. A 24-bit row of 32 pixels takes 96 bytes,
    // already a multiple of four, so a 32 by 24 frame carries 2304 bytes of pixels after the
    // header.
    std::vector<std::uint8_t> bytes(platform::video::BitmapInfoHeader::kSize + header.rowBytes() * height, level);
    // Written after the fill, because the level was put into the header bytes too and has to be
    // overwritten there.
    header.write(std::span<std::uint8_t, platform::video::BitmapInfoHeader::kSize>(
        bytes.data(), platform::video::BitmapInfoHeader::kSize));
    return bytes;
}

// The services of a scene whose buffered run is a few flat frames, drawn by a
// view of its own size; what the command asked is written down in order.
class RecordingMovieServices : public ExportMovieServices {
public:
    // Also serves as the "off" value for the two failure thresholds: the frames run from 0 to 11,
    // so a threshold of 12 is not reached.
    static constexpr int kBufferedFrames = 12;
    // The frames buffered, frame 0 the pose before the first step.
    int bufferedFrames = kBufferedFrames;
    static constexpr int kFrameWidth = 32;
    static constexpr int kFrameHeight = 24;

    std::string getExportFolder() override { return folder; }
    void storeExportFolder(const std::string& path) override { journal.push_back("store " + path); }
    std::string getSelectedCharacterName() override { return "Hero"; }
    std::string getSelectedCharacterPath() override { return {}; }
    // The shared calls the export never makes.
    int getCurrentFrame() override { return 0; }
    void selectSelectionTool() override {}
    void deselectAll() override {}
    void setActiveEditCharacter(int, bool) override {}
    std::pair<int, int> getSaveRange() override { return saveRange; }
    float getFrameRate() override { return 30.0f; }
    bool hasView() override { return view; }
    // Counted rather than written to the journal, so the journal comparisons do not depend on when
    // redraws happen.
    void requestRedraw() override { ++redraws; }
    Size getViewWindowSize() override { return viewSize; }
    void preSave(const std::string& path) override { journal.push_back("preSave " + path); }
    void postSave(const std::string& path) override { journal.push_back("postSave " + path); }

    // Notes the request, reads the state of the progress window, then lets the real exporter pull
    // frames from a small buffer built here. The exporter's result is passed back unchanged, and
    // an exception from a capture that the exporter lets through also leaves this method.
    bool exportMovie(VideoExporter& exporter, const std::string& path, int width, int height) override
    {
        journal.push_back("export " + path + " " + std::to_string(width) + "x" + std::to_string(height));
        // The cast gives null when the exporter has no progress client or one of another type. The
        // fields about the window then say "not shown", and no texts are collected.
        auto* progress = dynamic_cast<ProgressDialog*>(exporter.getProgressClient());
        progressCaption = progress ? progress->dialog().title() : std::string();
        progressShown = progress && progress->dialog().shown();
        progressBlocks = progress && progress->dialog().blocksOtherWindows();
        if (auto* window = progress ? dynamic_cast<platform::ui::Form*>(progress->dialog().window()) : nullptr)
            progressPlace = window->frameRect();
        exportedRange = {exporter.getExportOptions().startFrame, exporter.getExportOptions().endFrame};

        FrameBuffer buffer;
        buffer.setFrameRate(30.0f);
        // Starts at 1 because the buffer already holds frame 0: twelve buffered frames need eleven
        // recordings, and a count of 1 records nothing.
        for (int i = 1; i < bufferedFrames; ++i)
            buffer.getRecordIterator().recordNextFrame();
        int shown = 0;
        VideoExporter::FrameSource source;
        // The cursor points into the local buffer and the callbacks refer to the local shown, so
        // the source is only usable until this method returns.
        source.cursor = &buffer.getRecordIterator();
        source.currentFrame = [&shown] { return shown; };
        // Keeps the position inside the buffered run: with twelve frames, a request for 20 lands
        // on 11 and one for -1 on 0.
        source.goToFrame = [this, &shown](int frame) { shown = std::clamp(frame, 0, bufferedFrames - 1); };
        source.grabFrame = [this, &shown, progress]() -> std::vector<std::uint8_t> {
            // An empty bitmap is how the view reports that it drew nothing. It is tested before
            // the raising case, so it wins if both thresholds are reached.
            if (shown >= nothingDrawnFrom)
                return {};
            if (shown >= grabRaisesFrom)
                throw QXException(kGrabFailure);
            // What the window said while this frame was taken; a person
            // presses Cancel meanwhile.
            if (progress != nullptr) {
                // Read while a frame is being captured, so it shows the text left from the frame
                // before it.
                progressTexts.push_back(progress->dialog().text(ProgressDialog::kMessageId));
                // Pressing Cancel does not end the capture: the frame is still returned below, and
                // it is up to the exporter to stop afterwards.
                if (shown == cancelAtFrame)
                    progress->dialog().click(platform::ui::kDialogIdCancel);
            }
            // Each frame gets its own grey level, from 20 for frame 0 to 130 for frame 11, which
            // stays within one byte.
            return movieCommandFrame(kFrameWidth, kFrameHeight, static_cast<std::uint8_t>(20 + 10 * shown));
        };
        const bool whole = exporter.exportMovie(path, width, height, source);
        // One more reading picks up the text set after the last frame, which no capture would see.
        // It is skipped when the export throws.
        if (progress != nullptr)
            progressTexts.push_back(progress->dialog().text(ProgressDialog::kMessageId));
        return whole;
    }

    static constexpr const char* kGrabFailure = "the view cannot be drawn";

    std::string folder;
    bool view = true;
    Size viewSize{kFrameWidth, kFrameHeight};
    // Both ends are included, so the default range from 0 to 6 makes seven frames.
    std::pair<int, int> saveRange{0, 6};
    // The buffered frames from which on the view draws nothing, or its
    // capture raises kGrabFailure.
    int nothingDrawnFrom = kBufferedFrames;
    int grabRaisesFrom = kBufferedFrames;
    int redraws = 0;
    std::vector<std::string> journal;
    std::string progressCaption;
    bool progressShown = false;
    bool progressBlocks = false;
    // Where the progress window was while the movie was written.
    std::optional<platform::ui::Rect> progressPlace;
    // The buffered frame during whose capture Cancel is pressed; -1: never.
    int cancelAtFrame = -1;
    std::vector<std::string> progressTexts;
    std::pair<int, int> exportedRange;
};

// The main frame with the movie services above; the save dialog and the
// export options are answered here, every message box is noted.
class ExportMovieCommandTest : public mainframetest::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        makeFrame();
        auto recording = std::make_unique<RecordingMovieServices>();
        // Kept before ownership moves to the frame's commands; the tests set up and read the
        // recorder through this pointer.
        movie = recording.get();
        movie->folder = folder.path().string();
        frame->commands().setExportMovieServices(std::move(recording));
        // Every box is answered with Ok at once, so a test can count and compare messages without
        // anything waiting for a person.
        platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
            messages.push_back(request);
            return platform::ui::MessageAnswer::Ok;
        });
        platform::ui::setFileHook([this](const platform::ui::FileRequest& request) {
            requests.push_back(request);
            return answer;
        });
        platform::ui::setDialogHook([this](platform::ui::TemplateDialog& dialog) {
            // The label is noted before the button is pressed, so a cancelled dialog leaves its
            // label as well.
            labels.push_back(dialog.text(ExportDialog::kFileLabelId));
            dialog.click(confirmOptions ? platform::ui::kDialogIdOk : platform::ui::kDialogIdCancel);
        });
    }

    void TearDown() override
    {
        // These hooks refer to the fixture, so they are removed before it goes away.
        platform::ui::setDialogHook({});
        platform::ui::setFileHook({});
        MainFrameTest::TearDown();
    }

    // The save dialog's answer: the file typed and the filter it was chosen
    // under.
    void choose(const std::string& name, int filterIndex = 1)
    {
        // Filter positions count from 1: 1 is the AVI entry and 2 is the entry for all files.
        answer = platform::ui::FileChoice{folder / name, filterIndex};
    }
    // The router is expected to report the command as executed in every test, including those
    // where it is cancelled, refused or fails.
    void exportMovie() { EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kExportMovie)); }
    std::string pathOf(const std::string& name) const { return (folder / name).string(); }

    TempDir folder;
    RecordingMovieServices* movie = nullptr;
    // Left empty, it stands for a save dialog that was cancelled.
    std::optional<platform::ui::FileChoice> answer;
    bool confirmOptions = true;
    std::vector<platform::ui::FileRequest> requests;
    std::vector<std::string> labels;
    std::vector<platform::ui::MessageRequest> messages;
};

// The result counts from 1, as the file dialog expects. The comparison is exact, so the lower-case
// "all files" entry is not found and gives 1, and an empty list gives 1 as well.
TEST(ExportMovieFilterTest, TheFilterIndexIsTheFirstEqualEntryElseTheFirst)
{
    const std::vector<std::string> list = EMC::buildMovieFilterList();
    ASSERT_EQ((std::vector<std::string>{"AVI Files (*.avi)|*.avi|", "All Files (*.*)|*.*||"}), list);
    EXPECT_EQ(1, EMC::findFilterIndex(list, "AVI Files (*.avi)|*.avi|"));
    EXPECT_EQ(2, EMC::findFilterIndex(list, "All Files (*.*)|*.*||"));
    EXPECT_EQ(1, EMC::findFilterIndex(list, "all files (*.*)|*.*||"));
    EXPECT_EQ(1, EMC::findFilterIndex(list, EMC::kInitialLastFilter));
    EXPECT_EQ(1, EMC::findFilterIndex({}, "AVI Files (*.avi)|*.avi|"));
}

TEST_F(ExportMovieCommandTest, AMovieIsWrittenBetweenTheSaveHooksAndTheChosenFilterIsPreselectedNextTime)
{
    // The name is typed without an extension under the second filter, so one run shows both the
    // added extension and the filter being remembered.
    choose("first", 2);
    exportMovie();

    ASSERT_EQ(1u, requests.size());
    const platform::ui::FileRequest& request = requests[0];
    EXPECT_TRUE(request.save);
    // The two list entries are joined as they stand; the closing double bar comes from the last
    // one.
    EXPECT_EQ("AVI Files (*.avi)|*.avi|All Files (*.*)|*.*||", request.filter);
    EXPECT_EQ(1, request.filterIndex);
    EXPECT_EQ("Export as", request.title);
    EXPECT_EQ("avi", request.defaultExtension);
    EXPECT_EQ(folder.path(), request.folder);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_TRUE(request.hideReadOnly);
    EXPECT_TRUE(request.fileName.empty());

    // A name without extension takes the dialog's default one.
    const std::string path = pathOf("first.avi");
    // The path is stored before the options are confirmed, while the save hooks enclose only the
    // writing itself.
    EXPECT_EQ((std::vector<std::string>{"store " + path, "preSave " + path, "export " + path + " 32x24",
                                        "postSave " + path}),
              movie->journal);
    EXPECT_EQ((std::vector<std::string>{std::string(IOVocabulary::kExportCaption) + "first.avi"}), labels);
    // Frames 0 to 6, both ends; the person is told when the movie is done.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(EMC::writtenMessage(path, 7), messages[0].text);
    // The literal text is compared too, because the check above would still pass if the helper's
    // wording changed.
    EXPECT_EQ("The movie " + path + " was written: 7 frames.", messages[0].text);
    EXPECT_EQ(EMC::kUnsupportedCaption, messages[0].caption);
    EXPECT_EQ((std::pair<int, int>{0, 6}), movie->exportedRange);
    EXPECT_EQ(EMC::kProgressCaption, movie->progressCaption);
    // The window stays up through the export, counting the frames.
    EXPECT_TRUE(movie->progressShown);
    EXPECT_TRUE(movie->progressBlocks);
    // Seven captures and the reading after the export make eight texts. The first is empty because
    // nothing has been counted when frame 0 is captured; while frame 1 is captured the window says
    // "frame 1 of 7".
    const std::vector<std::string> counted{"",
                                           "Exporting AVI... frame 1 of 7",
                                           "Exporting AVI... frame 2 of 7",
                                           "Exporting AVI... frame 3 of 7",
                                           "Exporting AVI... frame 4 of 7",
                                           "Exporting AVI... frame 5 of 7",
                                           "Exporting AVI... frame 6 of 7",
                                           "Exporting AVI... frame 7 of 7"};
    EXPECT_EQ(counted, movie->progressTexts);
    EXPECT_EQ(2, movie->redraws);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    // The filter is remembered by its text, and findFilterIndex() turns it back into a position
    // for the next dialog.
    EXPECT_EQ("All Files (*.*)|*.*||", EMC::getLastMovieFilter());

    choose("second.avi", 1);
    exportMovie();
    ASSERT_EQ(2u, requests.size());
    // The second dialog opens with the earlier choice, although this export then picks the AVI
    // entry. The new choice shows only in the remembered filter afterwards.
    EXPECT_EQ(2, requests[1].filterIndex);
    EXPECT_EQ("AVI Files (*.avi)|*.avi|", EMC::getLastMovieFilter());
}

TEST_F(ExportMovieCommandTest, OnlyAnAviExtensionInAnyLetterCasePasses)
{
    const struct {
        const char* typed;
        // A null pointer marks a name that must be refused.
        const char* written;
    } cases[] = {{"clip", "clip.avi"}, {"mixed.Avi", "mixed.Avi"}, {"upper.AVI", "upper.AVI"}, {"take.bmp", nullptr},
                 {"take.avi.bmp", nullptr}};
    for (const auto& c : cases) {
        movie->journal.clear();
        messages.clear();
        const std::string before = EMC::getLastMovieFilter();
        choose(c.typed, 2);
        exportMovie();
        // Accepted names end with the message about seven written frames, so one message is
        // expected on either branch and its text tells them apart.
        if (c.written) {
            ASSERT_EQ(1u, messages.size()) << c.typed;
            EXPECT_EQ(EMC::writtenMessage(pathOf(c.written), 7), messages[0].text) << c.typed;
            EXPECT_TRUE(std::filesystem::exists(pathOf(c.written))) << c.typed;
            EXPECT_EQ("All Files (*.*)|*.*||", EMC::getLastMovieFilter()) << c.typed;
            continue;
        }
        ASSERT_EQ(1u, messages.size()) << c.typed;
        EXPECT_EQ("Unsupported file format.", messages[0].text);
        EXPECT_EQ("Export Movie...", messages[0].caption);
        EXPECT_EQ(platform::ui::MessageButtons::Ok, messages[0].buttons);
        EXPECT_EQ(platform::ui::MessageOwner::None, messages[0].owner);
        EXPECT_EQ(before, EMC::getLastMovieFilter()) << c.typed;
        // The path is stored before the extension is judged, so a refused name leaves that one
        // entry. No save hook runs and no options dialog is needed.
        EXPECT_EQ((std::vector<std::string>{"store " + pathOf(c.typed)}), movie->journal) << c.typed;
        EXPECT_FALSE(std::filesystem::exists(pathOf(c.typed))) << c.typed;
    }
}

TEST_F(ExportMovieCommandTest, AnExistingFileIsShownAsReplacedAndCancelledOptionsWriteNothing)
{
    TempDir::writeFile(folder / "old.avi", "kept");
    // The options dialog is cancelled for both names, so its label is the only thing that differs
    // between an existing file and a new one.
    confirmOptions = false;
    choose("old.avi");
    exportMovie();
    choose("new.avi");
    exportMovie();

    EXPECT_EQ((std::vector<std::string>{std::string(IOVocabulary::kReplaceCaption) + "old.avi",
                                        std::string(IOVocabulary::kExportCaption) + "new.avi"}),
              labels);
    // Cancelling the options comes after the path has been stored but before preSave, so each run
    // leaves just its store entry.
    EXPECT_EQ((std::vector<std::string>{"store " + pathOf("old.avi"), "store " + pathOf("new.avi")}), movie->journal);
    EXPECT_EQ("kept", TempDir::readFile(folder / "old.avi"));
    EXPECT_FALSE(std::filesystem::exists(folder / "new.avi"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportMovieCommandTest, AReadOnlyFileIsRefusedByTheSaveDialog)
{
    TempDir::writeFile(folder / "locked.avi", "kept");
    std::string problem;
    // An assertion rather than an expectation, since the rest proves nothing if the file is still
    // writable.
    ASSERT_TRUE(platform::os::setReadOnly(folder / "locked.avi", true, problem)) << problem;
    choose("locked.avi");
    exportMovie();
    // Even the store entry is missing, which shows that the refusal comes earlier than that of a
    // wrong extension.
    EXPECT_TRUE(movie->journal.empty());
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(messages.empty());
    // The attribute is taken off before the test ends, because Windows refuses to delete a
    // read-only file.
    ASSERT_TRUE(platform::os::setReadOnly(folder / "locked.avi", false, problem)) << problem;
    EXPECT_EQ("kept", TempDir::readFile(folder / "locked.avi"));
}

TEST_F(ExportMovieCommandTest, ACancelledSaveDialogDoesNothing)
{
    answer.reset();
    exportMovie();
    // The dialog was opened once, so the empty journal comes from the cancelled choice and not
    // from a command that failed to start.
    EXPECT_EQ(1u, requests.size());
    EXPECT_TRUE(movie->journal.empty());
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportMovieCommandTest, CancelStopsAfterTheCurrentFrameAndLeavesWhatThePathHeld)
{
    const struct {
        const char* name;
        const char* before; // nullptr: no file there
        // Counts buffered frames from 0, while the text in the window counts from 1.
        int cancelAt;
    } cases[] = {{"fresh.avi", nullptr, 0}, {"fresh2.avi", nullptr, 3}, {"kept.avi", "kept", 2}};
    for (const auto& c : cases) {
        const std::string path = pathOf(c.name);
        if (c.before)
            TempDir::writeFile(folder / c.name, c.before);
        // The recorder is shared by all cases, so the entries of the previous one are dropped
        // before the next export.
        movie->journal.clear();
        movie->progressTexts.clear();
        movie->cancelAtFrame = c.cancelAt;
        choose(c.name);
        exportMovie();

        // The frame being taken when Cancel was pressed is the last one.
        EXPECT_EQ(static_cast<std::size_t>(c.cancelAt) + 2, movie->progressTexts.size()) << c.name;
        EXPECT_EQ(EMC::frameProgressText(c.cancelAt + 1, 7), movie->progressTexts.back()) << c.name;
        // There is no postSave entry: the closing hook belongs to a movie that was completed.
        EXPECT_EQ((std::vector<std::string>{"store " + path, "preSave " + path, "export " + path + " 32x24"}),
                  movie->journal)
            << c.name;
        // A person who pressed Cancel is not told about it again.
        EXPECT_TRUE(messages.empty()) << c.name;
        if (c.before)
            EXPECT_EQ(c.before, TempDir::readFile(folder / c.name)) << c.name;
        else
            EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    }
    // Nothing written on the side stays behind either.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    // Only the file that existed beforehand remains. With a single name expected, the order of the
    // listing does not matter.
    EXPECT_EQ((std::vector<std::string>{"kept.avi"}), left);
}

// The file names in the folder.
std::vector<std::string> folderEntries(const TempDir& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no particular order, so they are sorted to be
    // comparable with a list.
    std::sort(names.begin(), names.end());
    return names;
}

// A failure part way through says what failed and leaves the path as it
// was: the frames written before it are removed, not put in place. A movie
// that could not be written is told as every export's file is, with its
// file and why; every failure under the error icon.
TEST_F(ExportMovieCommandTest, AMovieThatCannotBeWrittenIsReportedAndThePathKeepsWhatItHeld)
{
    // Each case lowers one threshold and leaves the other at kBufferedFrames, where it has no
    // effect. With nothingDrawnFrom at 3, frames 0 to 2 are captured and the fourth capture comes
    // back empty; at 0 the very first one does.
    const struct {
        const char* name;
        const char* before; // nullptr: no file there
        int nothingDrawnFrom;
        int grabRaisesFrom;
        // An empty capture is reported with the path and the reason, whereas an exception raised
        // by the view is shown with its own text alone.
        std::string message;
    } cases[] = {
        {"blank.avi", nullptr, 0, RecordingMovieServices::kBufferedFrames,
         "Cannot write " + pathOf("blank.avi") + ": " + VideoExporter::kNothingDrawnText},
        {"cut.avi", nullptr, 3, RecordingMovieServices::kBufferedFrames,
         "Cannot write " + pathOf("cut.avi") + ": " + VideoExporter::kNothingDrawnText},
        {"kept.avi", "kept", 3, RecordingMovieServices::kBufferedFrames,
         "Cannot write " + pathOf("kept.avi") + ": " + VideoExporter::kNothingDrawnText},
        {"raised.avi", nullptr, RecordingMovieServices::kBufferedFrames, 2, RecordingMovieServices::kGrabFailure},
        {"kept2.avi", "kept2", RecordingMovieServices::kBufferedFrames, 2, RecordingMovieServices::kGrabFailure},
    };
    std::vector<std::string> kept;
    for (const auto& c : cases) {
        const std::string path = pathOf(c.name);
        if (c.before) {
            TempDir::writeFile(folder / c.name, c.before);
            kept.push_back(c.name);
        }
        movie->journal.clear();
        messages.clear();
        // Both thresholds are set for every case, so the failure of one case does not carry over
        // into the next.
        movie->nothingDrawnFrom = c.nothingDrawnFrom;
        movie->grabRaisesFrom = c.grabRaisesFrom;
        choose(c.name);
        exportMovie();

        // The run got as far as the export, and the missing postSave entry shows that a failure
        // skips the closing hook just as a cancel does.
        EXPECT_EQ((std::vector<std::string>{"store " + path, "preSave " + path, "export " + path + " 32x24"}),
                  movie->journal)
            << c.name;
        ASSERT_EQ(1u, messages.size()) << c.name;
        EXPECT_EQ(c.message, messages[0].text) << c.name;
        // Failures carry the application's title, unlike the finished movie and the refused
        // extension, which use the export command's own caption.
        EXPECT_EQ(kApplicationTitle, messages[0].caption) << c.name;
        EXPECT_EQ(platform::ui::MessageIcon::Error, messages[0].icon) << c.name;
        if (c.before)
            EXPECT_EQ(c.before, TempDir::readFile(folder / c.name)) << c.name;
        else
            EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    }
    // Nothing written on the side stays behind either.
    std::sort(kept.begin(), kept.end());
    // Both sides are sorted, and they must match completely, so a leftover temporary file would
    // fail here too.
    EXPECT_EQ(kept, folderEntries(folder));
}

// With no recorded frame in the save range (an import has just emptied the
// recording) nothing is written and the person is told so, not shown a
// success.
TEST_F(ExportMovieCommandTest, WithoutRecordedFramesNothingIsWrittenAndThePersonIsTold)
{
    TempDir::writeFile(folder / "old.avi", "kept");
    // Nothing simulated: the buffer holds frame 0 alone.
    movie->bufferedFrames = 1;
    // The range still names frame 0, so an ordinary export of one frame would be possible by the
    // numbers; the test expects it to be treated as nothing recorded.
    movie->saveRange = {0, 0};
    // One name exists and one does not, so the same run shows that an old file is kept and that no
    // empty new one appears.
    for (const char* name : {"old.avi", "new.avi"}) {
        movie->journal.clear();
        messages.clear();
        choose(name);
        exportMovie();

        const std::string path = pathOf(name);
        // The export is entered and only then turns out to have nothing to write, so the entries
        // match those of a failed movie.
        EXPECT_EQ((std::vector<std::string>{"store " + path, "preSave " + path, "export " + path + " 32x24"}),
                  movie->journal)
            << name;
        ASSERT_EQ(1u, messages.size()) << name;
        EXPECT_EQ(EMC::kNoFramesMessage, messages[0].text);
        // The caption is that of an ordinary export message and not the application's title used
        // for failures.
        EXPECT_EQ(EMC::kUnsupportedCaption, messages[0].caption);
    }
    EXPECT_EQ("kept", TempDir::readFile(folder / "old.avi"));
    EXPECT_EQ((std::vector<std::string>{"old.avi"}), folderEntries(folder));
}

// The progress window stays over the main window while the movie is
// written, as every dialog shows over the window the person works in.
TEST_F(ExportMovieCommandTest, TheProgressWindowStaysOverTheMainWindow)
{
    // The main window is moved and shown first, so that there is a definite place over which the
    // progress window should appear.
    frame->window().moveTo(120, 60);
    frame->window().show();
    choose("placed.avi");
    exportMovie();
    // Guards the dereference below: the place stays empty when no progress window was found during
    // the export.
    ASSERT_TRUE(movie->progressPlace);
    const platform::ui::Rect main = frame->window().frameRect();
    const platform::ui::Rect shown = *movie->progressPlace;
    // Centres are compared instead of edges because the two windows differ in size. Two pixels are
    // allowed for rounding, as integer halving can lose part of a pixel on each side.
    EXPECT_NEAR((main.left + main.right) / 2, (shown.left + shown.right) / 2, 2) << "at " << shown.left;
    EXPECT_NEAR((main.top + main.bottom) / 2, (shown.top + shown.bottom) / 2, 2) << "at " << shown.top;
    frame->window().hide();
}

TEST_F(ExportMovieCommandTest, WithoutAViewTheMovieTakesTheProgressWindowsSize)
{
    // The recorder's viewSize still says 32 by 24, so finding that size in the journal would mean
    // the command had asked a view that is not there.
    movie->view = false;
    choose("plain.avi");
    exportMovie();
    // Store, preSave, export and postSave: the movie is completed even without a view. The count
    // also protects the access to the third entry below.
    ASSERT_EQ(4u, movie->journal.size());
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The size itself is left open, and the next two checks rule out just the view's size and an
    // empty one.
    EXPECT_EQ(0u, movie->journal[2].rfind("export " + pathOf("plain.avi") + " ", 0)) << movie->journal[2];
    EXPECT_NE(movie->journal[2], "export " + pathOf("plain.avi") + " 32x24");
    EXPECT_NE(movie->journal[2], "export " + pathOf("plain.avi") + " 0x0");
    // With no view there is nothing to redraw, in contrast to the two redraws of an export with
    // one.
    EXPECT_EQ(0, movie->redraws);
}

} // namespace
