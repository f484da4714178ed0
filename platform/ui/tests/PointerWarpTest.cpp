#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/ImageView.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

using PointerWarpTest = UiTest;

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

ScreenPoint WarpTo(const Widget& widget, int x, int y)
{
    warpPointer(widget, x, y);
    ScreenPoint p;
    pointerPosition(p.x, p.y);
    return p;
}

TEST_F(PointerWarpTest, PointsOfAControlMapToTheScreenThroughItsPlace)
{
    Form form("Warp");
    form.setClientSize(300, 200);
    ImageView left(form);
    left.setBounds(56, 8, 100, 100);
    ImageView low(form);
    low.setBounds(10, 120, 50, 50);
    form.show();

    // Points of one control keep their distances on the screen.
    const ScreenPoint origin = WarpTo(left, 0, 0);
    const struct {
        int x, y;
    } points[] = {{5, 7}, {99, 0}, {0, 99}, {-3, 12}};
    for (const auto& p : points) {
        const ScreenPoint s = WarpTo(left, p.x, p.y);
        EXPECT_EQ(s.x - origin.x, p.x) << p.x << "," << p.y;
        EXPECT_EQ(s.y - origin.y, p.y) << p.x << "," << p.y;
    }
    // Two controls of one window are as far apart as their places.
    const ScreenPoint other = WarpTo(low, 0, 0);
    EXPECT_EQ(other.x - origin.x, 10 - 56);
    EXPECT_EQ(other.y - origin.y, 120 - 8);

    // The window's own place on the screen counts too.
    const int formLeft = form.left(), formTop = form.top();
    form.setBounds(formLeft + 40, formTop + 30, form.width(), form.height());
    ASSERT_NE(form.left(), formLeft);
    const ScreenPoint moved = WarpTo(left, 0, 0);
    EXPECT_EQ(moved.x - origin.x, form.left() - formLeft);
    EXPECT_EQ(moved.y - origin.y, form.top() - formTop);
}

} // namespace
