/*
 * Drives the mouse handling of property grid rows by calling their press, double-click and cursor
 * handlers directly, with points taken from the rectangles the rows report. The fixture builds a
 * form, a child window on it and a recording grid attached to that window, then adds one category
 * that each test fills with its own row. What a row sends ends up as text in the grid's event
 * list, which the tests compare whole, so an extra or missing message fails as surely as a wrong
 * one. Delayed messages need two steps in order: the test clock is advanced, then the
 * application's events are processed.
 */
#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZCategoryWithButtonsItem.h"
#include "app/propgrid/JOZDynCategoryItem.h"
#include "app/propgrid/JOZHotLinkItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/tests/GridTestSupport.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageCursor.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::ui::Rect;
using MouseEvents = std::vector<std::string>;

namespace {

constexpr int kMouseRowHeight = 18;
constexpr int kMouseGridWidth = 300;

// The middle of a rectangle.
struct Centre {
    int x;
    int y;
};
// Integer division drops the half: edges 10 and 21 give 15, which still lies between them.
Centre centreOf(const Rect& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::filesystem::path cursorFolder()
{
    // The suite's data folder, from this library's fixtures.
    return (std::filesystem::path(KESTROVA_TEST_DATA_DIR) / ".." / ".." / ".." / ".." / "data" / "cursors")
        .lexically_normal();
}

// Holds the window chain and the grid shared by the tests. The rows under test are made in each
// test, because their kind and constructor arguments differ.
class ItemMouseTest : public UiTest {
protected:
    // The order follows the dependencies: the window needs the form, and the grid needs the
    // window. Row height and size are given before any row is added, so the item rectangles that
    // the tests ask for rest on a known layout.
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Grid");
        window = std::make_unique<platform::ui::ChildWindow>(*form);
        window->setBounds(0, 0, kMouseGridWidth, 200);
        grid = std::make_unique<RecordingGrid>();
        grid->attachWindow(window.get());
        grid->setRowHeight(kMouseRowHeight);
        grid->onSize(kMouseGridWidth, 200);
        grid->onSize(kMouseGridWidth, 200);
        top = grid->addCategory(1, "Body", JOZCategoryItem::kNoImage);
    }
    // Runs in the reverse order of SetUp. The grid goes first because it was handed a plain
    // pointer to the window, and the window goes before the form it was built on. All three are
    // gone before the base class tears down, which would not hold if they were left to the
    // fixture's destructor.
    void TearDown() override
    {
        grid.reset();
        window.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<platform::ui::ChildWindow> window;
    std::unique_ptr<RecordingGrid> grid;
    // Belongs to the grid, so the fixture never deletes it. It must not be used once the grid has
    // been reset.
    JOZCategoryItem* top = nullptr;
};

TEST_F(ItemMouseTest, AHotLinkRepaintsAtOnceAndPostsItsMessageAfterTheDelay)
{
    // Made before the press, so that the link's delay is stepped by advance() and the test does
    // not wait in real time.
    platform::ui::WindowTimerClock clock;
    auto* link = static_cast<JOZHotLinkItem*>(top->addHotLink(42, "Reset pose"));
    const Centre on = centreOf(link->linkRect(grid->getItemRect(link)));
    // Read after the link was added, so that repaints caused by building the grid do not count
    // towards the one expected from the press.
    const int repaintsBefore = grid->getRepaintCount();

    link->onLButtonDown(on.x, on.y);
    EXPECT_EQ(repaintsBefore + 1, grid->getRepaintCount());
    // Events are processed with no time passed, which shows that the press itself has not queued
    // the message.
    app().processEvents();
    EXPECT_TRUE(grid->events.empty());
    // One millisecond short of the delay still gives nothing; the single millisecond added below
    // is what fires the timer.
    clock.advance(JOZHotLinkItem::kClickDelayMs - 1);
    app().processEvents();
    EXPECT_TRUE(grid->events.empty());
    clock.advance(1);
    EXPECT_TRUE(grid->events.empty()); // posted, not sent
    app().processEvents();
    EXPECT_EQ((MouseEvents{"link 42"}), grid->events);
    // Three further delays pass. A timer left running would add more "link 42" entries here.
    clock.advance(JOZHotLinkItem::kClickDelayMs * 3);
    app().processEvents();
    EXPECT_EQ((MouseEvents{"link 42"}), grid->events); // a single shot
}

TEST_F(ItemMouseTest, AClickBesideTheLinkDoesNothing)
{
    platform::ui::WindowTimerClock clock;
    auto* link = static_cast<JOZHotLinkItem*>(top->addHotLink(42, "Reset pose"));
    const Rect at = link->linkRect(grid->getItemRect(link));
    const int repaintsBefore = grid->getRepaintCount();
    // Five pixels left of the link but at a height inside it, so the horizontal position alone
    // decides that the press misses.
    link->onLButtonDown(at.left - 5, at.top + 2);
    clock.advance(1000);
    app().processEvents();
    EXPECT_TRUE(grid->events.empty());
    EXPECT_EQ(repaintsBefore, grid->getRepaintCount());
}

TEST_F(ItemMouseTest, TheHandOfTheProgramsPictureShowsOverLinksOnly)
{
    grid->setCursorFolder(cursorFolder());
    auto* link = static_cast<JOZHotLinkItem*>(top->addHotLink(42, "Reset pose"));
    const Rect at = link->linkRect(grid->getItemRect(link));
    // The miss is tried first, while the window has no picture cursor yet. After a hit, the hot
    // spot check below could not tell a refused call from a cursor left over from before.
    EXPECT_FALSE(link->onSetCursor(at.left - 5, at.top + 2));
    EXPECT_FALSE(platform::ui::ImageCursor::hotSpotOn(*window));
    EXPECT_TRUE(link->onSetCursor(centreOf(at).x, centreOf(at).y));
    const auto spot = platform::ui::ImageCursor::hotSpotOn(*window);
    // The hot spot is optional, so the test has to stop here if there is none, before it is
    // dereferenced.
    ASSERT_TRUE(spot);
    EXPECT_EQ((platform::ui::ImageCursor::HotSpot{JOZPropertiesCtrl::kLinkCursorHotSpotX,
                                                  JOZPropertiesCtrl::kLinkCursorHotSpotY}),
              *spot);
}

TEST_F(ItemMouseTest, WithoutItsPictureTheLinkShowsTheStandardHand)
{
    // No picture can be loaded from this folder. The link must still claim the cursor by returning
    // true, but with the standard hand shape and therefore no picture hot spot on the window.
    grid->setCursorFolder(std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "no such folder");
    auto* link = static_cast<JOZHotLinkItem*>(top->addHotLink(42, "Reset pose"));
    const Centre on = centreOf(link->linkRect(grid->getItemRect(link)));
    EXPECT_TRUE(link->onSetCursor(on.x, on.y));
    EXPECT_FALSE(platform::ui::ImageCursor::hotSpotOn(*window));
    EXPECT_EQ(platform::ui::CursorShape::Hand, platform::ui::cursorOf(*window));
}

TEST_F(ItemMouseTest, TheButtonsOfACategorySendTheirMessagesWithTheCategory)
{
    const GridMessages& messages = GridMessages::get();
    // addItem takes ownership and hands back a pointer to the base type. The cast is sound because
    // the object was created as this type in the same statement.
    auto* buttons = static_cast<JOZCategoryWithButtonsItem*>(top->addItem(std::make_unique<JOZCategoryWithButtonsItem>(
        2, "Selection", true, "Clear", "Select", messages.clearSelectionClicked, messages.setSelectionClicked)));
    const Rect row = grid->getItemRect(buttons);
    const Centre first = centreOf(buttons->firstButtonRect(row));
    const Centre second = centreOf(buttons->secondButtonRect(row));
    EXPECT_TRUE(buttons->onSetCursor(first.x, first.y));
    EXPECT_TRUE(buttons->onSetCursor(second.x, second.y));
    // The point halfway between the two centres lies in the gap between the buttons, so it is on
    // the row but on neither button.
    EXPECT_FALSE(buttons->onSetCursor((first.x + second.x) / 2, first.y));

    // Four clicks give three messages: first button, second button, then the first again through a
    // double click, which counts as another press. The last press lands in the gap and adds
    // nothing. Each message carries the category's name, here "Selection".
    buttons->onLButtonDown(first.x, first.y);
    buttons->onLButtonDown(second.x, second.y);
    buttons->onLButtonDblClk(first.x, first.y);
    buttons->onLButtonDown((first.x + second.x) / 2, first.y);
    EXPECT_EQ((MouseEvents{"clear Selection", "select Selection", "clear Selection"}), grid->events);
}

TEST_F(ItemMouseTest, TheDynamicCategoryAddsAlwaysAndRemovesOnlyTheRowItLastFoundSelected)
{
    auto* dyn =
        static_cast<JOZDynCategoryItem*>(top->addItem(std::make_unique<JOZDynCategoryItem>(2, "Markers", true)));
    // One row inside the dynamic category and one beside it under the same parent, to tell a
    // selected child from a selection elsewhere in the grid.
    JOZPropertyItem* marker = dyn->addPropertyItem(3, "m1", JOZPropertyValue::kIntType, PropertyStorage());
    JOZPropertyItem* outside = top->addPropertyItem(4, "outside", JOZPropertyValue::kIntType, PropertyStorage());
    EXPECT_EQ("[add]", dyn->getFirstLabel());
    EXPECT_EQ("[remove]", dyn->getSecondLabel());
    const Rect row = grid->getItemRect(dyn);
    const Centre add = centreOf(dyn->firstButtonRect(row));
    const Centre remove = centreOf(dyn->secondButtonRect(row));

    // One selection, whether the remove link then takes the cursor, and the messages expected from
    // pressing add and then remove.
    struct Case {
        JOZPropertyItem* selected;
        bool removeCursor;
        MouseEvents events;
    };
    // The last word of a message is the selected row the category accepts, or "-" for none. A
    // selection outside the category counts as none: add still sends "add Markers -" and remove
    // stays silent. With m1 selected both links name m1, and the category itself is accepted as
    // well, giving "add Markers Markers".
    const Case cases[] = {{nullptr, false, {"add Markers -"}},
                          {outside, false, {"add Markers -"}},
                          {marker, true, {"add Markers m1", "remove Markers m1"}},
                          {dyn, true, {"add Markers Markers", "remove Markers Markers"}}};
    for (const Case& c : cases) {
        grid->events.clear();
        grid->setSelectedItem(c.selected);
        EXPECT_EQ(c.removeCursor, dyn->onSetCursor(remove.x, remove.y));
        EXPECT_TRUE(dyn->onSetCursor(add.x, add.y));
        // Closed beforehand so that the check after the add press proves that adding opens the
        // category again.
        dyn->setExpanded(false);
        dyn->onLButtonDown(add.x, add.y);
        EXPECT_TRUE(dyn->isExpanded());
        dyn->onLButtonDown(remove.x, remove.y);
        EXPECT_EQ(c.events, grid->events);
    }
}

TEST_F(ItemMouseTest, ADynamicCategoryWithoutItsAddLinkOnlyRemoves)
{
    auto* dyn =
        static_cast<JOZDynCategoryItem*>(top->addItem(std::make_unique<JOZDynCategoryItem>(2, "Markers", false)));
    JOZPropertyItem* marker = dyn->addPropertyItem(3, "m1", JOZPropertyValue::kIntType, PropertyStorage());
    const Rect row = grid->getItemRect(dyn);
    // The rectangle of the add link can be asked for even though the category was made without
    // that link. The test uses its centre to show that the spot neither takes the cursor nor sends
    // anything.
    const Centre add = centreOf(dyn->firstButtonRect(row));
    const Centre remove = centreOf(dyn->secondButtonRect(row));
    grid->setSelectedItem(marker);
    EXPECT_FALSE(dyn->onSetCursor(add.x, add.y));
    dyn->onLButtonDown(add.x, add.y);
    // Checked before the remove press, so that the later comparison cannot hide a message sent by
    // the dead add spot.
    EXPECT_TRUE(grid->events.empty());
    EXPECT_TRUE(dyn->onSetCursor(remove.x, remove.y));
    dyn->onLButtonDown(remove.x, remove.y);
    EXPECT_EQ((MouseEvents{"remove Markers m1"}), grid->events);
}

} // namespace
