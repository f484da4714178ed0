/*
 * Checks menu descriptions as plain data and then as a real menu bar on a form. The first tests
 * need no form: they split and rejoin item texts, and search and walk a nested MenuData. The last
 * one installs the data, compares the entries the bar reports, triggers an item to see its id
 * reach the callback, and installs a second menu over the first.
 */
#include "platform/ui/docking/MenuBarData.h"

#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::ui;

namespace {

constexpr int kMenuDataNew = 57600;
constexpr int kMenuDataSave = 33147;
constexpr int kMenuDataUndo = 57643;

// The order here matters: the command walk and the entry indexes in the tests below both rely on
// it.
MenuData fileAndEditMenus()
{
    MenuData data;
    data.items = {
        MenuData::submenu("&File", {MenuData::command("&New Scene...", kMenuDataNew), MenuData::separatorItem(),
                                    MenuData::command("&Save Scene\tCtrl+S", kMenuDataSave)}),
        MenuData::submenu("&Edit", {MenuData::command("U&ndo", kMenuDataUndo)}),
    };
    return data;
}

} // namespace

class MenuBarDataTest : public UiTest {};

TEST(MenuTextTest, TheTextSplitsAtItsFirstTabAndJoinsBack)
{
    const struct {
        const char* text;
        const char* label;
        const char* shortcut;
    } kCases[] = {
        {"&Save Scene\tCtrl+S", "&Save Scene", "Ctrl+S"},
        {"&Open", "&Open", ""},
        {"A\tB\tC", "A", "B\tC"},
        {"", "", ""},
    };
    for (const auto& c : kCases) {
        const MenuText split = MenuText::split(c.text);
        EXPECT_EQ(c.label, split.label) << c.text;
        EXPECT_EQ(c.shortcut, split.shortcut) << c.text;
        // Joining has to restore the exact text. "A\tB\tC" gives "A" and "B\tC" and gets one tab
        // back, while "&Open" has no shortcut and must not gain a tab.
        EXPECT_EQ(c.text, split.join()) << c.text;
    }
}

TEST(MenuDataTest, FindAndTheCommandWalkReachIntoSubmenus)
{
    MenuData data = fileAndEditMenus();
    ASSERT_NE(nullptr, data.find(kMenuDataUndo));
    EXPECT_EQ("U&ndo", data.find(kMenuDataUndo)->text);
    EXPECT_EQ(nullptr, data.find(12345));
    std::vector<int> ids;
    data.forEachCommand([&](MenuData::Item& item) { ids.push_back(item.id); });
    // The walk yields commands in menu order. The separator and the two submenu headings must add
    // no ids, so four items under two headings give three numbers.
    EXPECT_EQ((std::vector<int>{kMenuDataNew, kMenuDataSave, kMenuDataUndo}), ids);
}

TEST_F(MenuBarDataTest, AnInstalledBarShowsTheDataSendsItsIdsAndIsReplacedWhole)
{
    Form form("Menus");
    std::vector<int> chosen;
    installMenuBar(form, fileAndEditMenus(), [&](int id) { chosen.push_back(id); });

    const auto bar = form.menuBar().entries();
    ASSERT_EQ(2u, bar.size());
    ASSERT_NE(nullptr, bar[0].submenu);
    const auto file = bar[0].submenu->entries();
    ASSERT_EQ(3u, file.size());
    EXPECT_EQ(kMenuDataNew, file[0].id);
    EXPECT_TRUE(file[1].separator);
    EXPECT_EQ("&Save Scene\tCtrl+S", file[2].caption);
    // The item is looked up by its full caption, tab and shortcut included.
    form.menuBar().submenu("&File")->item("&Save Scene\tCtrl+S")->trigger();
    EXPECT_EQ(std::vector<int>{kMenuDataSave}, chosen);

    MenuData other;
    other.items = {MenuData::submenu("&Options", {MenuData::command("&Display...", 33110)})};
    installMenuBar(form, other, {});
    const auto replaced = form.menuBar().entries();
    ASSERT_EQ(1u, replaced.size());
    EXPECT_EQ("&Options", replaced[0].caption);
    // The old submenu must be gone, since a second install replaces the bar and does not add to
    // it.
    EXPECT_EQ(nullptr, form.menuBar().submenu("&File"));
}
