/*
 * Exercises the sizing control bar first alone on a form and then as five bars in a dock layout.
 * The first fixture drives hit tests, presses, double clicks and locking on one bar with known
 * bounds. The second builds a frame with a bar docked on each side and one floating, and checks
 * that child panels follow resizes, that command updates reach the buttons and that locking moves
 * nothing. Its tests share the order of gexBars, where the toolbar is first, the left bar has
 * index 1 and the floating bar is last.
 */
#include "app/controls/CSizingControlBarGEx.h"

#include "app/controls/DarkScheme.h"
#include "app/controls/DeviceColour.h"

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/commands/CommandMap.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

using platform::ui::DockLayout;
using platform::ui::DockPane;
using platform::ui::DockSide;
using platform::ui::DockSides;

namespace {

// The frame fixture counts up from this id, so its five bars take 59430 to 59434.
constexpr int kGexBarId = 59430;
constexpr int kGexWidth = 200;
constexpr int kGexHeight = 100;
constexpr int kGexSimulateCommand = 32771;
constexpr int kGexHandledCommand = 32772;
constexpr int kGexUnhandledCommand = 32773;

// One bit for each setting, so that a table row can combine them; kGexAllEdges is the four edge
// bits together, 1 + 2 + 4 + 8.
enum GexFlag : unsigned {
    kGexNone = 0,
    kGexNoLeft = 1,
    kGexNoTop = 2,
    kGexNoRight = 4,
    kGexNoBottom = 8,
    kGexAllEdges = 15,
    kGexNoToggle = 16,
    kGexLocked = 32,
    kGexFloating = 64,
};

// Writes every setting, cleared ones included, because table rows reuse one bar and must not
// inherit from the row before.
void applyGexFlags(CSizingControlBarGEx& bar, unsigned flags)
{
    bar.m_noSizeLeft = flags & kGexNoLeft;
    bar.m_noSizeTop = flags & kGexNoTop;
    bar.m_noSizeRight = flags & kGexNoRight;
    bar.m_noSizeBottom = flags & kGexNoBottom;
    bar.m_noDockToggle = flags & kGexNoToggle;
    // The lock comes off before the floating state changes and goes on last, because a locked bar
    // refuses setFloating().
    bar.setLocked(false);
    bar.setFloating(flags & kGexFloating);
    bar.setLocked(flags & kGexLocked);
}

// One press: the expected hit code at the point, and whether the bar is resizing or dragging
// straight after the button goes down.
struct GexPressCase {
    const char* what;
    unsigned flags;
    DockPane::Point point;
    int hit;
    bool resizes;
    bool drags;
};

} // namespace

class SizingControlBarGExTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        // The base comes first because the bar is built on the form it provides.
        ShownFormTest::SetUp();
        form->setClientSize(600, 400);
        bar = std::make_unique<CSizingControlBarGEx>(*form, "Bar", kGexBarId);
        // Every edge may size here, so the no-size flags alone decide which edges are fixed.
        bar->setSizingStyle(DockPane::kEdgeMask);
        placeBar();
        app().processEvents();
    }
    void TearDown() override
    {
        // The bar goes before the base teardown, while the form it was built on still exists.
        bar.reset();
        ShownFormTest::TearDown();
    }
    // The hit points in the tests are worked out from this size, so a bar that may have been
    // resized or floated is placed again before use.
    void placeBar() { bar->setBounds(100, 100, kGexWidth, kGexHeight); }

    std::unique_ptr<CSizingControlBarGEx> bar;
};

TEST_F(SizingControlBarGExTest, AllFlagsClearAfterConstruction)
{
    EXPECT_FALSE(bar->m_noSizeLeft);
    EXPECT_FALSE(bar->m_noSizeTop);
    EXPECT_FALSE(bar->m_noSizeRight);
    EXPECT_FALSE(bar->m_noSizeBottom);
    EXPECT_FALSE(bar->isLocked());
    EXPECT_FALSE(bar->m_noDockToggle);
}

TEST_F(SizingControlBarGExTest, HitTestAndPressByEdgeCornerFlagAndLock)
{
    const int w = kGexWidth;
    const int h = kGexHeight;
    // A fixed edge still reports its own hit code but starts no resize. Corner codes appear in the
    // rows where all four edges are fixed; with just the left fixed, the point (1, 1) falls to the
    // top edge. A lock stops dragging by the client area but leaves edge resizing alone.
    const GexPressCase cases[] = {
        {"left, free", kGexNone, {0, h / 2}, DockPane::kHitLeft, true, false},
        {"left, fixed", kGexNoLeft, {0, h / 2}, DockPane::kHitLeft, false, false},
        {"top, free", kGexNone, {w / 2, 0}, DockPane::kHitTop, true, false},
        {"top, fixed", kGexNoTop, {w / 2, 0}, DockPane::kHitTop, false, false},
        {"right, free", kGexNone, {w - 1, h / 2}, DockPane::kHitRight, true, false},
        {"right, fixed", kGexNoRight, {w - 1, h / 2}, DockPane::kHitRight, false, false},
        {"bottom, free", kGexNone, {w / 2, h - 1}, DockPane::kHitBottom, true, false},
        {"bottom, fixed", kGexNoBottom, {w / 2, h - 1}, DockPane::kHitBottom, false, false},
        // Left is tried before top: a free left edge takes the corner.
        {"top left, edges free", kGexNone, {1, 1}, DockPane::kHitLeft, true, false},
        {"top left, left fixed", kGexNoLeft, {1, 1}, DockPane::kHitTop, true, false},
        {"top left corner", kGexAllEdges, {1, 1}, DockPane::kHitTopLeft, false, false},
        {"top right corner", kGexAllEdges, {w - 2, 1}, DockPane::kHitTopRight, false, false},
        {"bottom left corner", kGexAllEdges, {1, h - 2}, DockPane::kHitBottomLeft, false, false},
        {"bottom right corner", kGexAllEdges, {w - 2, h - 2}, DockPane::kHitBottomRight, false, false},
        {"floating edge", kGexFloating, {0, h / 2}, DockPane::kHitClient, false, false},
        {"unlocked client", kGexNone, {w / 2, h / 2}, DockPane::kHitClient, false, true},
        {"locked client", kGexLocked, {w / 2, h / 2}, DockPane::kHitClient, false, false},
        {"locked edge", kGexLocked, {w / 2, h - 1}, DockPane::kHitBottom, true, false},
    };
    for (const GexPressCase& c : cases) {
        applyGexFlags(*bar, c.flags);
        if (!bar->floating())
            placeBar();
        EXPECT_EQ(c.hit, bar->hitTest(c.point)) << c.what;
        platform::ui::pressMouse(*bar, c.point.x, c.point.y);
        EXPECT_EQ(c.resizes, bar->resizing()) << c.what;
        EXPECT_EQ(c.drags, bar->dragging()) << c.what;
        // Ends whatever the press began, so that the next row starts from an idle bar.
        platform::ui::releaseMouse(*bar, c.point.x, c.point.y);
        EXPECT_FALSE(bar->resizing() || bar->dragging()) << c.what;
    }
}

TEST_F(SizingControlBarGExTest, CornerCodesNeverStartAResize)
{
    for (const int code : {DockPane::kHitTopLeft, DockPane::kHitTopRight, DockPane::kHitBottomLeft,
                           DockPane::kHitBottomRight, DockPane::kHitCaption, DockPane::kHitClient}) {
        // Calls the press handler directly, so codes can be tried that a real press at (1, 1)
        // would not produce.
        bar->onFramePress(code, {1, 1});
        EXPECT_FALSE(bar->resizing()) << code;
    }
    // The right edge is pressed at x 199 and the pointer moves to x 209, so the width grows by 10
    // to 210. The press on the left edge in between must not replace the resize already under way.
    bar->onFramePress(DockPane::kHitRight, {kGexWidth - 1, 50});
    EXPECT_TRUE(bar->resizing());
    bar->onFramePress(DockPane::kHitLeft, {0, 50});
    platform::ui::moveMouse(*bar, kGexWidth + 9, 50);
    EXPECT_EQ(kGexWidth + 10, bar->width()) << "a press while resizing starts nothing new";
    platform::ui::releaseMouse(*bar, kGexWidth + 9, 50);
}

TEST_F(SizingControlBarGExTest, DoubleClickTogglesUnlessTheNoToggleFlagIsSet)
{
    struct Case {
        const char* what;
        unsigned flags;
        bool toggles;
    };
    const Case cases[] = {
        {"plain", kGexNone, true},
        {"locked", kGexLocked, true},
        {"no toggle", kGexNoToggle, false},
        {"no toggle, locked", kGexNoToggle | kGexLocked, false},
    };
    for (const Case& c : cases) {
        // None of the rows has the floating bit, so each starts docked and floating() afterwards
        // tells whether the double click toggled the bar.
        applyGexFlags(*bar, c.flags);
        placeBar();
        platform::ui::doubleClickMouse(*bar, kGexWidth / 2, kGexHeight / 2);
        EXPECT_EQ(c.toggles, bar->floating()) << c.what;
        // A locked bar still floats on a double click, and it must come out of that locked.
        EXPECT_EQ((c.flags & kGexLocked) != 0, bar->locked()) << c.what << ": the lock stays";
    }
}

TEST_F(SizingControlBarGExTest, LockingLocksThePaneThroughTheBase)
{
    // Sets the lock through a DockPane reference, as code that knows just the pane type would, and
    // expects isLocked() and locked() to agree.
    DockPane& asPane = *bar;
    asPane.setLocked(true);
    EXPECT_TRUE(bar->isLocked()) << "the frame's Lock Layout reaches the bar through its panes";
    EXPECT_TRUE(bar->locked());
    // Refused while locked, in contrast to the double click, which gets through the lock.
    bar->setFloating(true);
    EXPECT_FALSE(bar->floating());
    asPane.setLocked(false);
    EXPECT_FALSE(bar->isLocked());
    EXPECT_FALSE(bar->locked());
}

// A frame with a bar on each of its four sides, one floating bar and a central panel that takes
// the space left over.
class SizingControlBarGExFrameTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Bars");
        form->setClientSize(800, 600);
        central = std::make_unique<platform::ui::Panel>(*form);
        layout = std::make_unique<DockLayout>(*form);
        layout->setCentral(central.get());
        const struct {
            const char* caption;
            DockSide side;
            // The docked bars size on the edge that faces the central panel: the left bar on its
            // right edge, the bottom bar on its top edge.
            int edges;
            int size;
        } bars[] = {
            {"Main Toolbar", DockSide::Top, DockPane::kEdgeBottom, 60},
            {"Node View", DockSide::Left, DockPane::kEdgeRight, 180},
            {"Property Editor", DockSide::Right, DockPane::kEdgeLeft, 220},
            {"Output", DockSide::Bottom, DockPane::kEdgeTop, 120},
            {"Motion Transfer Editor", DockSide::Floating, 0, 0},
        };
        int id = kGexBarId;
        for (const auto& spec : bars) {
            auto made = std::make_unique<CSizingControlBarGEx>(*form, spec.caption, id++);
            made->setSizingStyle(spec.edges);
            made->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
            made->setCaptionColors(DarkScheme::paneCaptionColours());
            // These 3-pixel borders are the source of the 6 that childrenFollow() subtracts.
            made->setBorders({3, 3, 3, 3});
            auto child = std::make_unique<platform::ui::Panel>(*made);
            made->setChild(*child);
            layout->addPane(*made, {spec.side, DockSides::kAny, true, spec.size});
            // Both vectors grow together, so children[i] is the panel inside gexBars[i].
            children.push_back(std::move(child));
            gexBars.push_back(std::move(made));
        }
        // The floating bar has no size from the layout table, so it gets its bounds here.
        gexBars.back()->setBounds(900, 100, 260, 200);
        form->show();
        app().processEvents();
    }
    void TearDown() override
    {
        // Taken down from the users to the used: the layout refers to the bars and the central
        // panel, the children sit on the bars, and the form carries them all.
        layout.reset();
        children.clear();
        gexBars.clear();
        central.reset();
        form.reset();
        UiTest::TearDown();
    }

    // True when every child fills its bar's client area less a border of 3 on each side, and that
    // area is the bar without its caption. A client width of 260 needs a child 254 wide.
    bool childrenFollow() const
    {
        for (std::size_t i = 0; i < gexBars.size(); ++i) {
            const CSizingControlBarGEx& bar = *gexBars[i];
            if (children[i]->width() != bar.clientWidth() - 6 || children[i]->height() != bar.clientHeight() - 6)
                return false;
            if (bar.clientWidth() != bar.width() || bar.clientHeight() != bar.height() - bar.captionHeight())
                return false;
        }
        return true;
    }

    // Screen rectangles in the order of gexBars, so that two results compare bar by bar, docked
    // and floating alike.
    std::vector<platform::ui::Rect> places() const
    {
        std::vector<platform::ui::Rect> result;
        for (const auto& bar : gexBars)
            result.push_back(bar->screenRect());
        return result;
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<platform::ui::Panel> central;
    std::unique_ptr<DockLayout> layout;
    std::vector<std::unique_ptr<CSizingControlBarGEx>> gexBars;
    std::vector<std::unique_ptr<platform::ui::Panel>> children;
};

TEST_F(SizingControlBarGExFrameTest, EachChildFollowsEveryResize)
{
    ASSERT_TRUE(gexBars.back()->floating());
    std::vector<int> heard(gexBars.size(), 0);
    // Takes i by value, since the loop variable is gone when the callback runs, but heard by
    // reference so that the counts reach the test.
    for (std::size_t i = 0; i < gexBars.size(); ++i)
        gexBars[i]->onClientResize([&heard, i](int, int) { ++heard[i]; });
    ASSERT_TRUE(waitFor([&] { return childrenFollow(); }));

    const std::pair<int, int> frames[] = {{1000, 700}, {700, 500}, {900, 650}};
    for (const auto& [width, height] : frames) {
        form->setClientSize(width, height);
        // The side bars keep their widths of 180 and 220, so the central panel takes the change:
        // frame widths 1000, 700 and 900 leave it 600, 300 and 500.
        ASSERT_TRUE(waitFor([&] { return central->width() == width - 180 - 220; })) << width;
        ASSERT_TRUE(waitFor([&] { return childrenFollow(); })) << width << "x" << height;
    }
    // Resized directly, from 260 x 200 to 300 x 240, so that the floating bar too has a change to
    // report before the counts are checked.
    gexBars.back()->setBounds(900, 100, 300, 240);
    ASSERT_TRUE(waitFor([&] { return childrenFollow(); })) << "the floating bar";

    // An edge dragged by the user resizes the bar and its child.
    CSizingControlBarGEx& left = *gexBars[1];
    const int before = left.width();
    // The press lands on the last column, which is the bar's sizing edge. From a width of 180 the
    // pointer goes from x 179 to x 219, and the bar becomes 220 wide.
    platform::ui::pressMouse(left, before - 1, 100);
    platform::ui::moveMouse(left, before + 39, 100);
    platform::ui::releaseMouse(left, before + 39, 100);
    EXPECT_EQ(before + 40, left.width());
    ASSERT_TRUE(waitFor([&] { return childrenFollow(); })) << "after tracking";
    for (std::size_t i = 0; i < heard.size(); ++i)
        EXPECT_GT(heard[i], 0) << gexBars[i]->caption();
}

TEST_F(SizingControlBarGExFrameTest, CommandUpdateHandlersEnableAndCheckTheBarsButtons)
{
    CSizingControlBarGEx& toolbar = *gexBars.front();
    platform::ui::Button simulate(toolbar, "Simulate");
    platform::ui::Button handled(toolbar, "Handled");
    platform::ui::Button unhandled(toolbar, "Unhandled");
    toolbar.addCommandControl(simulate, kGexSimulateCommand, [&](bool on) { simulate.setChecked(on); });
    toolbar.addCommandControl(handled, kGexHandledCommand);
    toolbar.addCommandControl(unhandled, kGexUnhandledCommand);

    // The update handler reads these two by reference, so changing them between updates changes
    // its answer.
    bool canSimulate = false;
    bool simulating = true;
    platform::ui::CommandMap target;
    target.addUpdate(kGexSimulateCommand, [&](int, platform::ui::CommandUpdate& update) {
        update.enable(canSimulate);
        update.setCheck(simulating);
    });
    target.addCommand(kGexHandledCommand, [](int) {});

    // With true, a control whose command has no handler is disabled; a plain command handler is
    // enough to keep one enabled.
    toolbar.OnUpdateCmdUI(target, true);
    EXPECT_FALSE(simulate.enabled());
    EXPECT_TRUE(simulate.checked());
    EXPECT_TRUE(handled.enabled()) << "a handler and no update handler";
    EXPECT_FALSE(unhandled.enabled()) << "no handler at all";

    canSimulate = true;
    simulating = false;
    // Enabled by hand after the first update disabled it, so that the next one, with false, can be
    // seen to leave it alone.
    unhandled.setEnabled(true);
    toolbar.OnUpdateCmdUI(target, false);
    EXPECT_TRUE(simulate.enabled());
    EXPECT_FALSE(simulate.checked());
    EXPECT_TRUE(unhandled.enabled()) << "left as it is without the flag";

    toolbar.removeCommandControl(simulate);
    // The handler would now disable the button, so its staying enabled proves that the bar no
    // longer updates it.
    canSimulate = false;
    toolbar.OnUpdateCmdUI(target, true);
    EXPECT_TRUE(simulate.enabled()) << "removed from the bar";
}

TEST_F(SizingControlBarGExFrameTest, LockingAndUnlockingKeepEveryBarsPlace)
{
    ASSERT_TRUE(waitFor([&] { return childrenFollow(); }));
    const std::vector<platform::ui::Rect> before = places();
    for (const auto& bar : gexBars)
        bar->setLocked(true);
    // Forces a new layout under the lock, so that a bar which lost its place would show up in the
    // comparison.
    layout->recalcLayout();
    app().processEvents();
    EXPECT_EQ(before, places());
    for (const auto& bar : gexBars) {
        EXPECT_TRUE(bar->isLocked());
        // Locking must not change the docking state either: the last bar floats and the others
        // stay docked.
        EXPECT_EQ(bar.get() == gexBars.back().get(), bar->floating()) << bar->caption();
    }
    EXPECT_FALSE(layout->dock(*gexBars[1], DockSide::Right)) << "locked in its dock";

    for (const auto& bar : gexBars)
        bar->setLocked(false);
    layout->recalcLayout();
    app().processEvents();
    EXPECT_EQ(before, places());
    EXPECT_TRUE(childrenFollow());
}

TEST_F(SizingControlBarGExFrameTest, RendersTheFrameWithADockedAndAFloatingBar)
{
    ASSERT_TRUE(waitFor([&] { return childrenFollow(); }));
    const platform::ui::Image frame = form->render();
    const platform::ui::Image floating = gexBars.back()->render();
    // Empty renders stop the test here, before their sizes go into the combined picture.
    ASSERT_GT(frame.width(), 0);
    ASSERT_GT(floating.width(), 0);
    // The floating bar is a window of its own: put it beside the frame.
    const int gap = 10;
    // Wide enough for both images and the gap, and as tall as the taller one; the white fill shows
    // in the gap and below the shorter image.
    platform::ui::Image picture(frame.width() + gap + floating.width(), std::max(frame.height(), floating.height()));
    picture.fill(platform::ui::Color::white());
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            picture.setPixel(x, y, frame.pixel(x, y));
    for (int y = 0; y < floating.height(); ++y)
        for (int x = 0; x < floating.width(); ++x)
            picture.setPixel(frame.width() + gap + x, y, floating.pixel(x, y));
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "docking-bars.png";
    platform::ui::savePngFile(picture, file);
    // The picture is meant for the eye: its pixels are not compared with anything.
    EXPECT_TRUE(std::filesystem::exists(file));
}
