/*
 * Drives CMainFrame objects without a screen, through command ids, field changes, command-line
 * arguments and dropped files, and checks the document, title, fields, messages and files that
 * result. The fixture plays the user: message, file and open hooks, and callbacks for the frame's
 * own dialogs, reply from members a test can set, and what the hooks are asked is kept for the
 * checks. Replies must be queued before the call that uses them. A test works in its own temporary
 * directory, where the settings also go, so frames built one after another in a test see the same
 * recent-file list.
 */
#include "pelmorra/CMainFrame.h"
#include "pelmorra/PelmorraCommands.h"

#include "pelmorra/tests/FrameTestHelpers.h"
#include "platform/ui/dialogs/Dialogs.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace {

namespace Cmd = PelmorraCommand;
namespace ui = platform::ui;

// Answers the dialog hooks from queues and records what was asked.
class MainFrameTest : public ::testing::Test {
protected:
    // The hooks are shared by the whole process and capture this fixture, so they may be called
    // only while it lives; TearDown takes them out again.
    void SetUp() override
    {
        ui::setMessageHook([this](const ui::MessageRequest& r) {
            // The text is noted before an answer is looked up, so a question the test did not
            // expect still shows in messages.
            messages.push_back(r.text);
            // With nothing queued the answer is Cancel, the reply that keeps an unsaved drawing.
            if (answers.empty())
                return ui::MessageAnswer::Cancel;
            const ui::MessageAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
        ui::setFileHook([this](const ui::FileRequest& r) -> std::optional<ui::FileChoice> {
            fileRequests.push_back(r);
            if (files.empty())
                return std::nullopt;
            const auto f = files.front();
            files.pop_front();
            // A queued nullopt cancels just as an empty queue does, but lets a test place the
            // cancel at a chosen point among other answers.
            if (!f)
                return std::nullopt;
            return ui::FileChoice{*f, 1};
        });
        ui::setOpenHook([this](const std::string& target) {
            opened.push_back(target);
            // Read when the hook runs, so a test can switch openSucceeds between two commands on
            // the same frame.
            return openSucceeds;
        });
    }
    void TearDown() override
    {
        // Empty functions replace the lambdas before the fixture is destroyed; otherwise a later
        // dialog call would reach a dead object.
        ui::setMessageHook({});
        ui::setFileHook({});
        ui::setOpenHook({});
    }

    // Builds the callbacks for one frame. They capture the fixture and read its members when
    // called, so zoomAnswer or delayAnswer may be set long after SetDialogs.
    CMainFrame::Dialogs dialogs()
    {
        CMainFrame::Dialogs d;
        // Returning true accepts the New dialog with the size written into w and h, 40 x 30 unless
        // the test changes it.
        d.newDocument = [this](int& w, int& h) {
            w = newWidth;
            h = newHeight;
            return true;
        };
        d.zoom = [this](int preset) {
            zoomPresets.push_back(preset);
            // An unset zoomAnswer hands back no value, so a test has to set one before it expects
            // the zoom to change.
            return zoomAnswer;
        };
        d.timeInterval = [this](int preset) {
            delayPresets.push_back(preset);
            return delayAnswer;
        };
        // Nothing is played here: only the range the dialog was built with is kept, as zero-based
        // frame indexes.
        d.preview = [this](CPreviewDialog& p) { previews.push_back({p.GetFirst(), p.GetLast()}); };
        return d;
    }

    // A stroke of the pencil from (1,1) to (5,1) in image pixels.
    static void Stroke(CMainFrame& frame)
    {
        CPelmorraView& view = frame.GetView();
        // The view converts the points itself, so the stroke lands on the same image pixels at any
        // zoom. The tests then look at (3,1), which lies between the two ends.
        const ImagePoint a = view.WindowFromImage({1, 1});
        const ImagePoint b = view.WindowFromImage({5, 1});
        view.OnLButtonDown(a.x, a.y);
        view.OnMouseMove(b.x, b.y);
        view.OnLButtonUp(b.x, b.y);
    }

    // Must stay above the two environment settings: members are built in the order they are
    // declared, and both of those take their paths from dir.
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    std::deque<ui::MessageAnswer> answers;
    std::vector<std::string> messages;
    // The inner optional tells a chosen path from a cancelled dialog.
    std::deque<std::optional<std::filesystem::path>> files;
    std::vector<ui::FileRequest> fileRequests;
    std::vector<std::string> opened;
    bool openSucceeds = true;
    int newWidth = 40, newHeight = 30;
    std::vector<int> zoomPresets, delayPresets;
    std::optional<int> zoomAnswer, delayAnswer;
    std::vector<std::pair<size_t, size_t>> previews;
};

TEST_F(MainFrameTest, NewDrawSaveAndReopen)
{
    CMainFrame frame(dir.path() / "README.md");
    frame.SetDialogs(dialogs());
    // With no arguments the frame starts a new document, so its size comes from the newDocument
    // callback.
    ASSERT_TRUE(frame.InitInstance({}));
    EXPECT_EQ(frame.GetDocument().GetSize(), (FrameSize{40, 30}));
    EXPECT_EQ(frame.GetWindowTitle(), "Untitled - pelmorra");
    EXPECT_EQ(frame.GetFrameCounter(), "1/1");

    Stroke(frame);
    EXPECT_TRUE(frame.GetDocument().IsModified());
    // Pixels read true for white and false for black, so false here means that the pencil reached
    // (3,1).
    EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(3, 1));

    // The name has no extension and the hook returns it unchanged, so the .pmr found in
    // GetPathName below was added by the frame from the default extension.
    const std::filesystem::path file = dir.path() / "drawn";
    files.push_back(file);
    ASSERT_TRUE(frame.OnCommand(Cmd::kFileSave)); // no name yet: Save As
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_TRUE(fileRequests[0].save);
    EXPECT_EQ(fileRequests[0].defaultExtension, "pmr");
    EXPECT_EQ(frame.GetPathName(), dir.path() / "drawn.pmr");
    EXPECT_EQ(frame.GetWindowTitle(), "drawn.pmr - pelmorra");
    EXPECT_FALSE(frame.GetDocument().IsModified());

    // New on an unmodified document asks nothing.
    frame.OnCommand(Cmd::kFileNew);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(3, 1));

    files.push_back(dir.path() / "drawn.pmr");
    frame.OnCommand(Cmd::kFileOpen);
    // New had left this pixel white, so the black one can only have come from the file.
    EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(3, 1));
    EXPECT_EQ(frame.GetWindowTitle(), "drawn.pmr - pelmorra");
    // Saving and then opening the same path leaves one entry, not two.
    ASSERT_EQ(frame.GetRecentFiles().GetFiles().size(), 1u);
    EXPECT_TRUE(frame.IsCommandEnabled(Cmd::kRecentFile1));
    // Recent-file commands are numbered on from kRecentFile1; with one entry the second is
    // disabled.
    EXPECT_FALSE(frame.IsCommandEnabled(Cmd::kRecentFile1 + 1));
}

TEST_F(MainFrameTest, SaveChangesQuestionYesNoAndCancel)
{
    CMainFrame frame(dir.path() / "README.md");
    frame.SetDialogs(dialogs());
    ASSERT_TRUE(frame.InitInstance({}));

    Stroke(frame);
    answers.push_back(ui::MessageAnswer::Cancel);
    // False means the window must stay open. OnFileNew below reports a refusal in the same way.
    EXPECT_FALSE(frame.OnClose());
    EXPECT_EQ(messages, std::vector<std::string>{"Save changes to Untitled?"});
    EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(3, 1)) << "Cancel keeps the drawing";

    // Yes with a cancelled Save As does not drop the document.
    answers.push_back(ui::MessageAnswer::Yes);
    // The question is answered Yes, but the untitled document then needs a name and that dialog is
    // cancelled. Nothing was saved, so New must give up as well.
    files.push_back(std::nullopt);
    EXPECT_FALSE(frame.OnFileNew());
    EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(3, 1));

    // Yes saves first.
    answers.push_back(ui::MessageAnswer::Yes);
    files.push_back(dir.path() / "kept.pmr");
    EXPECT_TRUE(frame.OnFileNew());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "kept.pmr"));
    // White again: the drawing is in kept.pmr and the frame holds a new document.
    EXPECT_TRUE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(3, 1));

    // No drops the change.
    Stroke(frame);
    // The new document has been drawn on, so closing asks again; No lets it close with no file
    // dialog.
    answers.push_back(ui::MessageAnswer::No);
    EXPECT_TRUE(frame.OnClose());
}

TEST_F(MainFrameTest, ADroppedFileOpensAfterTheSaveChangesQuestion)
{
    CMainFrame frame(dir.path() / "README.md");
    frame.SetDialogs(dialogs());
    ASSERT_TRUE(frame.InitInstance({}));
    Stroke(frame);
    // Saves a stroke in dropped.pmr, so that the black pixel at (3,1) later tells this file from
    // an empty document.
    files.push_back(dir.path() / "dropped.pmr");
    ASSERT_TRUE(frame.OnFileSaveAs());
    // Save As left the document unmodified, so New asks nothing and uses no queued answer.
    frame.OnFileNew();
    ASSERT_TRUE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(3, 1));

    // Cancel keeps the drawing and the document.
    Stroke(frame);
    answers.push_back(ui::MessageAnswer::Cancel);
    frame.OnDropFiles({dir.path() / "dropped.pmr"});
    // Comparing the whole list also shows that the steps before the drop asked nothing.
    EXPECT_EQ(messages, std::vector<std::string>{"Save changes to Untitled?"});
    EXPECT_EQ(frame.GetWindowTitle(), "Untitled - pelmorra");
    EXPECT_TRUE(frame.GetDocument().IsModified());

    // No drops the change and opens the file.
    answers.push_back(ui::MessageAnswer::No);
    frame.OnDropFiles({dir.path() / "dropped.pmr"});
    EXPECT_EQ(frame.GetWindowTitle(), "dropped.pmr - pelmorra");
    EXPECT_FALSE(frame.GetDocument().GetFrameBitmap(0)->GetPixel(3, 1));
    EXPECT_EQ(frame.GetRecentFiles().GetFiles().front(), dir.path() / "dropped.pmr");

    // A file that cannot be read says so and leaves the open one.
    messages.clear();
    // The document just opened is unmodified, so the drop goes straight to reading the file, and
    // the single message counted below is the failure report.
    TempDir::writeFile(dir.path() / "broken.pmr", "not a cartoon");
    frame.OnDropFiles({dir.path() / "broken.pmr"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("broken.pmr"), std::string::npos) << messages[0];
    EXPECT_EQ(frame.GetWindowTitle(), "dropped.pmr - pelmorra");
}

TEST_F(MainFrameTest, CommandLineFileAndBadFiles)
{
    const std::filesystem::path good = dir.path() / "good.pmr";
    {
        // The maker lives in its own scope, so it is gone before the next frame reads the file and
        // the settings.
        CMainFrame maker(dir.path() / "README.md");
        maker.SetDialogs(dialogs());
        ASSERT_TRUE(maker.InitInstance({}));
        // A second frame makes the file differ from a new document, which has one; the count of 2
        // below proves that it was loaded.
        maker.GetView().OnCommand(Cmd::kInsertFrame);
        files.push_back(good);
        ASSERT_TRUE(maker.OnFileSaveAs());
    }
    CMainFrame frame(dir.path() / "README.md");
    frame.SetDialogs(dialogs());
    ASSERT_TRUE(frame.InitInstance({good.string()}));
    EXPECT_EQ(frame.GetDocument().GetFrameCount(), 2u);
    EXPECT_EQ(frame.GetFrameCounter(), "1/2");

    // A broken file is reported by name and the open document stays.
    const std::filesystem::path bad = dir.path() / "bad.pmr";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // frame tries to read it.
    std::ofstream(bad) << "not a cartoon";
    EXPECT_FALSE(frame.OpenDocumentFile(bad));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("bad.pmr"), std::string::npos) << messages[0];
    EXPECT_EQ(frame.GetDocument().GetFrameCount(), 2u);
    EXPECT_EQ(frame.GetPathName(), good);

    // A command-line file that cannot be opened is reported by name; the
    // program goes on with a new document, whose size the New dialog asks.
    for (const std::filesystem::path& path : {dir.path() / "missing.pmr", bad}) {
        SCOPED_TRACE(path.filename());
        messages.clear();
        CMainFrame other(dir.path() / "README.md");
        other.SetDialogs(dialogs());
        // Still true: a file that fails to open does not stop the program from starting.
        EXPECT_TRUE(other.InitInstance({path.string()}));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(path.string()), std::string::npos) << messages[0];
        EXPECT_EQ(other.GetWindowTitle(), "Untitled - pelmorra");
        EXPECT_EQ(other.GetDocument().GetSize(), (FrameSize{newWidth, newHeight}));
        EXPECT_EQ(other.GetDocument().GetFrameCount(), 1u);
        EXPECT_EQ(other.GetFrameCounter(), "1/1");
    }

    // A recent file that is gone leaves the list.
    std::filesystem::remove(good);
    CMainFrame third(dir.path() / "README.md");
    third.SetDialogs(dialogs());
    ASSERT_TRUE(third.InitInstance({}));
    // Only good.pmr is listed: the failed attempts on bad.pmr and missing.pmr added nothing. The
    // entry was left by earlier frames, as this one has opened no file.
    ASSERT_EQ(third.GetRecentFiles().GetFiles().size(), 1u);
    third.OnCommand(Cmd::kRecentFile1);
    EXPECT_TRUE(third.GetRecentFiles().GetFiles().empty());
}

TEST_F(MainFrameTest, BarsFieldsAndDialogs)
{
    CMainFrame frame(dir.path() / "README.md");
    frame.SetDialogs(dialogs());
    ASSERT_TRUE(frame.InitInstance({}));
    // A reference, not a copy: the checks on f further down see what later commands did to the
    // fields.
    const CMainFrame::Fields& f = frame.GetFields();
    EXPECT_EQ(f.zoom, 2);
    EXPECT_EQ(f.leftWidth, 2);
    EXPECT_EQ(f.rightWidth, 16);
    EXPECT_EQ(f.previewLimit, 1);

    for (int toggle : {Cmd::kViewToolbar, Cmd::kViewArtBar, Cmd::kViewStatusBar}) {
        EXPECT_TRUE(frame.IsCommandChecked(toggle));
        frame.OnCommand(toggle);
        EXPECT_FALSE(frame.IsCommandChecked(toggle));
        EXPECT_FALSE(frame.IsBarVisible(toggle));
    }
    // The tool commands reach the view and their checks follow it.
    frame.OnCommand(Cmd::kLine);
    EXPECT_TRUE(frame.IsCommandChecked(Cmd::kLine));
    EXPECT_FALSE(frame.IsCommandChecked(Cmd::kPencil));
    // Choosing a tool is not an edit, so there is nothing to undo.
    EXPECT_FALSE(frame.IsCommandEnabled(Cmd::kUndo));

    // Fields: values in range act, others are ignored.
    frame.OnFieldChange(Cmd::kZoomField, 32);
    EXPECT_EQ(frame.GetView().GetZoom(), 32);
    frame.OnFieldChange(Cmd::kZoomField, 33);
    EXPECT_EQ(frame.GetView().GetZoom(), 32);
    // The two width fields have different limits: the right one takes 64, while the left one takes
    // 10 and ignores 11.
    frame.OnFieldChange(Cmd::kWidthField, 10);
    frame.OnFieldChange(Cmd::kWidth2Field, 64);
    frame.OnFieldChange(Cmd::kWidthField, 11);
    EXPECT_EQ(frame.GetView().GetButtonWidth(CPelmorraView::Button::Left), 10);
    EXPECT_EQ(frame.GetView().GetButtonWidth(CPelmorraView::Button::Right), 64);
    // Sets the delay of the current frame alone; the default delay is still 20 when the Time
    // Interval dialog asks for it below.
    frame.OnFieldChange(Cmd::kDelayField, 7);
    EXPECT_EQ(frame.GetDocument().GetFrameDelay(0), 7);

    // Zoom Image: preset with the view's zoom; the bar's field keeps its value.
    zoomAnswer = 5;
    frame.OnCommand(Cmd::kZoomDialog);
    EXPECT_EQ(zoomPresets, std::vector<int>{32});
    EXPECT_EQ(frame.GetView().GetZoom(), 5);
    EXPECT_EQ(f.zoom, 32);

    // Time Interval sets the default delay and marks the document.
    frame.GetDocument().SetModifiedFlag(false);
    delayAnswer = 50;
    frame.OnCommand(Cmd::kTimeInterval);
    EXPECT_EQ(delayPresets, std::vector<int>{20});
    EXPECT_EQ(frame.GetDocument().GetDefaultDelay(), 50);
    EXPECT_TRUE(frame.GetDocument().IsModified());

    // Help opens the read-me; a failure says which file.
    frame.OnCommand(Cmd::kHelpContents);
    EXPECT_EQ(opened, std::vector<std::string>{(dir.path() / "README.md").string()});
    openSucceeds = false;
    // README.md has not been written yet, so this failure is reported for an absent file.
    frame.OnCommand(Cmd::kHelpContents);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("README.md"), std::string::npos);
    // With no viewer, the message names the file's full path to read it by hand.
    TempDir::writeFile(dir.path() / "README.md", "# help\n");
    frame.OnCommand(Cmd::kHelpContents);
    EXPECT_EQ(messages.back(), "No viewer could open the help file. It is a text file you can read at "
                                   + (dir.path() / "README.md").string() + ".");
}

TEST_F(MainFrameTest, HelpFromARelativeReadmeNamesItsFullPath)
{
    openSucceeds = false;
    // The working directory belongs to the whole process, so it is kept here and put back before
    // the first ASSERT, which could leave the test early.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    TempDir::writeFile("README.md", "# help\n");
    {
        CMainFrame frame("README.md");
        frame.SetDialogs(dialogs());
        // Help is asked for without InitInstance: it needs no document.
        frame.OnCommand(Cmd::kHelpContents);
    }
    std::filesystem::current_path(here);
    ASSERT_EQ(messages.size(), 1u);
    // The space before and the full stop after pin both ends of the path, so a longer or shorter
    // one does not match.
    EXPECT_NE(messages[0].find(" " + (dir.path() / "README.md").string() + "."), std::string::npos) << messages[0];
}

TEST_F(MainFrameTest, FrameCounterAndPreviewRangesFollowTheFrames)
{
    CMainFrame frame(dir.path() / "README.md");
    frame.SetDialogs(dialogs());
    ASSERT_TRUE(frame.InitInstance({}));
    for (int i = 0; i < 4; ++i)
        frame.OnCommand(Cmd::kNextFrame); // appends at the end
    EXPECT_EQ(frame.GetFrameCounter(), "5/5");
    EXPECT_EQ(frame.GetFields().previewLimit, 5);

    // First may be greater than last, which plays backwards. The ignored 6 leaves last at 2.
    frame.OnFieldChange(Cmd::kPreviewFirstField, 5);
    frame.OnFieldChange(Cmd::kPreviewLastField, 2);
    frame.OnFieldChange(Cmd::kPreviewLastField, 6); // beyond the frames: ignored
    frame.OnCommand(Cmd::kPreviewToFrame);
    frame.OnCommand(Cmd::kPreview);
    // Fields count from 1 and the dialog from 0: 5 to 2 becomes {4, 1}, and the whole animation of
    // five frames is {0, 4}.
    EXPECT_EQ(previews, (std::vector<std::pair<size_t, size_t>>{{4, 1}, {0, 4}}));

    // Deleting the last two frames brings the range back within them.
    answers = {ui::MessageAnswer::Ok, ui::MessageAnswer::Ok};
    frame.OnCommand(Cmd::kDeleteFrame);
    frame.OnCommand(Cmd::kDeleteFrame);
    EXPECT_EQ(frame.GetDocument().GetFrameCount(), 3u);
    // First was 5 and is pulled back to 3, the new frame count. Last was 2, still fits and stays,
    // which gives {2, 1} below.
    EXPECT_EQ(frame.GetFields().previewFirst, 3);
    previews.clear();
    frame.OnCommand(Cmd::kPreviewToFrame);
    EXPECT_EQ(previews, (std::vector<std::pair<size_t, size_t>>{{2, 1}}));

    // So does undoing an insert.
    frame.OnCommand(Cmd::kInsertFrame);
    // Four frames exist at this point, so 4 is accepted; undoing the insert leaves three and takes
    // the field down with them.
    frame.OnFieldChange(Cmd::kPreviewLastField, 4);
    EXPECT_EQ(frame.GetFields().previewLast, 4);
    frame.OnCommand(Cmd::kUndo);
    EXPECT_EQ(frame.GetDocument().GetFrameCount(), 3u);
    EXPECT_EQ(frame.GetFields().previewLast, 3);
}

// Save As and both exports ask before they replace a file. An export
// suggests the document's name with its own extension, never the
// document's file itself.
TEST_F(MainFrameTest, SaveDialogsAskBeforeReplacingAndSuggestTheirOwnName)
{
    struct Case {
        const char* document; // empty: untitled
        int command;
        const char* extension;
        const char* suggested;
    };
    // Changing the extension turns walk.pmr into walk.gif or walk.bmp. For movie.gif it would give
    // back the document's own file.
    const std::vector<Case> cases = {
        {"walk.pmr", Cmd::kFileSaveAs, "pmr", "walk.pmr"}, {"walk.pmr", Cmd::kExportGif, "gif", "walk.gif"},
        {"walk.pmr", Cmd::kExportBmp, "bmp", "walk.bmp"},  {"movie.gif", Cmd::kExportGif, "gif", ""},
        {"", Cmd::kExportGif, "gif", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document) + " " + std::to_string(c.command));
        CMainFrame frame(dir.path() / "README.md");
        frame.SetDialogs(dialogs());
        ASSERT_TRUE(frame.InitInstance({}));
        if (*c.document != '\0') {
            files.push_back(dir.path() / c.document);
            ASSERT_TRUE(frame.OnFileSaveAs());
            ASSERT_EQ(frame.GetPathName(), dir.path() / c.document);
        }
        // Drops the request made by the Save As above, so that the count of one belongs to the
        // command under test.
        fileRequests.clear();
        frame.OnCommand(c.command); // cancelled
        ASSERT_EQ(fileRequests.size(), 1u);
        EXPECT_TRUE(fileRequests[0].save);
        EXPECT_TRUE(fileRequests[0].overwritePrompt);
        EXPECT_EQ(fileRequests[0].defaultExtension, c.extension);
        EXPECT_EQ(fileRequests[0].fileName, c.suggested);
    }
}

// Save As and both exports start beside a document that came from the
// command line, where no file dialog has been yet; an untitled document
// names no folder.
TEST_F(MainFrameTest, SaveDialogsStartBesideTheDocumentOpenedFromTheCommandLine)
{
    // A folder of its own, so that it can't be mistaken for the one that holds README.md.
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    {
        CMainFrame maker(dir.path() / "README.md");
        maker.SetDialogs(dialogs());
        ASSERT_TRUE(maker.InitInstance({}));
        files.push_back(docs / "walk.pmr");
        ASSERT_TRUE(maker.OnFileSaveAs());
    }
    const struct {
        const char* name;
        int command;
        bool opened; // the document came from the command line
        std::filesystem::path folder;
    } cases[] = {
        {"Save As", Cmd::kFileSaveAs, true, docs},
        {"Export GIF", Cmd::kExportGif, true, docs},
        {"Export BMP", Cmd::kExportBmp, true, docs},
        {"Export GIF of an untitled document", Cmd::kExportGif, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMainFrame frame(dir.path() / "README.md");
        frame.SetDialogs(dialogs());
        // The path goes in as an argument, so this frame has shown no file dialog before the
        // command runs.
        ASSERT_TRUE(frame.InitInstance(c.opened ? std::vector<std::string>{(docs / "walk.pmr").string()}
                                                : std::vector<std::string>{}));
        fileRequests.clear();
        frame.OnCommand(c.command); // cancelled
        ASSERT_EQ(fileRequests.size(), 1u);
        // The untitled case also shows that the folder of the maker's Save As is not carried over
        // to a later frame.
        EXPECT_EQ(fileRequests[0].folder, c.folder);
    }
}

// An export whose files would include the open document's own file writes
// nothing and says why: the document, not modified, would otherwise be
// lost without a question when it is closed.
TEST_F(MainFrameTest, AnExportNeverWritesOverTheOpenDocument)
{
    struct Case {
        const char* document;
        int command;
        const char* chosen;
        const char* untouched; // a file the export would have written first
    };
    // The GIF case picks the document itself. The BMP case picks anim.bmp, which stands for a
    // numbered series: two frames give anim0000.bmp and anim0001.bmp, and the second is the
    // document.
    const std::vector<Case> cases = {
        {"x.pmr", Cmd::kExportGif, "x.pmr", "x.pmr"},
        {"anim0001.bmp", Cmd::kExportBmp, "anim.bmp", "anim0000.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        messages.clear();
        CMainFrame frame(dir.path() / "README.md");
        frame.SetDialogs(dialogs());
        ASSERT_TRUE(frame.InitInstance({}));
        // The second frame is what makes the BMP series reach anim0001.bmp; with one frame there
        // would be no clash.
        frame.OnCommand(Cmd::kInsertFrame);
        const std::filesystem::path document = dir.path() / c.document;
        files.push_back(document);
        ASSERT_TRUE(frame.OnFileSaveAs());
        const auto saved = frametest::readBytes(document);

        files.push_back(dir.path() / c.chosen);
        frame.OnCommand(c.command);
        EXPECT_EQ(frametest::readBytes(document), saved);
        // In the GIF case this name is the document, which has to exist. In the BMP case the first
        // file of the series must be absent: the clash is found before anything is written, not on
        // reaching the second file.
        if (std::string(c.untouched) != c.document) {
            EXPECT_FALSE(std::filesystem::exists(dir.path() / c.untouched));
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.document), std::string::npos) << messages[0];
        std::filesystem::remove(document);
    }
}

} // namespace
