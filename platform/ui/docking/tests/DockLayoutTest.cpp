#include "platform/ui/docking/DockLayout.h"

#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ui;

namespace {

constexpr int kLayoutTop = 59411;
constexpr int kLayoutRight = 59409;
constexpr int kLayoutBottom = 59413;
constexpr int kLayoutFloating = 59417;

Rect boundsOfPane(const Widget& widget)
{
    return {widget.left(), widget.top(), widget.left() + widget.width(), widget.top() + widget.height()};
}

} // namespace

class DockLayoutTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<Form>("Docking");
        form->setClientSize(800, 600);
        central = std::make_unique<Panel>(*form);
        bar = std::make_unique<Panel>(*form);
        top = std::make_unique<DockPane>(*form, "Main Toolbar", kLayoutTop);
        right = std::make_unique<DockPane>(*form, "Property Editor", kLayoutRight);
        bottom = std::make_unique<DockPane>(*form, "Timeline Editor", kLayoutBottom);
        floating = std::make_unique<DockPane>(*form, "Motion Transfer Editor", kLayoutFloating);
        layout = std::make_unique<DockLayout>(*form);
        layout->setCentral(central.get());
        layout->setBottomBar(bar.get(), 30);
        layout->addPane(*top, {DockSide::Top, DockSides::kAny, true, 40});
        layout->addPane(*right, {DockSide::Right, DockSides::kLeft | DockSides::kRight, true, 200});
        layout->addPane(*bottom, {DockSide::Bottom, DockSides::kTop | DockSides::kBottom, true, 100});
        layout->addPane(*floating, {DockSide::Floating, DockSides::kLeft | DockSides::kRight, false, 0});
    }
    void TearDown() override
    {
        layout.reset();
        floating.reset();
        bottom.reset();
        right.reset();
        top.reset();
        bar.reset();
        central.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<Form> form;
    std::unique_ptr<Panel> central, bar;
    std::unique_ptr<DockPane> top, right, bottom, floating;
    std::unique_ptr<DockLayout> layout;
};

TEST_F(DockLayoutTest, PanesTakeTheirSidesInOrderAndTheCentralWidgetTheRest)
{
    EXPECT_EQ((Rect{0, 570, 800, 600}), boundsOfPane(*bar));
    EXPECT_EQ((Rect{0, 0, 800, 40}), boundsOfPane(*top));
    EXPECT_EQ((Rect{600, 40, 800, 570}), boundsOfPane(*right));
    EXPECT_EQ((Rect{0, 470, 600, 570}), boundsOfPane(*bottom));
    EXPECT_EQ((Rect{0, 40, 600, 470}), boundsOfPane(*central));
    EXPECT_TRUE(floating->floating());
    EXPECT_FALSE(layout->paneShown(*floating));
    EXPECT_EQ(kLayoutBottom, layout->pane(kLayoutBottom)->controlId());
    EXPECT_EQ(4u, layout->panes().size());

    form->setClientSize(1000, 700);
    form->show();
    ASSERT_TRUE(waitFor([&] { return central->width() == 800; }));
    EXPECT_EQ((Rect{800, 40, 1000, 670}), boundsOfPane(*right));
}

TEST_F(DockLayoutTest, ABottomBarAsHighAsItsWidthNeedsPushesThePanesUp)
{
    // Two rows below 900 pixels, one from there on.
    layout->setBottomBar(bar.get(), [](int width) { return width < 900 ? 60 : 30; });
    EXPECT_EQ((Rect{0, 540, 800, 600}), boundsOfPane(*bar));
    EXPECT_EQ((Rect{0, 440, 600, 540}), boundsOfPane(*bottom));
    EXPECT_EQ((Rect{600, 40, 800, 540}), boundsOfPane(*right));

    form->setClientSize(1000, 600);
    form->show();
    ASSERT_TRUE(waitFor([&] { return bar->width() == 1000; }));
    EXPECT_EQ((Rect{0, 570, 1000, 600}), boundsOfPane(*bar));
    EXPECT_EQ((Rect{0, 470, 800, 570}), boundsOfPane(*bottom));
}

TEST_F(DockLayoutTest, AllowedSidesAndTheLockDecideWhereAPaneMayGo)
{
    EXPECT_FALSE(layout->dock(*right, DockSide::Top)) << "left or right only";
    EXPECT_EQ(DockSide::Right, layout->side(*right));
    EXPECT_TRUE(layout->dock(*right, DockSide::Left));
    EXPECT_EQ((Rect{0, 40, 200, 570}), boundsOfPane(*right));

    layout->setLocked(true);
    for (DockPane* pane : layout->panes())
        EXPECT_TRUE(pane->locked()) << pane->caption();
    EXPECT_FALSE(layout->dock(*right, DockSide::Right));
    EXPECT_FALSE(layout->dock(*top, DockSide::Floating));
    EXPECT_EQ(DockSide::Left, layout->side(*right));

    layout->setLocked(false);
    EXPECT_TRUE(layout->dock(*top, DockSide::Floating));
    EXPECT_TRUE(top->floating());
}

TEST_F(DockLayoutTest, ShowingAtOnceOrAtIdle)
{
    layout->showPane(*bottom, false, false);
    EXPECT_FALSE(layout->paneShown(*bottom));
    EXPECT_EQ(570, central->top() + central->height());

    layout->showPane(*bottom, true, true);
    EXPECT_TRUE(layout->paneShown(*bottom)) << "the visibility changes at once";
    EXPECT_TRUE(layout->layoutPending());
    EXPECT_EQ(570, central->top() + central->height()) << "the layout waits";
    ASSERT_TRUE(waitFor([&] { return !layout->layoutPending(); }));
    EXPECT_EQ(470, central->top() + central->height());
}

TEST_F(DockLayoutTest, AFloatingPaneShowsFirstOverItsWindowAndBigEnoughForItsContent)
{
    // Content of its own size, as an editor made from a template is.
    Panel content(*floating);
    content.setBounds(0, 0, 320, 240);
    floating->setChild(content);
    form->moveTo(100, 80);
    form->show();
    ASSERT_TRUE(waitFor([&] { return form->visible(); }));
    layout->showPane(*floating, true, false);
    ASSERT_TRUE(waitFor([&] { return floating->visible(); }));
    EXPECT_GE(content.width(), 320) << "the content shows whole";
    EXPECT_GE(content.height(), 240) << "the content shows whole";
    const Rect window = form->frameRect();
    const Rect pane = floating->screenRect();
    EXPECT_NEAR((window.left + window.right) / 2, (pane.left + pane.right) / 2, 2) << "over the window";
    EXPECT_NEAR((window.top + window.bottom) / 2, (pane.top + pane.bottom) / 2, 2) << "over the window";

    // A place the layout gives it (a stored one) is kept.
    layout->showPane(*floating, false, false);
    Form other("Other");
    DockPane stored(other, "Scene Notes", kLayoutFloating + 1);
    DockLayout second(other);
    second.addPane(stored, {DockSide::Floating, DockSides::kAny, false, 0});
    TempDir folder;
    ScopedEnv user{"XDG_CONFIG_HOME", (folder.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (folder.path() / "machine").string()};
    const ApplicationProfile profile("Tavolant", "placementTest");
    const std::string id = std::to_string(kLayoutFloating + 1);
    // Floating (side 4), shown, at 30, 40, 300 x 200.
    profile.writeString("Bars", DockLayout::kPaneListValue, id);
    profile.writeString("Bars", DockLayout::kPaneValuePrefix + id, "4,1,0,30,40,300,200");
    second.loadState(profile, "Bars");
    other.show();
    ASSERT_TRUE(waitFor([&] { return stored.visible(); }));
    EXPECT_EQ(30, stored.screenRect().left);
    EXPECT_EQ(40, stored.screenRect().top);
}

TEST_F(DockLayoutTest, TheCloseBoxOfAFloatingPaneHidesItUntilItIsShownAgain)
{
    form->show();
    ASSERT_TRUE(waitFor([&] { return form->visible(); }));
    layout->showPane(*floating, true, false);
    ASSERT_TRUE(waitFor([&] { return floating->visible(); }));

    ASSERT_TRUE(personCloseBox(*floating));
    EXPECT_TRUE(waitFor([&] { return !floating->visible(); })) << "the close box hides the pane";
    EXPECT_FALSE(layout->paneShown(*floating)) << "the layout knows it hidden";
    // The next layout, as after a click anywhere in the window, leaves it
    // hidden.
    layout->recalcLayout();
    app().processEvents();
    EXPECT_FALSE(floating->visible()) << "a new layout brings it back";

    layout->showPane(*floating, true, false);
    EXPECT_TRUE(waitFor([&] { return floating->visible(); })) << "shown again, it shows";
    EXPECT_TRUE(layout->paneShown(*floating));
}

// A stored place beyond the desktop (a damaged or foreign profile) is moved
// onto the screen, and a size larger than the screen is refused for the
// pane's own: a pane of 100000 x 100000 pixels has no buffer to paint into,
// cut to the screen it opened as an empty window the size of the screen, and
// a place near the end of int overflowed its far edge off every screen.
TEST_F(DockLayoutTest, StoredPanePlacesAndSizesAreBoundToTheDesktop)
{
    const Rect screen{0, 0, 1024, 768};
    const Rect workArea{10, 30, 1024, 738}; // task bars at the left and the top
    Screens::replaceList(std::vector<Screens::Screen>{{screen, workArea}});
    struct Restore {
        ~Restore() { Screens::replaceList(std::nullopt); }
    } restore;
    TempDir folder;
    ScopedEnv user{"XDG_CONFIG_HOME", (folder.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (folder.path() / "machine").string()};
    const ApplicationProfile profile("Tavolant", "boundsTest");
    // The pane's own size, which a stored one larger than the screen leaves.
    constexpr int kOwnWidth = 240;
    constexpr int kOwnHeight = 180;
    struct Case {
        const char* stored;
        Rect placed;
    };
    const Case cases[] = {
        {"4,1,0,30,40,100000,100000", {30, 40, 30 + kOwnWidth, 40 + kOwnHeight}},
        {"4,1,0,30,40,300,100000", {30, 40, 30 + kOwnWidth, 40 + kOwnHeight}},
        {"4,1,0,-2147483648,2147483647,2147483647,2147483647", {10, 738 - kOwnHeight, 10 + kOwnWidth, 738}},
        {"4,1,0,2147483600,2147483600,300,200", {724, 538, 1024, 738}},
        {"4,1,0,99999999999,-99999999999,300,200", {724, 30, 1024, 230}},
        {"4,1,0,30,40,300,200", {30, 40, 330, 240}},
    };
    const std::string id = std::to_string(kLayoutFloating + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Form other("Other");
        DockPane stored(other, "Scene Notes", kLayoutFloating + 1);
        stored.setBounds(0, 0, kOwnWidth, kOwnHeight);
        DockLayout second(other);
        second.addPane(stored, {DockSide::Floating, DockSides::kAny, false, 0});
        profile.writeString("Bars", DockLayout::kPaneListValue, id);
        profile.writeString("Bars", DockLayout::kPaneValuePrefix + id, c.stored);
        second.loadState(profile, "Bars");
        other.show();
        ASSERT_TRUE(waitFor([&] { return stored.visible(); }));
        EXPECT_EQ(c.placed, stored.screenRect());
    }
    // A pane stored a pixel high, or at the far ends of int, keeps its
    // caption on the screen and room below it.
    for (const char* thin : {"4,1,0,-2147483648,-2147483648,2147483647,1", "4,1,0,30,40,1,1"}) {
        SCOPED_TRACE(thin);
        Form other("Other");
        DockPane stored(other, "Scene Notes", kLayoutFloating + 1);
        DockLayout second(other);
        second.addPane(stored, {DockSide::Floating, DockSides::kAny, false, 0});
        profile.writeString("Bars", DockLayout::kPaneListValue, id);
        profile.writeString("Bars", DockLayout::kPaneValuePrefix + id, thin);
        second.loadState(profile, "Bars");
        other.show();
        ASSERT_TRUE(waitFor([&] { return stored.visible(); }));
        const Rect placed = stored.screenRect();
        EXPECT_GE(placed.left, workArea.left);
        EXPECT_GE(placed.top, workArea.top);
        EXPECT_LE(placed.right, workArea.right);
        EXPECT_LE(placed.bottom, workArea.bottom);
        EXPECT_GE(placed.height(), stored.captionHeight() + DockPane::kMinimumTrackedSize);
        EXPECT_GE(placed.width(), stored.captionWidth());
    }
    // A docked pane's stored size is no larger than the screen either.
    profile.writeString("Bars", DockLayout::kPaneListValue, std::to_string(kLayoutRight));
    profile.writeString("Bars", DockLayout::kPaneValuePrefix + std::to_string(kLayoutRight), "3,1,100000,0,0,0,0");
    layout->loadState(profile, "Bars");
    EXPECT_EQ(1024, layout->paneSize(*right));
}

// Each field of a stored pane is one whole number or the entry is refused
// and the pane keeps its side, its showing and its size: scanf took the
// digits before junk in the last field ("4e2" as 4).
TEST_F(DockLayoutTest, AStoredPaneWithAFieldThatIsNoWholeNumberKeepsThePaneAsItWas)
{
    TempDir folder;
    ScopedEnv user{"XDG_CONFIG_HOME", (folder.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (folder.path() / "machine").string()};
    const ApplicationProfile profile("Tavolant", "fieldsTest");
    const std::string id = std::to_string(kLayoutRight);
    profile.writeString("Bars", DockLayout::kPaneListValue, id);
    const int sizeBefore = layout->paneSize(*right);
    // Docked at the left, hidden, 150 wide: every field differs from now.
    const std::vector<std::string> good{"2", "0", "150", "0", "0", "0", "0"};
    ASSERT_NE(150, sizeBefore);
    for (size_t field = 0; field < good.size(); ++field) {
        for (const char* bad : {"abc", "nan", "1e40", "12abc", "4e2", "", "1 2"}) {
            std::string entry;
            for (size_t i = 0; i < good.size(); ++i)
                entry += (i ? "," : "") + (i == field ? std::string(bad) : good[i]);
            SCOPED_TRACE(entry);
            profile.writeString("Bars", DockLayout::kPaneValuePrefix + id, entry);
            layout->loadState(profile, "Bars");
            EXPECT_EQ(DockSide::Right, layout->side(*right));
            EXPECT_TRUE(layout->paneShown(*right));
            EXPECT_EQ(sizeBefore, layout->paneSize(*right));
        }
    }
    for (const char* extra : {"2,0,150,0,0,0,0,0", "2,0,150,0,0,0"}) {
        SCOPED_TRACE(extra);
        profile.writeString("Bars", DockLayout::kPaneValuePrefix + id, extra);
        layout->loadState(profile, "Bars");
        EXPECT_EQ(DockSide::Right, layout->side(*right));
    }
    // A list naming the pane with a word after its id is refused whole: the
    // pane keeps its place, where strtoul read the id and took the entry.
    profile.writeString("Bars", DockLayout::kPaneValuePrefix + id, "2,0,150,0,0,0,0");
    for (const std::string& list : {id + "abc", id + ",x", id + ",,"}) {
        SCOPED_TRACE(list);
        profile.writeString("Bars", DockLayout::kPaneListValue, list);
        layout->loadState(profile, "Bars");
        EXPECT_EQ(DockSide::Right, layout->side(*right));
    }
    profile.writeString("Bars", DockLayout::kPaneListValue, id);
    profile.writeString("Bars", DockLayout::kPaneValuePrefix + id, " 2, +0,150 ,0,0,0,0");
    layout->loadState(profile, "Bars");
    EXPECT_EQ(DockSide::Left, layout->side(*right));
    EXPECT_FALSE(layout->paneShown(*right));
    EXPECT_EQ(150, layout->paneSize(*right));
}

TEST_F(DockLayoutTest, APaneFittedToItsContentGetsItsNewHeightWhenIdle)
{
    bottom->setPaneHeight(150);
    ASSERT_TRUE(layout->layoutPending());
    ASSERT_TRUE(waitFor([&] { return !layout->layoutPending(); }));
    EXPECT_EQ((Rect{0, 420, 600, 570}), boundsOfPane(*bottom));
    EXPECT_EQ(420, central->top() + central->height());

    const Rect side = boundsOfPane(*right);
    right->setPaneHeight(50); // a side pane keeps the height it is given
    EXPECT_FALSE(layout->layoutPending());
    EXPECT_EQ(side, boundsOfPane(*right));

    // Floating, the pane takes its height at once.
    ASSERT_TRUE(layout->dock(*right, DockSide::Floating));
    right->setPaneHeight(77);
    EXPECT_EQ(77, right->height());
}

// A pane fitted to its content docked at the left or right gets its width,
// which it keeps when the window is laid out again; across the window its
// width is the window's.
TEST_F(DockLayoutTest, APaneFittedToItsContentAtASideGetsItsNewWidthWhenIdle)
{
    const Rect before = boundsOfPane(*right);
    right->setPaneWidth(42);
    ASSERT_TRUE(layout->layoutPending());
    ASSERT_TRUE(waitFor([&] { return !layout->layoutPending(); }));
    EXPECT_EQ((Rect{before.right - 42, before.top, before.right, before.bottom}), boundsOfPane(*right));
    EXPECT_EQ(42, layout->paneSize(*right));
    layout->recalcLayout();
    EXPECT_EQ(42, boundsOfPane(*right).width());

    ASSERT_TRUE(layout->dock(*right, DockSide::Left));
    right->setPaneWidth(50);
    ASSERT_TRUE(waitFor([&] { return !layout->layoutPending(); }));
    EXPECT_EQ(50, boundsOfPane(*right).width());
    EXPECT_EQ(0, boundsOfPane(*right).left);

    const int across = boundsOfPane(*bottom).width();
    bottom->setPaneWidth(42); // a pane across the window keeps its width
    EXPECT_FALSE(layout->layoutPending());
    EXPECT_EQ(across, boundsOfPane(*bottom).width());
    layout->recalcLayout();
    EXPECT_EQ(across, boundsOfPane(*bottom).width());
}

TEST_F(DockLayoutTest, APressInThePaneAsksForItsContentFocus)
{
    int asked = 0;
    right->onContentFocus([&] { ++asked; });
    form->show();
    pressMouse(*right, 5, 5);
    EXPECT_EQ(1, asked);
}

TEST_F(DockLayoutTest, TheStateRoundTripsThroughTheProfileAndForeignPanesFailTheCheck)
{
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    const ApplicationProfile profile("Tavolant", "dockTest");
    EXPECT_TRUE(layout->verifyState(profile, "BarState")) << "an empty section";

    layout->dock(*right, DockSide::Left);
    layout->showPane(*bottom, false, false);
    layout->setPaneSize(*top, 55);
    layout->saveState(profile, "BarState");

    layout->dock(*right, DockSide::Right);
    layout->showPane(*bottom, true, false);
    layout->setPaneSize(*top, 40);
    ASSERT_TRUE(layout->verifyState(profile, "BarState"));
    layout->loadState(profile, "BarState");
    EXPECT_EQ(DockSide::Left, layout->side(*right));
    EXPECT_FALSE(layout->paneShown(*bottom));
    EXPECT_EQ(55, top->height());

    const struct {
        const char* list;
        bool valid;
    } kCases[] = {
        {"59411,59409", true},
        {"59411,0,59413", true},
        {"65595,59417", false}, // 65595 is 59 in its low 16 bits
        {"124947", true},       // 59411 + 65536
        {"59411,59999", false},
        {"59411,59411", false},  // a pane named twice
        {"59411,124947", false}, // the same pane, in its low 16 bits
        // Each entry is one whole number of 32 bits, or the list is refused:
        // strtoul took the digits before a word and skipped an empty entry.
        {"59411abc,59409", false},
        {"59411e4", false},
        {"59411,,59409", false},
        {"4294967296", false}, // past 32 bits; its low 16 bits are 0
        {"4294961171", true},  // 59411 in the low 16 bits of 32
    };
    for (const auto& c : kCases) {
        profile.writeString("Other", DockLayout::kPaneListValue, c.list);
        EXPECT_EQ(c.valid, layout->verifyState(profile, "Other")) << c.list;
    }
    // Every pane once is a list this layout writes; one more entry is not.
    std::string everyPane;
    for (const DockPane* pane : layout->panes())
        everyPane += (everyPane.empty() ? "" : ",") + std::to_string(pane->controlId());
    profile.writeString("Other", DockLayout::kPaneListValue, everyPane);
    EXPECT_TRUE(layout->verifyState(profile, "Other")) << everyPane;
    profile.writeString("Other", DockLayout::kPaneListValue, everyPane + ",59999");
    EXPECT_FALSE(layout->verifyState(profile, "Other")) << everyPane;
    profile.writeString("Other", DockLayout::kPaneListValue,
                        everyPane + "," + std::to_string(layout->panes().front()->controlId()));
    EXPECT_FALSE(layout->verifyState(profile, "Other")) << "longer than the panes there are";
}
