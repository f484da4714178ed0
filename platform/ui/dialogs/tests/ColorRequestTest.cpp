/*
 * Checks that a colour request reaches whoever answers it with its fields intact, and that the
 * answer comes back as the result. The first test answers through a hook and needs no window; the
 * other goes through the toolkit's own dialog. In both, the answer has to be arranged before
 * colorDialog is called, because the call returns only once the choice is made.
 */
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Image.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/ColorDialogAnswer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace platform::ui;

// The hook outlives the test that installs it unless it is removed; doing this in a destructor
// also covers the early return of a failed ASSERT.
struct ColorRequestHookReset {
    ~ColorRequestHookReset() { setColorHook({}); }
};

Image colorRequestIcon(int size)
{
    Image picture(size, size);
    picture.fill(Color{200, 40, 10});
    return picture;
}

TEST(ColorRequestTest, TheHookReceivesTheWholeRequest)
{
    ColorRequestHookReset reset;
    std::optional<ColorRequest> seen;
    setColorHook([&](const ColorRequest& r) {
        seen = r;
        return std::optional<Color>(Color{9, 8, 7});
    });
    ColorRequest request;
    // Three different channel values, so a mix-up of red, green and blue would show; the icon
    // sizes 32 and 16 tell the two icons apart in the same way.
    request.initial = Color{10, 20, 30};
    request.fullOpen = true;
    request.caption = "Colour";
    request.bigIcon = colorRequestIcon(32);
    request.smallIcon = colorRequestIcon(16);
    request.bottomRightAt = ColorRequest::Corner{640, 480};
    EXPECT_EQ(colorDialog(request), (Color{9, 8, 7}));
    // ASSERT stops the test here if the hook never ran, before the empty optional would be
    // dereferenced.
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->initial, (Color{10, 20, 30}));
    EXPECT_TRUE(seen->fullOpen);
    EXPECT_EQ(seen->caption, "Colour");
    EXPECT_EQ(seen->bigIcon.width(), 32);
    EXPECT_EQ(seen->smallIcon.width(), 16);
    ASSERT_TRUE(seen->bottomRightAt);
    EXPECT_EQ(*seen->bottomRightAt, (ColorRequest::Corner{640, 480}));

    // The short form asks for the colour alone.
    seen.reset();
    // Since `seen` was emptied, the checks below cannot pass on the first request. The empty
    // optional stands for a cancelled dialog.
    setColorHook([&](const ColorRequest& r) {
        seen = r;
        return std::optional<Color>();
    });
    EXPECT_FALSE(colorDialog(Color{1, 2, 3}));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->initial, (Color{1, 2, 3}));
    EXPECT_FALSE(seen->fullOpen);
    EXPECT_TRUE(seen->caption.empty());
    EXPECT_FALSE(seen->bottomRightAt);
}

class ColorRequestShownTest : public UiTest {};

TEST_F(ColorRequestShownTest, TheToolkitsDialogOpensAsAsked)
{
    ColorRequest request;
    request.initial = Color{0x33, 0x66, 0x99};
    request.fullOpen = true;
    request.caption = "Colour";
    request.bigIcon = colorRequestIcon(32);
    request.smallIcon = colorRequestIcon(16);
    request.bottomRightAt = ColorRequest::Corner{700, 500};

    ColorDialogSeen seen;
    answerNextColorDialog(true, seen);
    const std::optional<Color> chosen = colorDialog(request);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.caption, "Colour");
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_TRUE(seen.toolkitsOwn);
    // The corner asked for is the window's bottom right, so 700 and 500 are compared with its
    // right and bottom edges, not its origin.
    EXPECT_EQ(seen.right, 700);
    EXPECT_EQ(seen.bottom, 500);
    // Confirmed untouched: the initial colour comes back.
    EXPECT_EQ(chosen, (Color{0x33, 0x66, 0x99}));

    ColorDialogSeen cancelled;
    // A fresh record, so that `seen` proves the second dialog opened too; passing false cancels
    // it, and the initial colour is not returned.
    answerNextColorDialog(false, cancelled);
    EXPECT_FALSE(colorDialog(request));
    EXPECT_TRUE(cancelled.seen);
}

} // namespace
