/*
 * Plays previews of a five-frame document against a clock that the tests move by hand, so timing
 * is exact and nothing waits. The fixture's now feeds the dialog; a test builds a preview, calls
 * StartPreview, moves now on and calls OnTimer, which tells whether the delay has run out. Other
 * tests check range clamping, the rendered picture and the window layout.
 */
#include "pelmorra/CFrameBitmap.h"
#include "pelmorra/CPelmorraDoc.h"
#include "pelmorra/CPreviewDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class PreviewDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before OnNewDocument, which takes the 16 x 8 size from it. The new document has one
        // frame, and the loop adds four.
        doc.SetNewSizePrompt([](int& w, int& h) {
            w = 16;
            h = 8;
        });
        ASSERT_TRUE(doc.OnNewDocument());
        for (int i = 1; i < 5; ++i)
            doc.AddFrame();
        doc.SetDefaultDelay(10); // 100 ms
    }

    CPreviewDialog::Clock clock()
    {
        // The lambda reads now on each call, so raising it is enough to let time pass for a
        // preview already running.
        return [this] { return now; };
    }

    // The frames shown while the clock runs `steps` times for `ms` each.
    std::vector<size_t> play(CPreviewDialog& preview, int steps, std::uint64_t ms)
    {
        // The starting frame counts too, so six steps that all advance give seven entries.
        std::vector<size_t> shown{preview.GetCurrent()};
        for (int i = 0; i < steps; ++i) {
            now += ms;
            if (preview.OnTimer())
                shown.push_back(preview.GetCurrent());
        }
        return shown;
    }

    CPelmorraDoc doc;
    std::uint64_t now = 5000;
};

TEST_F(PreviewDialogTest, RangesPlayForwardsBackwardsOrStand)
{
    struct Case {
        int firstField, lastField;
        std::vector<size_t> frames;
    };
    const Case cases[] = {
        {1, 5, {0, 1, 2, 3, 4, 0, 1}},
        {5, 2, {4, 3, 2, 1, 4, 3, 2}}, // reversed: zero-based 4 down to 1
        {3, 3, {2, 2, 2, 2, 2, 2, 2}}, // one frame only
        {2, 3, {1, 2, 1, 2, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        CPreviewDialog preview = CPreviewDialog::ToFrame(doc, 1, c.firstField, c.lastField, clock());
        preview.StartPreview();
        // 101 ms is just past the 100 ms delay, so each step advances. In the 3 to 3 case OnTimer
        // still returns true, though the frame stays 2.
        EXPECT_EQ(play(preview, 6, 101), c.frames) << c.firstField << " to " << c.lastField;
    }
}

TEST_F(PreviewDialogTest, EachFrameStandsForItsOwnDelayOrTheDefault)
{
    doc.SetFrameDelay(1, 30); // 300 ms; the others use the default 100 ms
    CPreviewDialog preview = CPreviewDialog::Whole(doc, 1, clock());
    preview.StartPreview();
    now += 100;
    EXPECT_FALSE(preview.OnTimer()) << "exactly the delay is not yet past it";
    now += 1;
    ASSERT_TRUE(preview.OnTimer());
    EXPECT_EQ(preview.GetCurrent(), 1u);
    // Frame 1 came up at 5101. At 5301 it has stood for 200 of its 300 ms; 101 more makes 301 and
    // moves on.
    now += 200;
    EXPECT_FALSE(preview.OnTimer());
    EXPECT_EQ(preview.GetCurrent(), 1u);
    now += 101;
    ASSERT_TRUE(preview.OnTimer());
    EXPECT_EQ(preview.GetCurrent(), 2u);
}

TEST_F(PreviewDialogTest, RangesBeyondTheFramesAreClamped)
{
    // Fields still holding 9 and 7 after frames were deleted: the range is
    // clamped to the last frame and the preview never asks for a missing one.
    CPreviewDialog high = CPreviewDialog::ToFrame(doc, 1, 9, 7, clock());
    EXPECT_EQ(high.GetFirst(), 4u);
    EXPECT_EQ(high.GetLast(), 4u);
    // Field 0 lies below the first frame and becomes index 0; 40 becomes index 4.
    CPreviewDialog mixed = CPreviewDialog::ToFrame(doc, 1, 0, 40, clock());
    EXPECT_EQ(mixed.GetFirst(), 0u);
    EXPECT_EQ(mixed.GetLast(), 4u);
    mixed.StartPreview();
    EXPECT_EQ(play(mixed, 6, 101), (std::vector<size_t>{0, 1, 2, 3, 4, 0, 1}));

    // The higher index goes first, so index 3 still names the same frame afterwards. Three frames
    // remain.
    doc.DeleteFrame(4);
    doc.DeleteFrame(3);
    CPreviewDialog afterDelete = CPreviewDialog::ToFrame(doc, 1, 1, 5, clock());
    afterDelete.StartPreview();
    EXPECT_EQ(play(afterDelete, 4, 101), (std::vector<size_t>{0, 1, 2, 0, 1}));
}

TEST_F(PreviewDialogTest, PictureIsTheZoomedFrameInsideABorder)
{
    doc.GetFrameBitmap(0)->SetPixel(3, 2, false);
    CPreviewDialog preview = CPreviewDialog::Whole(doc, 3, clock());
    preview.StartPreview();
    EXPECT_EQ(preview.GetPictureWidth(), 3 * 16 + 2);
    EXPECT_EQ(preview.GetPictureHeight(), 3 * 8 + 2);
    // Negative here, -21, because the button is wider than the picture; GetLayout widens the
    // window for that case.
    EXPECT_EQ(preview.GetCloseLeft(), (50 - 92) / 2);
    EXPECT_EQ(preview.GetCloseTop(), 26 + 8);
    const platform::ui::Image picture = preview.Render();
    ASSERT_EQ(picture.width(), 50);
    ASSERT_EQ(picture.height(), 26);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Pixel (3,2) at zoom 3 behind a one-pixel border covers columns 10 to 12 and rows 7
            // to 9.
            const bool black = x >= 1 + 9 && x < 1 + 12 && y >= 1 + 6 && y < 1 + 9;
            ASSERT_EQ(picture.pixel(x, y), black ? platform::ui::Color::black() : platform::ui::Color::white())
                << x << "," << y;
        }
}

// The window's parts fit the room it may take: a picture larger than that
// room gets a box of the room, which scrolls, and the Close button stays
// below the box, inside the window.
TEST_F(PreviewDialogTest, TheLayoutFitsTheRoomTheWindowMayTake)
{
    const CPreviewDialog zoomed = CPreviewDialog::Whole(doc, 9, clock()); // 146 x 74
    const CPreviewDialog small = CPreviewDialog::Whole(doc, 3, clock());  // 50 x 26
    using Layout = CPreviewDialog::Layout;
    const auto tuple = [](const Layout& l) {
        return std::vector<int>{l.boxWidth, l.boxHeight, l.closeLeft, l.closeTop, l.clientWidth, l.clientHeight};
    };
    // A limit of 0 means none. Below the box 40 pixels are kept, so a height of 100 leaves a box
    // of 60. The small picture gets a client width of 108, and (108 - 92) / 2 puts the button at
    // 8.
    const struct {
        const char* name;
        const CPreviewDialog& preview;
        int maxWidth;
        int maxHeight;
        std::vector<int> expected; // box, Close button's corner, client area
    } cases[] = {
        {"no limit", zoomed, 0, 0, {146, 74, (146 - 92) / 2, 74 + 8, 146, 74 + 40}},
        {"room to spare", zoomed, 1000, 1000, {146, 74, (146 - 92) / 2, 74 + 8, 146, 74 + 40}},
        {"too low", zoomed, 1000, 100, {146, 60, (146 - 92) / 2, 60 + 8, 146, 100}},
        {"too narrow", zoomed, 120, 1000, {120, 74, 14, 74 + 8, 120, 74 + 40}},
        {"a small picture", small, 1000, 1000, {50, 26, 8, 26 + 8, 92 + 16, 26 + 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout = c.preview.GetLayout(c.maxWidth, c.maxHeight);
        EXPECT_EQ(tuple(layout), c.expected);
        if (c.maxHeight > 0) {
            EXPECT_LE(layout.clientHeight, c.maxHeight);
        }
        EXPECT_LE(layout.closeTop + CPreviewDialog::kCloseHeight, layout.clientHeight);
    }
}

} // namespace
