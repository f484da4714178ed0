/*
 * Checks that the colour swatch opens the colour dialog with the right request and returns its
 * answer. A hook stands in for the dialog, stores each request and replies with a value that the
 * test switches from a colour to none.
 */
#include "app/dialogs/display/QXColourSwatch.h"

#include "app/controls/ProgramIcons.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class QXColourSwatchTest : public UiTest {
protected:
    void TearDown() override
    {
        // TearDown runs after the test body has returned, and the hook refers to locals of that
        // body, so it must be cleared here.
        platform::ui::setColorHook({});
        UiTest::TearDown();
    }
};

TEST_F(QXColourSwatchTest, OpensFullWithTheProgramsIconsAndItsCornerAtThePointer)
{
    std::vector<platform::ui::ColorRequest> seen;
    std::optional<platform::ui::Color> answer = platform::ui::Color{4, 5, 6};
    platform::ui::setColorHook([&](const platform::ui::ColorRequest& request) {
        seen.push_back(request);
        return answer;
    });
    platform::ui::warpPointer(410, 305);
    int x = 0;
    int y = 0;
    // The position is read back instead of trusting the warp, so the expected corner is wherever
    // the pointer really is.
    platform::ui::pointerPosition(x, y);

    const QXColourSwatch swatch(platform::ui::Color{200, 100, 50});
    EXPECT_EQ(swatch.doModal(), answer);
    answer.reset();
    EXPECT_FALSE(swatch.doModal());
    ASSERT_EQ(seen.size(), 2u);
    for (const platform::ui::ColorRequest& request : seen) {
        EXPECT_EQ(request.initial, (platform::ui::Color{200, 100, 50}));
        EXPECT_TRUE(request.fullOpen);
        EXPECT_EQ(request.caption, "Colour");
        ASSERT_TRUE(request.bottomRightAt);
        EXPECT_EQ(*request.bottomRightAt, (platform::ui::ColorRequest::Corner{x, y}));
    }
    // The icons are the program's own, as its other dialogs show them.
    const ProgramIcons icons;
    ASSERT_FALSE(icons.big().empty());
    EXPECT_EQ(seen.front().bigIcon.width(), icons.big().width());
    EXPECT_EQ(seen.front().smallIcon.width(), icons.small().width());
    EXPECT_FALSE(seen.front().smallIcon.empty());
}

} // namespace
