/*
 * Tests the tab control through its public interface, on a form that is shown only where real
 * clicks are needed. Index handling is checked by caption as well as by number, since the current
 * index has to follow its tab as others come and go. Notices are collected in counters or lists,
 * so that silence can be checked too. The look is checked by reading pixels from render(),
 * comparing colours and amounts of ink instead of a stored picture.
 */
#include "platform/ui/tabs/TabControl.h"

#include "platform/ui/Form.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::TabControl;

class TabControlTest : public UiTest {};

std::vector<std::string> tabControlCaptions(const TabControl& tabs)
{
    std::vector<std::string> captions;
    for (int i = 0; i < tabs.tabCount(); ++i)
        captions.push_back(tabs.caption(i));
    return captions;
}

// Only exact matches count, so pixels where smoothed text blends into the background are left out.
// Counts are meant to be compared with each other, not with a fixed number.
int tabControlInkCount(const platform::ui::Image& image, const Rect& area, Color ink)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (image.pixel(x, y) == ink)
                ++count;
    return count;
}

TEST_F(TabControlTest, InsertingAndDeletingKeepTheCurrentTabOnItsCaption)
{
    platform::ui::Form form("tabs");
    TabControl tabs(form);
    EXPECT_EQ(TabControl::kNoTab, tabs.currentIndex());
    EXPECT_EQ(0, tabs.insertTab(0, "Connections"));
    // The first tab becomes the current one by itself.
    EXPECT_EQ(0, tabs.currentIndex());
    // Past the end is the end.
    EXPECT_EQ(1, tabs.insertTab(7, "Strengths"));
    // -3 is clamped to 0, which pushes "Connections" from 0 to 1; the current index has to move
    // with it.
    EXPECT_EQ(0, tabs.insertTab(-3, "First"));
    EXPECT_EQ((std::vector<std::string>{"First", "Connections", "Strengths"}), tabControlCaptions(tabs));
    EXPECT_EQ(1, tabs.currentIndex());
    EXPECT_EQ("Connections", tabs.caption(tabs.currentIndex()));

    EXPECT_TRUE(tabs.setCaption(2, "Forces"));
    // With three tabs the last index is 2, so 3 is just outside.
    EXPECT_FALSE(tabs.setCaption(3, "Nothing"));
    EXPECT_EQ("", tabs.caption(3));
    EXPECT_EQ("", tabs.caption(-1));

    // Deleting a tab before the current one moves the index back.
    EXPECT_TRUE(tabs.deleteTab(0));
    // "First" at 0 is gone, so "Connections" is at 0 again and still current.
    EXPECT_EQ(0, tabs.currentIndex());
    EXPECT_FALSE(tabs.deleteTab(5));
    EXPECT_EQ(2, tabs.tabCount());
    // Deleting the current tab leaves none current.
    EXPECT_TRUE(tabs.deleteTab(0));
    EXPECT_EQ(TabControl::kNoTab, tabs.currentIndex());
    EXPECT_EQ((std::vector<std::string>{"Forces"}), tabControlCaptions(tabs));
    tabs.deleteAllTabs();
    EXPECT_EQ(0, tabs.tabCount());
}

TEST_F(TabControlTest, TheProgramChangesTheCurrentTabWithoutNotices)
{
    platform::ui::Form form("tabs");
    TabControl tabs(form);
    tabs.insertTab(0, "One");
    tabs.insertTab(1, "Two");
    int notices = 0;
    // Both handlers raise the same counter, so a single zero at the end rules out either notice.
    tabs.onSelectionChanging([&] { ++notices; return true; });
    tabs.onSelectionChanged([&] { ++notices; });
    // The return value is the index before the change, not the new one.
    EXPECT_EQ(0, tabs.setCurrentIndex(1));
    EXPECT_EQ(1, tabs.currentIndex());
    EXPECT_EQ(TabControl::kNoTab, tabs.setCurrentIndex(2));
    EXPECT_EQ(1, tabs.currentIndex());
    // Covers the accepted change and the refused one alike.
    EXPECT_EQ(0, notices);
}

TEST_F(TabControlTest, TabsSitInARowAboveThePageArea)
{
    platform::ui::Form form("tabs");
    TabControl tabs(form);
    tabs.setBounds(0, 0, 300, 200);
    tabs.insertTab(0, "Connections");
    tabs.insertTab(1, "Strengths");
    const Rect first = tabs.tabRect(0);
    const Rect second = tabs.tabRect(1);
    EXPECT_EQ(first.right, second.left);
    EXPECT_EQ(first.top, second.top);
    // The tab is wider than its caption by the padding, 6 pixels on each side.
    EXPECT_GT(first.width(), tabs.normalFont().textExtent("Connections").width);
    EXPECT_EQ(Rect{}, tabs.tabRect(2));

    const Rect page = tabs.displayRect();
    EXPECT_GE(page.top, first.bottom);
    EXPECT_EQ(TabControl::kFrameWidth, page.left);
    // The frame takes 2 pixels at each edge: 300 wide gives a right of 298, and 200 high a bottom
    // of 198.
    EXPECT_EQ(300 - TabControl::kFrameWidth, page.right);
    EXPECT_EQ(200 - TabControl::kFrameWidth, page.bottom);

    EXPECT_EQ(0, tabs.tabAt(first.left + 1, first.top + 1));
    EXPECT_EQ(1, tabs.tabAt(second.right - 1, second.bottom - 1));
    // Level with the tabs but past the last one, where the strip is empty.
    EXPECT_EQ(TabControl::kNoTab, tabs.tabAt(second.right + 1, second.top + 1));
    EXPECT_EQ(TabControl::kNoTab, tabs.tabAt(page.left + 5, page.top + 5));
}

TEST_F(TabControlTest, APersonsClickIsAskedAboutThenTold)
{
    platform::ui::Form form("tabs");
    TabControl tabs(form);
    tabs.setBounds(0, 0, 300, 200);
    tabs.insertTab(0, "Connections");
    tabs.insertTab(1, "Strengths");
    form.show();

    // Each notice carries the index that was current when it was sent, so the table also fixes the
    // order: asked while still at 0, told when already at 1.
    struct Case {
        bool allowed;
        int expectedCurrent;
        std::vector<std::string> expectedNotices;
    };
    const Case cases[] = {
        {false, 0, {"changing at 0"}},
        {true, 1, {"changing at 0", "changed at 1"}},
    };
    for (const Case& c : cases) {
        // Puts both cases at the same start. It notifies nobody, so the new list begins empty.
        tabs.setCurrentIndex(0);
        std::vector<std::string> notices;
        tabs.onSelectionChanging([&] {
            notices.push_back("changing at " + std::to_string(tabs.currentIndex()));
            return c.allowed;
        });
        tabs.onSelectionChanged([&] { notices.push_back("changed at " + std::to_string(tabs.currentIndex())); });
        const Rect second = tabs.tabRect(1);
        // Three pixels in from the corner is well inside the tab, clear of the edge it shares with
        // its neighbour.
        platform::ui::clickMouse(tabs, second.left + 3, second.top + 3);
        EXPECT_EQ(c.expectedCurrent, tabs.currentIndex()) << c.allowed;
        EXPECT_EQ(c.expectedNotices, notices) << c.allowed;
    }
    // A click on the current tab or beside the tabs changes nothing.
    std::vector<std::string> notices;
    tabs.onSelectionChanging([&] { notices.push_back("changing"); return true; });
    const Rect second = tabs.tabRect(1);
    // The last case left tab 1 current, so this clicks the current tab; the next click falls in
    // the page area. Neither may even reach the changing handler.
    platform::ui::clickMouse(tabs, second.left + 3, second.top + 3);
    platform::ui::clickMouse(tabs, 5, tabs.displayRect().top + 5);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(1, tabs.currentIndex());
}

TEST_F(TabControlTest, OwnerDrawnTabsUseTheirFontsAndColours)
{
    platform::ui::Form form("tabs");
    TabControl tabs(form);
    tabs.setBounds(0, 0, 240, 120);
    // The same caption twice, so the fonts alone make the difference.
    tabs.insertTab(0, "Tab");
    tabs.insertTab(1, "Tab");
    const Color text = Color::white();
    const Color background{77, 79, 86};

    // The system's look until owner drawing is asked for.
    const platform::ui::Image plain = tabs.render();
    // Ten pixels inside the page area lies clear of the frame and the tabs, so the pixel there
    // shows the plain fill.
    const Rect page = tabs.displayRect();
    EXPECT_EQ(platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonFace),
              plain.pixel(page.left + 10, page.top + 10));

    tabs.setFonts(platform::ui::Font("Tahoma", 8.5), platform::ui::Font("Tahoma Bold", 8.5));
    tabs.setColors(text, background);
    tabs.setOwnerDrawn(true);
    EXPECT_TRUE(tabs.ownerDrawn());
    EXPECT_TRUE(tabs.selectedFont().bold());
    EXPECT_FALSE(tabs.normalFont().bold());
    const platform::ui::Image drawn = tabs.render();
    EXPECT_EQ(background, drawn.pixel(page.left + 10, page.top + 10));
    // To the right of the last tab, level with the row: the empty part of the strip takes the
    // background too.
    EXPECT_EQ(background, drawn.pixel(tabs.width() - 10, tabs.tabRect(0).top + 2));
    // The current tab's caption is bold: more ink than the same caption in
    // the normal font.
    auto inside = [](Rect r) { return Rect{r.left + 2, r.top + 1, r.right - 2, r.bottom - 1}; };
    // Tab 0 is current and tab 1 is not. Both areas have the same size, because a tab's width
    // allows for the wider of the two fonts whichever it uses.
    const int boldInk = tabControlInkCount(drawn, inside(tabs.tabRect(0)), text);
    const int normalInk = tabControlInkCount(drawn, inside(tabs.tabRect(1)), text);
    // Makes sure that the normal caption was drawn at all; otherwise the comparison after it could
    // pass against an empty tab.
    EXPECT_GT(normalInk, 0);
    EXPECT_GT(boldInk, normalInk);
    // With the other tab current the comparison has to turn round, which shows that the bold font
    // follows the current tab and not a position.
    tabs.setCurrentIndex(1);
    const platform::ui::Image swapped = tabs.render();
    EXPECT_GT(tabControlInkCount(swapped, inside(tabs.tabRect(1)), text),
              tabControlInkCount(swapped, inside(tabs.tabRect(0)), text));
}

} // namespace
