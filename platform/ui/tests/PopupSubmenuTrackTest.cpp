/*
 * Covers menus with submenus: insertion order, ownership of an appended popup, the update handler
 * and the choice of nested items. A scoped track hook answers in place of a person. When track is
 * given an update handler, it runs that handler over the items first, then calls the hook, and
 * accepts the hook's answer if it names an enabled item of the menu or its submenu.
 */
#include "platform/ui/Menu.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::ui::Menu;
using platform::ui::MenuItem;

// A track hook for one test, restored after it.
class ScopedSubmenuTrackHook {
public:
    explicit ScopedSubmenuTrackHook(Menu::TrackHook hook) : m_old(Menu::setTrackHook(std::move(hook))) {}
    ~ScopedSubmenuTrackHook() { Menu::setTrackHook(std::move(m_old)); }
    ScopedSubmenuTrackHook(const ScopedSubmenuTrackHook&) = delete;
    ScopedSubmenuTrackHook& operator=(const ScopedSubmenuTrackHook&) = delete;

private:
    Menu::TrackHook m_old;
};

// Lists the captions in menu order, with a dash for a separator, so a whole menu can be compared
// in one check.
std::vector<std::string> submenuCaptionsOf(const Menu& menu)
{
    std::vector<std::string> captions;
    for (const Menu::Entry& entry : menu.entries())
        captions.push_back(entry.separator ? "-" : entry.caption);
    return captions;
}

using PopupSubmenuTrackTest = UiTest;

TEST_F(PopupSubmenuTrackTest, InsertionAtTheTopComesBeforeEverythingAddedSoFar)
{
    Menu menu;
    // The first inserted ends up last: 1, then 2 above it, then 3 above both.
    menu.insertCommandAtTop(1, "Environment");
    menu.insertCommandAtTop(2, "A");
    menu.insertCommandAtTop(3, "B");
    EXPECT_EQ(submenuCaptionsOf(menu), (std::vector<std::string>{"B", "A", "Environment"}));
    EXPECT_EQ(menu.entries().front().id, 3);
}

TEST_F(PopupSubmenuTrackTest, AnAppendedPopupBecomesASubmenuInItsPlace)
{
    Menu menu;
    menu.addCommand(10, "Shaded View");
    auto popup = std::make_unique<Menu>();
    EXPECT_TRUE(popup->empty());
    popup->addCommand(20, "Grid");
    // Ownership moves into the menu but the popup object stays where it is, so the returned
    // reference is the same object that the entry and the lookup by caption point to.
    Menu& display = menu.appendSubmenu(std::move(popup), "Display");
    menu.addSeparator();

    const auto entries = menu.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].caption, "Display");
    EXPECT_EQ(entries[1].submenu, &display);
    EXPECT_EQ(menu.submenu("Display"), &display);
    EXPECT_EQ(submenuCaptionsOf(display), std::vector<std::string>{"Grid"});
    EXPECT_FALSE(menu.empty());
}

TEST_F(PopupSubmenuTrackTest, UpdateHandlerSetsEveryItemBeforeTheMenuIsSeen)
{
    Menu menu;
    menu.addCommand(10, "Shaded View");
    menu.addCommand(-1, "Title").setEnabled(false);
    Menu& display = menu.addSubmenu("Display");
    display.addCommand(20, "Grid");
    display.addCommand(21, "Bones");

    std::vector<int> asked;
    // The hook fills this with the enabled and checked flags by id, as they stand at the moment
    // the menu would be shown.
    std::map<int, std::pair<bool, bool>> seen;
    ScopedSubmenuTrackHook hook([&](const Menu& shown) {
        for (const Menu::Entry& entry : shown.entries())
            seen[entry.id] = {entry.enabled, entry.checked};
        for (const Menu::Entry& entry : shown.submenu("Display")->entries())
            seen[entry.id] = {entry.enabled, entry.checked};
        // Zero means dismissal; this test cares about the state seen, not about a choice.
        return 0;
    });
    menu.track(0, 0, [&](int id, MenuItem& item) {
        asked.push_back(id);
        // Item 20 ends up checked and enabled, 21 unchecked and disabled, and 10 unchecked but
        // enabled.
        item.setChecked(id == 20);
        item.setEnabled(id != 21);
    });

    // The handler is asked about the commands in order, going down into the submenu; the entry
    // that opens the submenu is not asked about.
    EXPECT_EQ(asked, (std::vector<int>{10, -1, 20, 21}));
    EXPECT_EQ(seen[20], std::make_pair(true, true));
    EXPECT_EQ(seen[21], std::make_pair(false, false));
    EXPECT_EQ(seen[10], std::make_pair(true, false));
}

TEST_F(PopupSubmenuTrackTest, ASubmenuItemIsChosenOnlyWhenEnabled)
{
    struct Case {
        int answer;
        bool disableItem;
        int expected;
    };
    const Case cases[] = {
        {20, false, 20}, // an item of a submenu
        {20, true, 0},   // the item disabled
        {10, false, 10}, // an item of the menu itself
        {99, false, 0},  // an id nobody offers
    };
    for (const Case& c : cases) {
        Menu menu;
        menu.addCommand(10, "Shaded View");
        Menu& display = menu.addSubmenu("Display");
        display.addCommand(20, "Grid");
        ScopedSubmenuTrackHook hook([&](const Menu&) { return c.answer; });
        // The item starts out enabled, so the disabled case works through the update handler
        // alone, before the answer is judged.
        const int chosen = menu.track(0, 0, [&](int id, MenuItem& item) {
            if (id == 20)
                item.setEnabled(!c.disableItem);
        });
        EXPECT_EQ(chosen, c.expected) << c.answer;
    }
}

} // namespace
