/*
 * Writes tiny project files whose animation is 16384 pixels one way and 1 the other, opens them in
 * the form and checks that the thumbnail stays usable and that editing can go on.
 */
#include "tarnock/lite/TMainForm.h"

#include "tests/support/TempDir.h"
#include "platform/os/ByteWriter.h"
#include "tarnock/FrameDrawing.h"

#include <gtest/gtest.h>

using namespace tarnocklite;

TEST(LiteExtremeProportions, AVeryWideOrTallProjectOpensWithThumbnails)
{
    struct Row {
        std::int32_t width, height;
    } rows[] = {{16384, 1}, {1, 16384}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + " x " + std::to_string(r.height));
        // 14 bytes: no background, the size, one frame of no stickmen.
        platform::os::ByteWriter out;
        out.writeU8(0);
        out.writeI32(r.width);
        out.writeI32(r.height);
        out.writeI32(1);
        out.writeU8(0);
        TempDir dir;
        TempDir::writeFile(dir / "strip.stk", out.take());
        tarnocklite::TMainForm form;
        ASSERT_TRUE(form.LoadProject(dir / "strip.stk"));
        ASSERT_EQ(form.FrameImages().size(), 1u);
        const tarnocklite::TMainForm::Rect slot = form.ThumbnailRect(0);
        EXPECT_EQ(form.FrameImages()[0].width(), slot.width);
        // Keeping the proportions alone would shrink a 1 pixel wide picture to a width of 0 and
        // leave the 16384 wide strip far past the limit.
        EXPECT_GE(slot.width, 1);
        EXPECT_LE(slot.width, kMaxThumbnailWidth);
        form.NextFrameButtonClick();
        EXPECT_EQ(form.FrameImages().size(), 2u);
    }
}
