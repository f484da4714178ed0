/*
 * Checks the placement arithmetic of Screens against a made-up desktop of two screens, then the
 * list itself against the running toolkit. The second screen has negative coordinates and its task
 * bar at the left, so code that assumes an origin of 0 or a bar at the bottom gives wrong answers
 * here. The arithmetic tests hand the screens in directly and need no application; those for
 * list() use the UI fixture and its shared replacement list.
 */
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <vector>

using platform::ui::Rect;
using platform::ui::Screens;

namespace {

// A primary screen at the origin with a task bar at its bottom, and a second
// one to its left, above the origin, with its bar at its left.
const std::vector<Screens::Screen> kTwoScreens = {
    {{0, 0, 1024, 768}, {0, 0, 1024, 738}},
    {{-1280, -200, 0, 824}, {-1240, -200, 0, 824}},
};

TEST(Screens, TheRectangleGoesToTheScreenItOverlapsMost)
{
    struct Case {
        Rect rect;
        Rect workArea;
    };
    // The two middle cases differ only by a shift of 20 pixels: from -60 to 40 the left screen
    // holds 60 columns against 40, and from -40 to 60 it is the reverse. The rectangle at 1100 is
    // 77 pixels from the primary but 1101 from the left screen. The one at -1400, 900 lies off a
    // corner of the left screen, 21 pixels away across and 77 down.
    const Case cases[] = {
        {{10, 10, 100, 100}, kTwoScreens[0].workArea},
        {{-300, 100, -200, 200}, kTwoScreens[1].workArea},
        {{-60, 0, 40, 10}, kTwoScreens[1].workArea},  // more on the left screen
        {{-40, 0, 60, 10}, kTwoScreens[0].workArea},  // more on the primary
        {{1100, 50, 1200, 60}, kTwoScreens[0].workArea}, // off every screen, nearest the primary
        {{-1400, 900, -1300, 950}, kTwoScreens[1].workArea},
        {{-500, 300, -500, 300}, kTwoScreens[1].workArea}, // empty: its point
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.workArea, Screens::workAreaNearest(kTwoScreens, c.rect)) << c.rect.left << "," << c.rect.top;
}

TEST(Screens, AWindowsClientRoomIsItsScreensWorkAreaLessItsFrame)
{
    const int frame = Screens::kWindowFrameRoom;
    const Screens::Room left = Screens::clientRoom(kTwoScreens, {-300, 100, -200, 200});
    // The work area runs from -1240 to 0 across and from -200 to 824 down, so it is 1240 by 1024;
    // the 40 columns of the task bar are already left out.
    EXPECT_EQ(left.width, 1240 - frame);
    EXPECT_EQ(left.height, 1024 - frame);
    // The frame is larger than the screen, yet it only selects the screen; the room comes from the
    // work area alone.
    const Screens::Room primary = Screens::clientRoom(kTwoScreens, {10, 10, 3000, 2000});
    EXPECT_EQ(primary.width, 1024 - frame);
    EXPECT_EQ(primary.height, 738 - frame);
    const Screens::Room none = Screens::clientRoom({}, {10, 10, 100, 100});
    EXPECT_EQ(none.width, 0) << "no screens known: no limit";
    EXPECT_EQ(none.height, 0);
}

TEST(Screens, AStoredRectangleIsMovedAndCutOntoTheArea)
{
    struct Case {
        long long left, top, width, height;
        Rect fitted;
    };
    const Rect area{0, 0, 1024, 768};
    constexpr long long kIntMax = 2147483647;
    // The third case moves back from both far edges: 1024 - 300 = 724 and 768 - 200 = 568. The
    // fourth is larger than the area, so it takes the area's size and is left with only one
    // possible position. The negative width in the last case becomes 0 and the position stays.
    const Case cases[] = {
        {10, 20, 300, 200, {10, 20, 310, 220}},
        {-8, -8, 640, 480, {0, 0, 640, 480}},
        {900, 700, 300, 200, {724, 568, 1024, 768}},
        {10, 20, 100000, 100000, {0, 0, 1024, 768}},
        {kIntMax - 10, kIntMax - 10, 300, 200, {724, 568, 1024, 768}}, // the far edge would overflow int
        {-kIntMax - 1, 5, 300, 200, {0, 5, 300, 205}},
        {10, 20, -5, 0, {10, 20, 10, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fitted, Screens::fitInto(area, c.left, c.top, c.width, c.height)) << c.left << "," << c.top;
    // On the second screen, whose origin is not the desktop's.
    EXPECT_EQ((Rect{-1280, -200, -980, 0}), Screens::fitInto(kTwoScreens[1].bounds, -5000, -5000, 300, 200));
    // Without an area the numbers are only kept within int.
    EXPECT_EQ((Rect{kIntMax - 10, 0, 2147483647, 20}), Screens::fitInto(Rect{}, kIntMax - 10, 0, 300, 20));
}

TEST(Screens, ThePointGoesToTheScreenHoldingItOrTheNearest)
{
    EXPECT_EQ(kTwoScreens[0].workArea, Screens::workAreaNearest(kTwoScreens, Screens::Point{0, 0}));
    // The left screen's right edge, 0, is exclusive, so -1 is its last column while 0 in the line
    // above already belongs to the primary.
    EXPECT_EQ(kTwoScreens[1].workArea, Screens::workAreaNearest(kTwoScreens, Screens::Point{-1, 0}));
    EXPECT_EQ(kTwoScreens[1].workArea, Screens::workAreaNearest(kTwoScreens, Screens::Point{-10, -150}));
    // Off both screens: 977 columns past the primary's last pixel, 2001 past the left screen's.
    EXPECT_EQ(kTwoScreens[0].workArea, Screens::workAreaNearest(kTwoScreens, Screens::Point{2000, 700}));
    EXPECT_EQ(Rect{}, Screens::workAreaNearest({}, Screens::Point{5, 5}));
}

class ScreensListTest : public UiTest {
protected:
    void TearDown() override
    {
        // The replacement list outlives a test, so it is taken away even when an assertion ended
        // the test early; otherwise later tests would see the made-up screens.
        Screens::replaceList(std::nullopt);
        UiTest::TearDown();
    }
};

TEST_F(ScreensListTest, TheToolkitsScreensComeFirstUnlessAListIsPutInTheirPlace)
{
    // Read before any replacement, to compare with what comes back after it is removed.
    const std::vector<Screens::Screen> toolkit = Screens::list();
    ASSERT_FALSE(toolkit.empty());
    EXPECT_GT(toolkit[0].bounds.width(), 0);
    Screens::replaceList(kTwoScreens);
    ASSERT_EQ(2u, Screens::list().size());
    EXPECT_EQ(kTwoScreens[1].bounds, Screens::list()[1].bounds);
    Screens::replaceList(std::nullopt);
    EXPECT_EQ(toolkit.size(), Screens::list().size());
}

} // namespace
