/*
 * Drives VideoGeneratorDialog the way a person would, by typing into its edits and clicking its
 * buttons, and checks what the dialog lists, which messages it shows and which movies or bitmaps
 * end up on disk. The shared fixture installs hooks that answer message, codec, folder and file
 * prompts, so a test queues its answers before the click that needs them. Creation tests import a
 * folder of marked bitmaps, type rate, folder and file name, click Create, then read the movie
 * back and compare its frames with the same marks. The later tests cover splitting, the browse
 * buttons, the progress bar and closing.
 */
#include "fileio/AVIException.h"
#include "fileio/RenderViewSizeSource.h"
#include "fileio/VideoGeneratorDialog.h"
#include "fileio/tests/MovieFormatTestSupport.h"

#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/FolderBrowser.h"
#include "platform/video/MovieReader.h"
#include "render/materials/DIB.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using D = VideoGeneratorDialog;
using moviefiletest::DialogAnswers;
using moviefiletest::flatFrame;
using moviefiletest::levelOfFrame;
using moviefiletest::readMovie;

// The view size handed to the dialog and the size of the bitmaps written to disk are the same
// pair, so frames read back can be compared whole with flatFrame output of this size.
constexpr int kGeneratorFrameWidth = 16;
constexpr int kGeneratorFrameHeight = 12;

// A fixed view size, so the dialog under test needs no real render view to ask.
class GeneratorViewSize : public RenderViewSizeSource {
public:
    Size getRenderViewSize() const override { return {kGeneratorFrameWidth, kGeneratorFrameHeight}; }
};

// The mark becomes a flat grey or colour level through levelOfFrame, so a frame read back from a
// movie tells which bitmap it came from, and the expected frame is rebuilt from the same index.
void writeGeneratorBitmap(const std::filesystem::path& path, int mark)
{
    DIB::saveBMP(flatFrame(kGeneratorFrameWidth, kGeneratorFrameHeight, levelOfFrame(mark)).data(), path.string(),
                 true);
}

// The folder browser and the open-file dialog answered in order; every
// request is kept. An empty answer cancels.
class GeneratorBrowserAnswers {
public:
    // Both hooks capture this object's address, so they may only stay installed while it lives.
    GeneratorBrowserAnswers()
    {
        platform::ui::setFolderHook([this](const platform::ui::FolderRequest& request) {
            folderRequests.push_back(request);
            // Stays empty when nothing is queued, so a browse the test did not plan for acts as a
            // cancel instead of calling front() on an empty deque. A queued nullopt gives the same
            // result but also uses up its place in the queue.
            std::optional<std::filesystem::path> answer;
            if (!folders.empty()) {
                answer = folders.front();
                folders.pop_front();
            }
            return answer;
        });
        platform::ui::setFileHook([this](const platform::ui::FileRequest& request) {
            fileRequests.push_back(request);
            // Unlike the folders, the choice is not consumed: it answers each file request until
            // the test changes it.
            return file;
        });
    }
    // Empty hooks replace the ones that point at this object, so a later test cannot call into a
    // destroyed one.
    ~GeneratorBrowserAnswers()
    {
        platform::ui::setFolderHook({});
        platform::ui::setFileHook({});
    }
    // A copy would leave the hooks writing to the first object while the test read the second, and
    // either destructor would remove the hooks of both.
    GeneratorBrowserAnswers(const GeneratorBrowserAnswers&) = delete;
    GeneratorBrowserAnswers& operator=(const GeneratorBrowserAnswers&) = delete;

    std::deque<std::optional<std::filesystem::path>> folders;
    std::optional<platform::ui::FileChoice> file;
    std::vector<platform::ui::FolderRequest> folderRequests;
    std::vector<platform::ui::FileRequest> fileRequests;
};

// Shared setup for the dialog tests. Members are built in declaration order and destroyed in
// reverse, so the answers, the browser hooks, the temporary folder and the view size exist before
// the generator and outlive it. Keep the generator last.
class VideoGeneratorDialogTest : public ::testing::Test {
protected:
    // Tests work on the dialog without running it modally, so the initialisation is called by hand
    // before the first click.
    void SetUp() override { generator.OnInitDialog(); }

    platform::ui::TemplateDialog& dialog() { return generator.dialog(); }

    // One inner vector per row, with the cells in column order: file name, then folder.
    std::vector<std::vector<std::string>> listed() { return dialog().rows(D::kImageListId); }

    // Imports the folder through the "..." button as the person would.
    void importFolder(const std::filesystem::path& folder)
    {
        // The click takes the front of the queue, so the folder just pushed is used only if no
        // earlier answer is still waiting.
        browser.folders.push_back(folder);
        dialog().click(D::kImportFolderId);
    }

    bool allControlsEnabled()
    {
        // Asks the dialog for its own list of controls, so a control added there is checked here
        // too. The exact list is pinned separately in the first test.
        for (int id : generator.controlsToDisable())
            if (!dialog().isEnabled(id))
                return false;
        return true;
    }

    // Three marked bitmaps and a text file in a folder of their own.
    std::filesystem::path imageFolder()
    {
        const std::filesystem::path folder = dir / "images";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < 3; ++i)
            writeGeneratorBitmap(folder / ("image" + std::to_string(i) + ".bmp"), i);
        // If an import took this file as well, the tests that expect three frames and a bar range
        // of 0 to 3 would fail.
        TempDir::writeFile(folder / "notes.txt", "not an image");
        return folder;
    }

    // Declaration order matters here: see the note on the fixture before moving any of these.
    DialogAnswers answers;
    GeneratorBrowserAnswers browser;
    TempDir dir;
    GeneratorViewSize viewSize;
    VideoGeneratorDialog generator{viewSize};
};

TEST_F(VideoGeneratorDialogTest, ItStartsWithTwoColumnsTheDefaultRateAndEverythingEnabled)
{
    const std::vector<platform::ui::DialogListColumn> columns = dialog().columns(D::kImageListId);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[D::kFileColumn].title, "File");
    EXPECT_EQ(columns[D::kPathColumn].title, "Path");
    // Each column gets 45 percent of the list's client width, cut down to a whole number: a width
    // of 201 gives 90.45 and so 90. The same cast is needed here for the values to match.
    const int share = static_cast<int>(dialog().clientWidth(D::kImageListId) * 0.45);
    EXPECT_GT(share, 0);
    EXPECT_EQ(columns[0].width, share);
    EXPECT_EQ(columns[1].width, share);
    EXPECT_EQ(dialog().text(D::kFrameRateEditId), "25");
    // Vectors compare in order, so moving an id within the dialog's list fails this check just as
    // adding or dropping one does.
    EXPECT_EQ(generator.controlsToDisable(),
              (std::vector<int>{D::kFrameRateEditId, D::kCreationPathEditId, D::kCreationFileEditId, D::kClearImagesId,
                                D::kCloseId, D::kDeleteImagesId, D::kSplitFileEditId, D::kSplitPathEditId,
                                D::kImageListId, D::kBrowseCreationPathId, D::kImportFolderId, D::kBrowseSplitFileId,
                                D::kBrowseSplitPathId, D::kSplitId, D::kCreateId}));
    EXPECT_TRUE(allControlsEnabled());
}

TEST_F(VideoGeneratorDialogTest, AnImportListsTheBitmapsByNameWhateverTheirCase)
{
    const std::filesystem::path folder = dir / "mixed";
    // A directory whose name ends in .bmp: an import that looked at the extension alone would list
    // it.
    std::filesystem::create_directories(folder / "sub.bmp");
    // Written in the order b, a, c, while the list must read a, b, c, so the order comes from the
    // names and not from when the files were made.
    writeGeneratorBitmap(folder / "b.BMP", 0);
    writeGeneratorBitmap(folder / "a.bmp", 1);
    writeGeneratorBitmap(folder / "c.Bmp", 2);
    // Starts with the wanted extension but goes on, so a test for ".bmp" anywhere in the name
    // would wrongly accept it.
    TempDir::writeFile(folder / "d.bmpx", "no");
    TempDir::writeFile(folder / "e.txt", "no");
    // Chosen with a separator at its end: the list shows the folder without it.
    importFolder(folder.string() + "/");
    EXPECT_EQ(listed(), (std::vector<std::vector<std::string>>{
                            {"a.bmp", folder.string()}, {"b.BMP", folder.string()}, {"c.Bmp", folder.string()}}));
    EXPECT_EQ(generator.collectImagePaths(),
              (std::vector<std::string>{(folder / "a.bmp").string(), (folder / "b.BMP").string(),
                                        (folder / "c.Bmp").string()}));
    ASSERT_EQ(browser.folderRequests.size(), 1u);
    EXPECT_EQ(browser.folderRequests[0].title, "Choose Folder to import:");
    // No row is selected yet, so there is no image folder to start from.
    EXPECT_EQ(browser.folderRequests[0].startFolder, "");
}

TEST_F(VideoGeneratorDialogTest, ASecondImportGoesAboveTheFirstAndStartsAtTheSelectedImagesFolder)
{
    const std::filesystem::path first = dir / "first";
    const std::filesystem::path second = dir / "second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    writeGeneratorBitmap(first / "one.bmp", 0);
    writeGeneratorBitmap(first / "two.bmp", 1);
    writeGeneratorBitmap(second / "x.bmp", 2);
    importFolder(first);
    // Importing the same folder again adds its images a second time. Duplicates are kept, which
    // lets an image appear in the movie more than once.
    importFolder(first);
    EXPECT_EQ(listed(), (std::vector<std::vector<std::string>>{{"one.bmp", first.string()},
                                                               {"two.bmp", first.string()},
                                                               {"one.bmp", first.string()},
                                                               {"two.bmp", first.string()}}));
    // Row 1 is two.bmp from the first folder, so the next browse must start there. The images of
    // the second folder then go in at row 0 and push the other four down.
    dialog().selectRows(D::kImageListId, {1});
    importFolder(second);
    ASSERT_EQ(listed().size(), 5u);
    EXPECT_EQ(listed()[0], (std::vector<std::string>{"x.bmp", second.string()}));
    EXPECT_EQ(browser.folderRequests.back().startFolder, first);
    // Cancelling the browser lists nothing more.
    browser.folders.push_back(std::nullopt);
    dialog().click(D::kImportFolderId);
    EXPECT_EQ(listed().size(), 5u);
}

TEST_F(VideoGeneratorDialogTest, DeleteRemovesExactlyTheSelectedImagesAndClearRemovesAll)
{
    const std::filesystem::path folder = dir / "five";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 5; ++i)
        writeGeneratorBitmap(folder / ("f" + std::to_string(i) + ".bmp"), i);
    importFolder(folder);
    // Rows 2 and 3 are neighbours on purpose. Deleting by ascending index without allowing for the
    // shift would go wrong: removing 0 leaves f1 f2 f3 f4, removing 2 then takes f3, index 3 is
    // past the end and f2 survives.
    dialog().selectRows(D::kImageListId, {0, 2, 3});
    dialog().click(D::kDeleteImagesId);
    EXPECT_EQ(listed(),
              (std::vector<std::vector<std::string>>{{"f1.bmp", folder.string()}, {"f4.bmp", folder.string()}}));
    // A selection left behind by index would now point at other images, and a second Delete would
    // remove those.
    EXPECT_TRUE(dialog().selectedRows(D::kImageListId).empty());
    dialog().click(D::kClearImagesId);
    EXPECT_TRUE(listed().empty());
}

// One way of typing the creation folder. The name becomes the suffix of the test's name, so it
// must be unique and made of letters and digits.
struct GeneratorFolderCase {
    const char* name;
    const char* ending; // what the typed creation folder ends with
};

class VideoGeneratorCreation : public VideoGeneratorDialogTest,
                               public ::testing::WithParamInterface<GeneratorFolderCase> {};

// Runs once per folder ending. All of them must give the same movie in the same folder, so the
// expectations use the folder without its ending.
TEST_P(VideoGeneratorCreation, AMovieIsMadeAtTheTypedRateInTheCreationFolder)
{
    importFolder(imageFolder());
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out);
    dialog().typeText(D::kFrameRateEditId, "12");
    dialog().typeText(D::kCreationPathEditId, out.string() + GetParam().ending);
    dialog().typeText(D::kCreationFileEditId, "made.avi");
    dialog().click(D::kCreateId);
    ASSERT_EQ(answers.messages().size(), 1u);
    // rfind with position 0 can match only at the start, so 0 means the message begins with this
    // text. The start and the end are checked apart, leaving the separator between folder and file
    // name open.
    EXPECT_EQ(0u, answers.messages()[0].rfind(D::kMovieStart + out.string(), 0)) << answers.messages()[0];
    EXPECT_TRUE(answers.messages()[0].ends_with(std::string("made.avi") + D::kMadeFrom + "3" + D::kImagesEnd))
        << answers.messages()[0];
    // The codec is asked for once per movie, not once per image.
    EXPECT_EQ(answers.compressionAsked(), 1);
    const std::vector<movietest::Bytes> frames = readMovie(out / "made.avi");
    ASSERT_EQ(frames.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frames[static_cast<std::size_t>(i)], flatFrame(kGeneratorFrameWidth, kGeneratorFrameHeight,
                                                                 levelOfFrame(i)))
            << "frame " << i;
    platform::video::MovieReader reader;
    ASSERT_TRUE(reader.open(out / "made.avi", platform::video::MovieAccess::Read));
    EXPECT_EQ(reader.streamInfo().rate, 12u);
    // Only the movie was made, in the folder itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(allControlsEnabled());
    // The bar returns to 0 but its range keeps the number of images from the last run.
    EXPECT_EQ(dialog().position(D::kProgressBarId), 0);
    EXPECT_EQ(dialog().range(D::kProgressBarId), std::make_pair(0, 3));
}

// Where a backslash is an ordinary character in file names, that ending would name a different
// folder unless the dialog handles it, so it is tested beside the slash.
INSTANTIATE_TEST_SUITE_P(Cases, VideoGeneratorCreation,
                         ::testing::Values(GeneratorFolderCase{"Plain", ""}, GeneratorFolderCase{"EndsInSlash", "/"},
                                           GeneratorFolderCase{"EndsInBackslash", "\\"}),
                         [](const auto& info) { return std::string(info.param.name); });

class VideoGeneratorLowRates : public VideoGeneratorDialogTest, public ::testing::WithParamInterface<const char*> {};

// The refusal has to come before the codec question and before the file is created, hence the zero
// count and the missing movie.
TEST_P(VideoGeneratorLowRates, AreRefusedBeforeAnythingIsOpened)
{
    importFolder(imageFolder());
    // The edit keeps digits only, so "abc" arrives as an empty text like the first case, while "0"
    // and "00" reach the check as a real zero.
    dialog().typeText(D::kFrameRateEditId, GetParam());
    dialog().typeText(D::kCreationPathEditId, dir.path().string());
    dialog().typeText(D::kCreationFileEditId, "made.avi");
    dialog().click(D::kCreateId);
    EXPECT_EQ(answers.messages(), (std::vector<std::string>{D::kFrameRateTooLowMessage}));
    EXPECT_EQ(answers.compressionAsked(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "made.avi"));
    EXPECT_TRUE(allControlsEnabled());
    // Still usable: a valid rate then makes the movie.
    dialog().typeText(D::kFrameRateEditId, "5");
    dialog().click(D::kCreateId);
    EXPECT_EQ(readMovie(dir / "made.avi").size(), 3u);
}

// A minus sign cannot be typed, so "-4" is no longer among them.
INSTANTIATE_TEST_SUITE_P(Cases, VideoGeneratorLowRates, ::testing::Values("", "0", "00", "abc"));

// A rate past an int once made a movie at 2147483647 frames a second: it is
// refused naming the box and the text, and nothing is opened.
TEST_F(VideoGeneratorDialogTest, ARatePastAnIntIsRefusedNamingTheBoxAndTheText)
{
    importFolder(imageFolder());
    // Eleven digits pass the digit filter of the edit, so only the range check made on Create can
    // stop this value.
    dialog().typeText(D::kFrameRateEditId, "99999999999");
    dialog().typeText(D::kCreationPathEditId, dir.path().string());
    dialog().typeText(D::kCreationFileEditId, "made.avi");
    dialog().click(D::kCreateId);
    EXPECT_EQ(answers.messages(),
              (std::vector<std::string>{
                  "Frame Rate cannot be \"99999999999\": it must be a whole number from 1 to 2147483647."}));
    EXPECT_EQ(answers.compressionAsked(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "made.avi"));
    EXPECT_TRUE(allControlsEnabled());
}

TEST_F(VideoGeneratorDialogTest, TheRateEditTakesDigitsOnly)
{
    // Characters are dropped one by one and the digits around them close up, so "2.5" becomes 25
    // and not 2. Each pass also replaces the text left by the one before.
    const std::pair<const char*, const char*> typed[] = {{"12", "12"}, {"1x2", "12"}, {"-4", "4"}, {"abc", ""},
                                                         {"2.5", "25"}};
    for (const auto& [text, kept] : typed) {
        dialog().typeText(D::kFrameRateEditId, text);
        EXPECT_EQ(dialog().text(D::kFrameRateEditId), kept) << text;
    }
}

TEST_F(VideoGeneratorDialogTest, CreationWithNoImagesDoesNothing)
{
    dialog().typeText(D::kCreationPathEditId, dir.path().string());
    dialog().typeText(D::kCreationFileEditId, "made.avi");
    dialog().click(D::kCreateId);
    // An empty list is passed over silently: there is no message, no codec question and no file.
    EXPECT_TRUE(answers.messages().empty());
    EXPECT_EQ(answers.compressionAsked(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "made.avi"));
}

TEST_F(VideoGeneratorDialogTest, TheControlsAreDisabledAndTheBarAdvancesWhileTheMovieIsMade)
{
    const std::filesystem::path folder = imageFolder();
    // The last image cannot be read: the exporter says so in the middle of the run.
    TempDir::writeFile(folder / "image9.bmp", "not a bitmap");
    // The names sort as image0, image1, image2, image9, so the unreadable file comes last of the
    // four.
    importFolder(folder);
    struct Seen {
        std::pair<int, int> range;
        int position = -1;
        bool anyEnabled = true;
    };
    std::vector<Seen> seen;
    // The hook runs inside the click on Create, while a message is up. That is the only moment to
    // see the disabled controls and the moving bar, since both are reset by the time the click
    // returns.
    platform::ui::setMessageHook([&](const platform::ui::MessageRequest&) {
        bool anyEnabled = false;
        for (int id : generator.controlsToDisable())
            anyEnabled = anyEnabled || dialog().isEnabled(id);
        seen.push_back({dialog().range(D::kProgressBarId), dialog().position(D::kProgressBarId), anyEnabled});
        return platform::ui::MessageAnswer::Ok;
    });
    dialog().typeText(D::kCreationPathEditId, dir.path().string());
    dialog().typeText(D::kCreationFileEditId, "made.avi");
    dialog().click(D::kCreateId);
    // The image refused, then what was made, over the bar as far as it got.
    ASSERT_EQ(seen.size(), 2u);
    // The range counts the four listed images, including the one that fails. The bar reads 2 when
    // image9 is refused and 3 at the closing message, which matches the three frames in the movie.
    EXPECT_EQ(seen[0].range, std::make_pair(0, 4));
    EXPECT_EQ(seen[0].position, 2); // the frames before it were written
    EXPECT_FALSE(seen[0].anyEnabled);
    EXPECT_EQ(seen[1].position, 3);
    EXPECT_FALSE(seen[1].anyEnabled);
    // A refused image is left out and the run goes on, so the three good frames still make a
    // readable movie.
    EXPECT_EQ(readMovie(dir / "made.avi").size(), 3u);
    EXPECT_TRUE(allControlsEnabled());
    EXPECT_EQ(dialog().position(D::kProgressBarId), 0);
}

// A finished tool says what it made, with the bar full while the person
// reads it; the bar goes back to 0 afterwards.
TEST_F(VideoGeneratorDialogTest, AFinishedToolSaysWhatItMadeOverAFullBar)
{
    importFolder(imageFolder());
    std::vector<std::pair<std::string, int>> seen;
    // Pairs each message with the bar's position at that moment, because the bar is back at 0 once
    // the click has returned.
    platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
        seen.emplace_back(request.text, dialog().position(D::kProgressBarId));
        return platform::ui::MessageAnswer::Ok;
    });
    dialog().typeText(D::kCreationPathEditId, dir.path().string());
    dialog().typeText(D::kCreationFileEditId, "made.avi");
    dialog().click(D::kCreateId);
    const std::filesystem::path frames = dir / "frames";
    std::filesystem::create_directories(frames);
    // Splits the movie made just above, so this half depends on the creation having succeeded.
    dialog().typeText(D::kSplitFileEditId, (dir / "made.avi").string());
    dialog().typeText(D::kSplitPathEditId, frames.string());
    dialog().click(D::kSplitId);
    // The hook refers to a local vector, so it is removed before that vector goes out of scope.
    platform::ui::setMessageHook({});
    const std::vector<std::pair<std::string, int>> expected = {
        {D::kMovieStart + (dir / "made.avi").string() + D::kMadeFrom + "3" + D::kImagesEnd, 3},
        {D::kMovieStart + (dir / "made.avi").string() + D::kSplitInto + "3" + D::kImagesIn + frames.string() + "/.",
         3},
    };
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(dialog().position(D::kProgressBarId), 0);
}

TEST_F(VideoGeneratorDialogTest, AFailedCreationShowsTheMessageAndLeavesTheDialogUsable)
{
    importFolder(imageFolder());
    // The codec prompt will be answered with a cancel, which makes the creation fail after the
    // rate and the image list have been accepted.
    answers.cancelCodec();
    dialog().typeText(D::kCreationPathEditId, dir.path().string());
    dialog().typeText(D::kCreationFileEditId, "made.avi");
    dialog().click(D::kCreateId);
    EXPECT_EQ(answers.messages(), (std::vector<std::string>{AVIException::kCodecNotSelected}));
    EXPECT_TRUE(allControlsEnabled());
    EXPECT_EQ(dialog().position(D::kProgressBarId), 0);
    // A cancelled creation must not leave an empty or partial movie behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "made.avi"));
}

TEST_F(VideoGeneratorDialogTest, AnEmptySplitNameIsAskedFor)
{
    // Nothing was typed into the split edits, so the file name is still empty.
    dialog().click(D::kSplitId);
    EXPECT_EQ(answers.messages(), (std::vector<std::string>{"Please select a file to split."}));
    EXPECT_TRUE(allControlsEnabled());
}

TEST_F(VideoGeneratorDialogTest, ASplitOfNoFileShowsTheOpeningErrorAndTheNextSplitWorks)
{
    const std::filesystem::path out = dir / "frames";
    std::filesystem::create_directories(out);
    dialog().typeText(D::kSplitFileEditId, (dir / "none.avi").string());
    // The trailing backslash must not show up later: the message expected after the good split has
    // the folder followed by "/." only.
    dialog().typeText(D::kSplitPathEditId, out.string() + "\\");
    dialog().click(D::kSplitId);
    EXPECT_EQ(answers.messages(), (std::vector<std::string>{AVIException::kOpenDiscError}));
    EXPECT_TRUE(allControlsEnabled());
    EXPECT_EQ(dialog().position(D::kProgressBarId), 0);

    moviefiletest::writeMarkedMovie(dir / "marked.avi", 3, 10);
    // Only the file name is typed again. The split folder has to survive the failed attempt, or
    // the frames would not land in it.
    dialog().typeText(D::kSplitFileEditId, (dir / "marked.avi").string());
    dialog().click(D::kSplitId);
    // Messages add up over the test, so index 0 is still the opening error and index 1 belongs to
    // this split.
    ASSERT_EQ(answers.messages().size(), 2u);
    EXPECT_EQ(answers.messages()[1], D::kMovieStart + (dir / "marked.avi").string() + D::kSplitInto + "3" +
                                         D::kImagesIn + out.string() + "/.");
    // Frames are numbered from zero and padded to four digits.
    for (const char* name : {"0000.bmp", "0001.bmp", "0002.bmp"})
        EXPECT_TRUE(std::filesystem::exists(out / name)) << name;
    EXPECT_EQ(dialog().range(D::kProgressBarId), std::make_pair(0, 3));
    EXPECT_EQ(dialog().position(D::kProgressBarId), 0);
    EXPECT_TRUE(allControlsEnabled());
}

TEST_F(VideoGeneratorDialogTest, TheBrowsersAskWithTheirTitlesAndFillTheirEdits)
{
    dialog().typeText(D::kCreationPathEditId, "/start/here");
    // Three answers for the three folder clicks below, used up in this order; the last one is a
    // cancel.
    browser.folders = {std::filesystem::path("/chosen/one"), std::filesystem::path("/chosen/two"), std::nullopt};
    dialog().click(D::kBrowseCreationPathId);
    dialog().click(D::kBrowseSplitPathId);
    dialog().click(D::kBrowseSplitPathId); // cancelled: the edit keeps its folder
    EXPECT_EQ(dialog().text(D::kCreationPathEditId), "/chosen/one");
    EXPECT_EQ(dialog().text(D::kSplitPathEditId), "/chosen/two");
    ASSERT_EQ(browser.folderRequests.size(), 3u);
    EXPECT_EQ(browser.folderRequests[0].title, "Choose Path");
    EXPECT_EQ(browser.folderRequests[0].startFolder, "/start/here");
    // The split folder's browser starts at the creation folder too.
    EXPECT_EQ(browser.folderRequests[1].title, "Choose Path");
    // The first browse has already replaced "/start/here" in the creation edit, so the second
    // starts from the new text.
    EXPECT_EQ(browser.folderRequests[1].startFolder, "/chosen/one");

    // No file choice has been set yet, which counts as a cancel and leaves the edit empty.
    dialog().click(D::kBrowseSplitFileId); // cancelled
    EXPECT_EQ(dialog().text(D::kSplitFileEditId), "");
    browser.file = platform::ui::FileChoice{"/movies/walk.avi", 1};
    dialog().click(D::kBrowseSplitFileId);
    EXPECT_EQ(dialog().text(D::kSplitFileEditId), "/movies/walk.avi");
    ASSERT_EQ(browser.fileRequests.size(), 2u);
    EXPECT_EQ(browser.fileRequests[0].title, "Select file to split");
    // The request is for opening an existing file, not for naming a new one.
    EXPECT_FALSE(browser.fileRequests[0].save);
    EXPECT_EQ(browser.fileRequests[0].filter, "Movie (*.avi)|*.avi|All Files (*.*)|*.*||");
}

TEST_F(VideoGeneratorDialogTest, TheBarTakesItsRangeAsSixteenBitValues)
{
    // Both ends keep only their low sixteen bits: 65536 + 7 is shown as 7, and -1 as 65535. The
    // last case ends with a minimum above its maximum, and the two are not swapped.
    const struct {
        int minimum;
        int maximum;
        std::pair<int, int> shown;
    } cases[] = {
        {0, 3, {0, 3}},
        {0, 65535, {0, 65535}},
        {0, 65536 + 7, {0, 7}},
        {-1, 10, {65535, 10}},
    };
    for (const auto& c : cases) {
        generator.setRange(c.minimum, c.maximum);
        EXPECT_EQ(dialog().range(D::kProgressBarId), c.shown) << c.minimum << ".." << c.maximum;
    }
    // The range left by the loop is 65535 to 10, so reading 42 back also shows that a position is
    // not clamped to the range.
    generator.setPosition(42);
    EXPECT_EQ(dialog().position(D::kProgressBarId), 42);
    // The rest of a progress client shows nothing here.
    generator.step();
    // Neither the amount nor the text may move the bar, so the position set above must still be
    // there afterwards.
    generator.advance(5, "ignored");
    generator.setText("ignored");
    EXPECT_EQ(dialog().position(D::kProgressBarId), 42);
}

TEST_F(VideoGeneratorDialogTest, CloseEndsTheModalDialogWithCancel)
{
    std::string rateWhenShown;
    // Called with the dialog while DoModal runs. It acts as the person and clicks Close, which is
    // what lets DoModal return.
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        rateWhenShown = shown.text(D::kFrameRateEditId);
        shown.click(D::kCloseId);
    });
    // Removes the hook whenever the test is left, even by an exception. It is declared after
    // rateWhenShown and so destroyed before it, which keeps the hook from outliving the string it
    // writes to.
    struct ClearHook {
        ~ClearHook() { platform::ui::setDialogHook({}); }
    } clearHook;
    EXPECT_EQ(generator.DoModal(), platform::ui::kDialogIdCancel);
    // The rate was read while the dialog was open, so the default is in place when it is shown
    // modally too.
    EXPECT_EQ(rateWhenShown, "25");
    EXPECT_TRUE(dialog().ended());
}

} // namespace
