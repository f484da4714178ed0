/*
 * Drives the view's Copy, Cut, Paste and Insert Bitmap commands and checks what reaches the
 * clipboard, the frame and the undo step. Each test builds a Fixture, lifts selections with drags,
 * issues commands, then decodes the board's contents or reads the frame. A lifted area turns white
 * in the frame and its drawing lives in the floating selection until a tool change or frame move
 * stamps it, so frame and view can differ in between. Pictures are rows of text with # for black
 * and . for white, and SetPixel with false draws black.
 */
#include "pelmorra/DibCodec.h"
#include "pelmorra/PelmorraCommands.h"

#include "platform/ui/Clipboard.h"

#include "tests/support/TempDir.h"
#include "pelmorra/tests/ViewTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using viewtest::Fixture;
using Picture = std::vector<std::string>;
namespace Cmd = PelmorraCommand;

// Each test gets its own in-memory clipboard.
class ViewClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ui::setClipboardBackend(board); }
    void TearDown() override { platform::ui::setClipboardBackend(nullptr); }

    // contents is an optional: value() throws when nothing was copied, so a missing copy fails the
    // test at once.
    Picture clipboardPicture() { return frametest::picture(DibCodec::Decode(board->contents.value())); }

    // The backend shares ownership with the test, which can then plant or inspect contents
    // directly. What a command stored stays there until something overwrites it.
    std::shared_ptr<platform::ui::MemoryClipboard> board = std::make_shared<platform::ui::MemoryClipboard>();
};

TEST_F(ViewClipboardTest, CopyTakesTheFrameOrTheFloatingBitmap)
{
    Fixture f(12, 8);
    frametest::fillRandom(f.current(), 5);
    f.v().OnCommand(Cmd::kCopy);
    EXPECT_EQ(board->contents, DibCodec::Encode(f.current()));

    // Taken before the drag, because lifting whitens the area in the frame.
    const Picture original = f.picture();
    f.v().OnCommand(Cmd::kSelect);
    // The far corner is exclusive: columns 2 to 4 of rows 1 and 2 are lifted, a picture 3 wide and
    // 2 high.
    f.drag({2, 1}, {5, 3});
    f.v().OnCommand(Cmd::kCopy);
    EXPECT_EQ(clipboardPicture(), (Picture{original[1].substr(2, 3), original[2].substr(2, 3)}));

    // A clipboard that cannot be opened keeps what it had.
    board->unavailable = true;
    // Ends the floating selection, so a Copy that got through would now store the whole frame of 8
    // rows. Still finding 2 rows proves the old contents survived.
    f.v().OnCommand(Cmd::kPencil);
    f.v().OnCommand(Cmd::kCopy);
    board->unavailable = false;
    EXPECT_EQ(clipboardPicture().size(), 2u);
}

TEST_F(ViewClipboardTest, CopyAndCutTakeTheSelectionAsItShows)
{
    // An L lifted in each mode, then scaled, turned a quarter or distorted.
    struct Case {
        const char* name;
        int mode;
        ImagePoint grab, to;
        Picture shown; // empty: checked against the stamped frame only
    };
    // The L fills column 4 and row 7 of the box from (4, 4) to (8, 8). Pulling the right edge from
    // 8 to 12 doubles its 4 columns to 8. Moving the corner (8, 8) to (4, 8) about the centre (6,
    // 6) turns it clockwise, so the left column becomes the top row.
    const Case cases[] = {
        {"twice as wide", Cmd::kModeScale, {8, 6}, {12, 6}, {"##......", "##......", "##......", "########"}},
        {"a quarter turn", Cmd::kModeRotate, {8, 8}, {4, 8}, {"####", "#...", "#...", "#..."}},
        {"a corner pulled out", Cmd::kModeFree, {8, 8}, {11, 12}, {}},
    };
    auto transformedL = [](Fixture& f, const Case& c) {
        for (int y = 4; y < 8; ++y)
            f.current().SetPixel(4, y, false);
        for (int x = 4; x < 8; ++x)
            f.current().SetPixel(x, 7, false);
        f.v().OnCommand(Cmd::kSelect);
        f.v().OnCommand(c.mode);
        f.drag({4, 4}, {8, 8});
        f.drag(c.grab, c.to);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(16, 16);
        transformedL(f, c);
        f.v().OnCommand(Cmd::kCopy);
        const Picture copied = clipboardPicture();
        if (!c.shown.empty()) {
            EXPECT_EQ(copied, c.shown);
        }
        // The copy is what the selection stamps where it shows: the box of
        // its target rectangle or of its corners.
        const FloatingSelection& sel = f.v().GetSelection();
        // Read before the tool change below, which ends the floating state that sel refers to.
        const ImageRect box = c.mode == Cmd::kModeScale ? sel.target() : ImageRect::around(sel.corners());
        f.v().OnCommand(Cmd::kPencil);
        ASSERT_EQ(copied.size(), static_cast<size_t>(box.height()));
        for (int y = 0; y < box.height(); ++y)
            EXPECT_EQ(f.picture()[static_cast<size_t>(box.top + y)].substr(static_cast<size_t>(box.left),
                                                                           static_cast<size_t>(box.width())),
                      copied[static_cast<size_t>(y)]);

        // Cut puts the same picture on the clipboard and leaves the frame white.
        Fixture g(16, 16);
        transformedL(g, c);
        g.v().OnCommand(Cmd::kCut);
        EXPECT_EQ(clipboardPicture(), copied);
        EXPECT_FALSE(g.v().GetSelection().IsFloating());
        EXPECT_EQ(g.picture(), Picture(16, "................"));
        // Emptied so the next check cannot pass on what Cut left behind.
        board->contents.reset();
        g.v().OnCommand(Cmd::kCopy); // still the floating tool: the same picture again
        EXPECT_EQ(clipboardPicture(), copied);
    }
}

TEST_F(ViewClipboardTest, CopyAfterTheSelectionWasStampedTakesWhatItShowed)
{
    Fixture f(16, 16);
    f.current().SetPixel(4, 4, false);
    f.v().OnCommand(Cmd::kSelect);
    f.v().OnCommand(Cmd::kModeRotate);
    f.drag({4, 4}, {8, 8});
    f.drag({8, 8}, {4, 8}); // a quarter turn: the pixel goes to the top right
    f.v().OnCommand(Cmd::kNextFrame); // stamps it; the tool stays
    ASSERT_EQ(f.v().GetTool(), CPelmorraView::ToolFloating);
    // The selection no longer floats after the frame move, yet Copy still takes its 4 by 4
    // picture, not the 16 by 16 frame now current.
    f.v().OnCommand(Cmd::kCopy);
    EXPECT_EQ(clipboardPicture(), (Picture{"...#", "....", "....", "...."}));
}

TEST_F(ViewClipboardTest, CutOfAFloatingSelectionDropsIt)
{
    for (int mode : {Cmd::kModeScale, Cmd::kModeRotate}) {
        SCOPED_TRACE(mode);
        Fixture f(12, 8);
        frametest::fillPattern(f.current(), [](int, int) { return false; });
        f.v().OnCommand(Cmd::kSelect);
        f.v().OnCommand(mode);
        f.drag({2, 2}, {6, 5});
        // The lift has already marked the document; clearing the flag shows that Cut sets it by
        // itself.
        f.doc.SetModifiedFlag(false);
        f.v().OnCommand(Cmd::kCut);
        EXPECT_EQ(clipboardPicture(), (Picture{"####", "####", "####"}));
        EXPECT_FALSE(f.v().GetSelection().IsFloating());
        EXPECT_EQ(f.v().GetTool(), CPelmorraView::ToolFloating);
        EXPECT_TRUE(f.doc.IsModified());
        EXPECT_EQ(f.v().Compose().pixel(3, 3), platform::ui::Color::white());
        f.v().OnCommand(Cmd::kPencil); // commits nothing
        // (3, 3) lies in the lifted box and was black. A selection that outlived Cut would have
        // been stamped here and made it black again.
        EXPECT_TRUE(f.current().GetPixel(3, 3));
    }
}

// Undo after Cut or Paste over a floating selection gives back the picture
// as it showed before, the selection's drawing in its place (moved or not),
// and Redo the picture after (a pasted picture stamped where it floated).
TEST_F(ViewClipboardTest, UndoAfterCutOrPasteOverASelectionGivesBackThePictureBefore)
{
    const struct {
        const char* command;
        int id;
        bool moved;
    } cases[] = {
        {"Cut", Cmd::kCut, false},
        {"Cut after a move", Cmd::kCut, true},
        {"Paste", Cmd::kPaste, false},
        {"Paste after a move", Cmd::kPaste, true},
    };
    for (const auto& c : cases) {
        for (int mode : {Cmd::kModeScale, Cmd::kModeRotate}) {
            SCOPED_TRACE(std::string(c.command) + ", mode " + std::to_string(mode));
            Fixture f(12, 8);
            f.current().SetPixel(3, 3, false);
            f.current().SetPixel(4, 4, false);
            CFrameBitmap pasted(2, 2);
            frametest::fillPattern(pasted, [](int, int) { return false; });
            board->contents = DibCodec::Encode(pasted); // black, for Paste
            f.v().OnCommand(Cmd::kSelect);
            f.v().OnCommand(mode);
            f.drag({2, 2}, {6, 6});
            if (c.moved)
                f.drag({4, 3}, {6, 4}); // inside: by (2, 1)
            const Picture shown = f.shown();
            f.v().OnCommand(c.id);
            const Picture after = f.shown();
            // Without a visible change the Undo and Redo checks below would prove nothing.
            ASSERT_NE(after, shown);
            ASSERT_TRUE(f.v().CanUndo());
            f.v().OnCommand(Cmd::kUndo);
            EXPECT_FALSE(f.v().GetSelection().IsFloating());
            // The selection is gone by now, so its drawing has to be in the frame's own pixels:
            // after the move, (3, 3) and (4, 4) are found at (5, 4) and (6, 5).
            EXPECT_EQ(f.picture(), shown);
            f.v().OnCommand(Cmd::kRedo);
            EXPECT_EQ(f.picture(), after);
        }
    }
}

// Cut erases only a floating selection. With none it acts as Copy on the pixels, yet still makes
// Undo available and marks the document.
TEST_F(ViewClipboardTest, CutWithoutASelectionCopiesTheFrameAndKeepsIt)
{
    Fixture f(12, 8);
    f.current().SetPixel(4, 4, false);
    f.v().OnCommand(Cmd::kCut);
    EXPECT_EQ(board->contents, DibCodec::Encode(f.current()));
    EXPECT_FALSE(f.current().GetPixel(4, 4));
    EXPECT_TRUE(f.v().CanUndo());
    EXPECT_TRUE(f.doc.IsModified());
}

TEST_F(ViewClipboardTest, PasteFloatsAtTheTopLeft)
{
    Fixture f(12, 8);
    CFrameBitmap picture(3, 2);
    picture.SetPixel(0, 0, false);
    picture.SetPixel(2, 1, false);
    board->contents = DibCodec::Encode(picture);
    f.v().OnCommand(Cmd::kModeRotate); // shown at once even in the rotate mode
    f.v().OnCommand(Cmd::kPaste);
    const FloatingSelection& sel = f.v().GetSelection();
    EXPECT_EQ(f.v().GetTool(), CPelmorraView::ToolFloating);
    EXPECT_EQ(sel.source(), (ImageRect{0, 0, 3, 2}));
    // The centre is in whole pixels: half of 3 by 2 is rounded down to (1, 1).
    EXPECT_EQ(sel.centre(), (ImagePoint{1, 1}));
    EXPECT_EQ(sel.handle(), FloatingSelection::Shown);
    EXPECT_TRUE(f.doc.IsModified());
    // The view shows the floating picture at once, but the frame stays white under it until the
    // tool change below.
    EXPECT_EQ(f.v().Compose().pixel(0, 0), platform::ui::Color::black());
    EXPECT_EQ(f.picture()[0], "............");
    f.v().OnCommand(Cmd::kPencil);
    EXPECT_EQ(f.picture()[0], "#...........");
    EXPECT_EQ(f.picture()[1], "..#.........");
}

TEST_F(ViewClipboardTest, PasteFailuresSayWhy)
{
    struct Case {
        const char* name;
        bool unavailable;
        std::optional<std::string> contents;
        const char* message;
    };
    const std::string dib8 = TempDir::readFile(frametest::dataFile("dib/palette_2x2.dib"));
    // Each row stands for a different failure with its own message. The damaged data is 12 bytes
    // long, shorter than the 40-byte BITMAPINFOHEADER.
    const Case cases[] = {
        {"cannot open", true, std::nullopt, "オープンに失敗"},
        {"no bitmap", false, std::nullopt, "データ取得に失敗"},
        {"8 bits", false, dib8, "24 ビット DIB でない"},
        {"damaged", false, std::string(12, '\x28'), "なんかエラー"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(12, 8);
        f.v().OnCommand(Cmd::kSelect);
        f.drag({0, 0}, {4, 4}); // a floating selection is committed first
        board->unavailable = c.unavailable;
        board->contents = c.contents;
        f.v().OnCommand(Cmd::kPaste);
        // Comparing the whole list also checks that just one message appears.
        EXPECT_EQ(f.host.messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(f.v().GetSelection().IsFloating());
    }
}

TEST_F(ViewClipboardTest, InsertBitmapFloatsTheFileOrPassesOverIt)
{
    Fixture f(12, 8);
    // Answers to the file dialog, used up in order: an empty one cancels, then come images of 1,
    // 4, 8 and 24 bits.
    f.host.files = {std::nullopt, frametest::dataFile("dib/mono_2x2.bmp"), frametest::dataFile("dib/sixteen_2x2.bmp"),
                    frametest::dataFile("dib/palette_2x2.bmp"), frametest::dataFile("dib/grey_3x2.bmp")};
    f.v().OnCommand(Cmd::kInsertBitmap); // cancelled
    EXPECT_EQ(f.host.fileRequests.at(0), "bmp|BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    for (int bits : {1, 4, 8}) { // not 24 bits: nothing, and no message
        SCOPED_TRACE(bits);
        f.v().OnCommand(Cmd::kInsertBitmap);
        EXPECT_FALSE(f.v().GetSelection().IsFloating());
        EXPECT_TRUE(f.host.messages.empty());
        EXPECT_FALSE(f.doc.IsModified());
    }
    // 24 bits: only the pure black pixels stay black, dark grey turns white.
    f.v().OnCommand(Cmd::kInsertBitmap);
    ASSERT_TRUE(f.v().GetSelection().IsFloating());
    EXPECT_EQ(frametest::picture(*f.v().GetSelection().bitmap()), (Picture{"#..", ".#."}));
    EXPECT_EQ(f.v().GetTool(), CPelmorraView::ToolFloating);
    EXPECT_TRUE(f.doc.IsModified());
}

TEST_F(ViewClipboardTest, InsertBitmapNamesAPathThatIsNotAFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "x.bmp");
    Fixture f(12, 8);
    f.host.files = {dir / "x.bmp"};
    f.v().OnCommand(Cmd::kInsertBitmap);
    EXPECT_FALSE(f.v().GetSelection().IsFloating());
    EXPECT_FALSE(f.doc.IsModified());
    // Unlike an unsupported depth, which is passed over silently, a path that cannot be opened is
    // reported, with the path first.
    EXPECT_EQ(f.host.messages,
              std::vector<std::string>{(dir / "x.bmp").string() + ": cannot open the file (it is a folder, not a file)"});
}

} // namespace
