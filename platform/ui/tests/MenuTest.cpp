/*
 * Builds menu bars and popup menus, chooses from them, and checks which handlers run and what the
 * menus then report about themselves. Handlers append to a list of strings or raise a counter, so
 * the order of calls can be compared. Items are triggered directly where the menu's own state
 * matters, while simulated clicks are used where the mouse handling is part of the case.
 */
#include "platform/ui/Form.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Menu.h"

#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

using MenuTest = UiTest;

TEST_F(MenuTest, MenuTreeWithSeparatorsStatesAndCaptions)
{
    Form form("Menus");
    Menu& bar = form.menuBar();
    EXPECT_TRUE(form.hasMenuBar());
    std::vector<std::string> ran;
    Menu& file = bar.addSubmenu("File");
    file.addItem("&New", [&] { ran.push_back("new"); });
    file.addSeparator();
    MenuItem& clear = file.addItem("Clear", [&] { ran.push_back("clear"); });
    Menu& recent = file.addSubmenu("Recent");
    recent.addItem("a.tnk", [&] { ran.push_back("a"); });
    bar.addItem("Options", [&] { ran.push_back("options"); });

    const auto top = bar.entries();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].caption, "File");
    EXPECT_EQ(top[0].submenu, &file);
    EXPECT_EQ(top[1].caption, "Options");
    EXPECT_EQ(top[1].submenu, nullptr);
    const auto items = file.entries();
    // The separator counts as an entry: New is 0, the separator 1, Clear 2 and Recent 3. The
    // checks on Clear below rely on index 2.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].caption, "&New");
    EXPECT_TRUE(items[1].separator);
    EXPECT_EQ(items[3].submenu, &recent);
    EXPECT_EQ(bar.submenu("File"), &file);
    EXPECT_EQ(file.submenu("Recent"), &recent);
    EXPECT_EQ(file.item("Clear"), &clear);
    EXPECT_EQ(file.item("Nothing"), nullptr);

    clear.setEnabled(false);
    EXPECT_FALSE(file.entries()[2].enabled);
    // Triggered while disabled, so nothing is added; "clear" appears once in the final list
    // although trigger() is called twice.
    clear.trigger();
    clear.setEnabled(true);
    clear.setChecked(true);
    EXPECT_TRUE(clear.checked());
    EXPECT_TRUE(file.entries()[2].checked);
    clear.setCaption("Clear All");
    EXPECT_EQ(file.entries()[2].caption, "Clear All");
    clear.trigger();
    // A click does not change the program's check mark.
    EXPECT_TRUE(clear.checked());
    recent.item("a.tnk")->trigger();
    bar.item("Options")->trigger();
    // "Clear" still runs its handler after its caption changed, because the item stays the same
    // object.
    EXPECT_EQ(ran, (std::vector<std::string>{"clear", "a", "options"}));
}

TEST_F(MenuTest, HighlightedItemsAndClosingMenusAreHeard)
{
    Form form("Menus");
    form.show();
    Menu& file = form.menuBar().addSubmenu("File");
    MenuItem& open = file.addItem("&Open", [] {});
    MenuItem& save = file.addItem("&Save", [] {});
    std::vector<std::string> heard;
    open.onHighlight([&] { heard.push_back("open"); });
    save.onHighlight([&] { heard.push_back("save"); });
    file.onHide([&] { heard.push_back("closed"); });
    file.popup(10, 10);
    ASSERT_TRUE(waitFor([&] { return file.showing(); }));
    open.highlight();
    save.highlight();
    // Choosing closes the menu first.
    save.trigger();
    // "save" is heard once, from highlight(); choosing the item adds the closing but no second
    // highlight.
    EXPECT_EQ((std::vector<std::string>{"open", "save", "closed"}), heard);
    // A new handler replaces the old one.
    heard.clear();
    open.onHighlight([&] { heard.push_back("again"); });
    open.highlight();
    EXPECT_EQ(std::vector<std::string>{"again"}, heard);
}

// A command clicked in a menu that rebuilds the menu bar it came from, as a
// change of document kind does, runs while the clicked item and its menu
// are still in their mouse handling; they are not pulled from under it, and
// the new bar is there and works.
TEST_F(MenuTest, AClickedCommandMayRebuildTheMenuBarItCameFrom)
{
    Form form("Menus");
    form.show();
    Menu& bar = form.menuBar();
    std::vector<std::string> ran;
    bar.addSubmenu("File").addItem("New Character...", [&] {
        ran.push_back("new character");
        bar.clear();
        // The new handler outlives the one that creates it. It may still use ran, which is a local
        // of the test and not of the outer handler.
        bar.addSubmenu("Character").addItem("Save Character", [&] { ran.push_back("save character"); });
    });

    EXPECT_TRUE(chooseMenuItem(form, {"File", "New Character..."}));
    // Lets work queued during the click run before the new bar is used.
    app().processEvents();
    EXPECT_TRUE(chooseMenuItem(form, {"Character", "Save Character"}));

    EXPECT_EQ((std::vector<std::string>{"new character", "save character"}), ran);
    const auto entries = bar.entries();
    // One entry means that clear() took the File menu away and the rebuilt bar did not just grow.
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Character", entries[0].caption);
}

TEST_F(MenuTest, ContextMenuOpensOverAnImageAfterItsHandler)
{
    Form form("Popup");
    ImageView view(form);
    view.setBounds(0, 0, 50, 50);
    Menu popup;
    int inserts = 0;
    popup.addItem("Insert", [&] { ++inserts; });
    popup.addItem("Delete", [] {});
    int opened = 0;
    view.onPopup([&] {
        ++opened;
        // Checked inside the handler, since that is the moment in question: the program hears of
        // the request while the menu is still closed.
        EXPECT_FALSE(popup.showing());
    });
    form.show();
    // Without a menu set on the view, the same click must not call the handler, so opened stays 0
    // until setPopupMenu.
    contextClick(view, 10, 10);
    EXPECT_EQ(opened, 0) << "no menu, no popup";
    view.setPopupMenu(&popup);
    contextClick(view, 10, 10);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(popup.showing());
    popup.item("Insert")->trigger();
    EXPECT_EQ(inserts, 1);
    EXPECT_FALSE(popup.showing()) << "choosing an item closes the menu";
}

} // namespace
