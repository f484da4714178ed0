/*
 * Brings the animation to very wide and very tall sizes in four ways and checks that a frame's
 * thumbnail can still be made. Each Case's reach function gets a new form and folder, scripts the
 * answers it needs and must leave exactly one stored frame at the stated size. The shared checks
 * then compare the thumbnail with the width formula and its limits, which the last test covers by
 * itself.
 */
#include "tarnock/tests/MainFormSupport.h"

#include "tests/support/TempDir.h"
#include "tarnock/FrameDrawing.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/TOptionsForm.h"
#include "tarnock/ZlibStream.h"
#include "tarnock/tests/ProjectContent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using platform::ui::FileChoice;
using platform::ui::Image;
using platform::ui::MessageAnswer;

namespace {

// A project of the given size with one empty frame: 22 bytes once
// compressed.
std::string OneFrameProject(std::int32_t width, std::int32_t height)
{
    return CompressStream(EmptyFramesContent(width, height, 1), kProjectCompressionLevel);
}

struct Case {
    const char* name;
    int width;
    int height;
    // Makes the animation that size while a frame is stored.
    std::function<void(TMainForm&, ScriptedDialogs&, const TempDir&)> reach;
};

} // namespace

TEST(ExtremeProportions, EveryWayToAnExtremeSizeStillMakesThumbnails)
{
    const Case cases[] = {
        {"project file", 65535, 1,
         [](TMainForm& f, ScriptedDialogs&, const TempDir& dir) {
             TempDir::writeFile(dir / "wide.tnk", OneFrameProject(65535, 1));
             EXPECT_TRUE(f.LoadProject(dir / "wide.tnk"));
         }},
        {"tall project file", 1, 65535,
         [](TMainForm& f, ScriptedDialogs&, const TempDir& dir) {
             TempDir::writeFile(dir / "tall.tnk", OneFrameProject(1, 65535));
             EXPECT_TRUE(f.LoadProject(dir / "tall.tnk"));
         }},
        {"background", 65535, 1,
         [](TMainForm& f, ScriptedDialogs& dialogs, const TempDir& dir) {
             Image(65535, 1).saveBmpFile(dir / "strip.bmp");
             // Stores a frame before the size changes, so the existing thumbnail has to be made
             // again at the new size.
             f.NextFrameButtonClick();
             dialogs.files.push_back(FileChoice{dir / "strip.bmp", 1});
             // Yes accepts the question that loading the strip raises, and the animation takes the
             // picture's size.
             dialogs.answers.push_back(MessageAnswer::Yes);
             f.LoadBackground1Click();
         }},
        {"options", 10000, 10,
         [](TMainForm& f, ScriptedDialogs& dialogs, const TempDir&) {
             f.NextFrameButtonClick();
             TOptionsForm options(f);
             options.Show();
             options.FormActivate();
             options.WidthEditChange(10000);
             options.HeightEditChange(10);
             // The answer is queued before the click, because OKButtonClick asks while it runs.
             dialogs.answers.push_back(MessageAnswer::Yes);
             options.OKButtonClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TMainForm f(dir.path());
        f.FormCreate();
        ScriptedDialogs dialogs;
        c.reach(f, dialogs, dir);
        ASSERT_EQ(f.AnimationWidth(), c.width);
        ASSERT_EQ(f.AnimationHeight(), c.height);
        ASSERT_EQ(f.FrameImages().size(), 1u);
        const int width = f.FrameImages()[0].width();
        EXPECT_EQ(f.FrameImages()[0].height(), ThumbnailHeight());
        EXPECT_EQ(width, ThumbnailWidth(f.Project(), ThumbnailHeight()));
        EXPECT_GE(width, 1);
        EXPECT_LE(width, kMaxThumbnailWidth);
        // Storing another frame makes its thumbnail the other way too.
        f.NextFrameButtonClick();
        ASSERT_EQ(f.FrameImages().size(), 2u);
        // All frames share the animation's size, so both thumbnails are equally wide.
        EXPECT_EQ(f.FrameImages()[1].width(), width);
    }
}

TEST(ExtremeProportions, ThumbnailWidthIsClampedToWhatCanBeDrawn)
{
    // At height 55 the width is 55 * width / height rounded down, then held between 1 and the
    // maximum: 506 × 415 gives 67, 1 × 65535 gives 0 and is raised to 1, and 1000 × 10 keeps its
    // 5500, while 10000 × 10 would give 55000 and is cut.
    struct Row {
        int width, height, expected;
    } rows[] = {
        {506, 415, 55 * 506 / 415}, {65535, 1, kMaxThumbnailWidth}, {1, 65535, 1}, {10000, 10, kMaxThumbnailWidth}, {16384, 2, kMaxThumbnailWidth}, {1000, 10, 5500},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ThumbnailWidthFor(55, r.width, r.height), r.expected) << r.width << " x " << r.height;
}
