/*
 * Checks how a DockLayout arranges tool bars: in rows along the top and bottom, in columns at the
 * left and right, after a drop with the mouse, and after a reload from a profile. The fixture
 * gives one layout a central panel and three equal bars, which start out at the top. The tests
 * dock, hide or drop bars and compare rectangles, the central panel showing what space is left.
 * The order of docking calls matters, because it decides the order of the bars along a side.
 */
#include "platform/ui/docking/DockLayout.h"

#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform::ui;

namespace {

Rect boundsOf(const Widget& widget)
{
    return {widget.left(), widget.top(), widget.left() + widget.width(), widget.top() + widget.height()};
}

// Three tool bars 300 long and 40 thick in a window 800 x 600.
class DockLayoutToolBarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<Form>("Bars");
        form->setClientSize(800, 600);
        central = std::make_unique<Panel>(*form);
        layout = std::make_unique<DockLayout>(*form);
        layout->setCentral(central.get());
        for (int i = 0; i < 3; ++i) {
            bars.push_back(std::make_unique<DockPane>(*form, "Bar " + std::to_string(i), 128 + i));
            DockLayout::PaneOptions options;
            options.toolBar = true;
            // Along the top or bottom a bar takes rowSize, at the left or right columnSize, so a
            // bar changes its shape with its side.
            options.rowSize = {300, 40};
            options.columnSize = {40, 250};
            layout->addPane(*bars.back(), options);
        }
    }
    void TearDown() override
    {
        // The layout works on the bars and the central panel without owning them, so it goes
        // first, and the form they were made on goes last.
        layout.reset();
        bars.clear();
        central.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<Form> form;
    std::unique_ptr<Panel> central;
    std::vector<std::unique_ptr<DockPane>> bars;
    std::unique_ptr<DockLayout> layout;
};

TEST_F(DockLayoutToolBarTest, BarsShareARowOrColumnWhileTheyFitOnEverySide)
{
    // Two bars fit across 800 pixels; the third starts a second row.
    EXPECT_EQ((Rect{0, 0, 300, 40}), boundsOf(*bars[0]));
    EXPECT_EQ((Rect{300, 0, 600, 40}), boundsOf(*bars[1]));
    EXPECT_EQ((Rect{0, 40, 300, 80}), boundsOf(*bars[2]));
    EXPECT_EQ((Rect{0, 80, 800, 600}), boundsOf(*central));

    // Two columns of 250 take 500 of the 600 pixels and a third would need 750, so it starts a
    // second column. Later rows and columns lie further in: at the bottom the first row is 560 to
    // 600, the second 520 to 560.
    const struct {
        DockSide side;
        Rect first, second, third, rest;
    } cases[] = {
        {DockSide::Bottom, {0, 560, 300, 600}, {300, 560, 600, 600}, {0, 520, 300, 560}, {0, 0, 800, 520}},
        {DockSide::Left, {0, 0, 40, 250}, {0, 250, 40, 500}, {40, 0, 80, 250}, {80, 0, 800, 600}},
        {DockSide::Right, {760, 0, 800, 250}, {760, 250, 800, 500}, {720, 0, 760, 250}, {0, 0, 720, 600}},
        {DockSide::Top, {0, 0, 300, 40}, {300, 0, 600, 40}, {0, 40, 300, 80}, {0, 80, 800, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        // Docking in index order keeps bar 0 first on the new side.
        for (const auto& bar : bars)
            ASSERT_TRUE(layout->dock(*bar, c.side));
        EXPECT_EQ(c.first, boundsOf(*bars[0]));
        EXPECT_EQ(c.second, boundsOf(*bars[1]));
        EXPECT_EQ(c.third, boundsOf(*bars[2]));
        EXPECT_EQ(c.rest, boundsOf(*central));
    }

    // A bar docked to another side goes after the bars there; a hidden one
    // leaves its place to the next.
    ASSERT_TRUE(layout->dock(*bars[0], DockSide::Left));
    // Out and back, bar 0 is now last: the order is 1, 2, 0, so bars 1 and 2 fill the first row
    // and bar 0 starts the second at y = 40.
    ASSERT_TRUE(layout->dock(*bars[0], DockSide::Top));
    EXPECT_EQ((Rect{0, 40, 300, 80}), boundsOf(*bars[0]));
    layout->showPane(*bars[1], false, false);
    EXPECT_EQ((Rect{0, 0, 300, 40}), boundsOf(*bars[2]));
    EXPECT_EQ((Rect{300, 0, 600, 40}), boundsOf(*bars[0]));
}

TEST_F(DockLayoutToolBarTest, ABarDroppedNearAnEdgeDocksThereAndElsewhereFloats)
{
    form->show();
    app().processEvents();
    const Rect client = central->screenRect(); // the whole client area below the bars
    // With no bar at the bottom, the central panel ends where the client area does, so the
    // client's top is found by counting 600 up from there.
    const Rect window{client.left, client.bottom - 600, client.left + 800, client.bottom};
    // Mouse points are relative to the bar, so the release point works out as the screen point
    // minus the bar's top left corner, wherever the bar was gripped.
    const auto dropAt = [&](DockPane& bar, int screenX, int screenY) {
        const Rect from = bar.screenRect();
        pressMouse(bar, 100, 5);
        releaseMouse(bar, 100 + screenX - (from.left + 100), 5 + screenY - (from.top + 5));
    };
    dropAt(*bars[2], window.left + 5, window.top + 300);
    EXPECT_EQ(DockSide::Left, layout->side(*bars[2]));
    // Bars 0 and 1 still fill a top row 40 high, so the column runs from 40 to 290.
    EXPECT_EQ((Rect{0, 40, 40, 290}), boundsOf(*bars[2]));
    dropAt(*bars[1], window.right - 10, window.top + 300);
    EXPECT_EQ(DockSide::Right, layout->side(*bars[1]));
    // A point 10 pixels outside the window still counts as near its bottom edge.
    dropAt(*bars[0], window.left + 400, window.bottom + 10);
    EXPECT_EQ(DockSide::Bottom, layout->side(*bars[0]));
    dropAt(*bars[0], window.left + 400, window.top + 300);
    EXPECT_EQ(DockSide::Floating, layout->side(*bars[0]));
    EXPECT_TRUE(bars[0]->floating());
}

TEST_F(DockLayoutToolBarTest, TheSidesAndTheOrderComeBackFromTheProfile)
{
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    const ApplicationProfile profile("Tavolant", "barTest");
    layout->dock(*bars[0], DockSide::Right);
    layout->dock(*bars[1], DockSide::Bottom);
    layout->dock(*bars[0], DockSide::Bottom); // after bar 1 now
    layout->showPane(*bars[2], false, false);
    layout->saveState(profile, "Bars");

    // The next run: new bars in a new layout.
    layout.reset();
    bars.clear();
    std::vector<std::unique_ptr<DockPane>> fresh;
    // Declared after the new bars, this layout is destroyed before them.
    DockLayout again(*form);
    for (int i = 0; i < 3; ++i) {
        fresh.push_back(std::make_unique<DockPane>(*form, "Bar " + std::to_string(i), 128 + i));
        DockLayout::PaneOptions options;
        options.toolBar = true;
        options.rowSize = {300, 40};
        options.columnSize = {40, 250};
        again.addPane(*fresh.back(), options);
    }
    // The bars must be added before loading: stored entries find their panes by id, 128 to 130 in
    // both runs.
    again.loadState(profile, "Bars");
    EXPECT_EQ(DockSide::Bottom, again.side(*fresh[0]));
    EXPECT_EQ(DockSide::Bottom, again.side(*fresh[1]));
    EXPECT_FALSE(again.paneShown(*fresh[2]));
    // Bar 1 comes first although bar 0 was added first, so the stored order wins over the order of
    // adding.
    EXPECT_EQ((Rect{0, 560, 300, 600}), boundsOf(*fresh[1]));
    EXPECT_EQ((Rect{300, 560, 600, 600}), boundsOf(*fresh[0]));
}

} // namespace
