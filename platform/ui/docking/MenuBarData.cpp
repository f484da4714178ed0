/*
 * Builds menus as plain trees of items, searches and walks them, and turns them into live menus.
 * Lookups and visits recurse through the children, and filling follows the same tree to create the
 * separators, submenus and commands. A filled menu takes its texts and states at that moment, so
 * later edits to the data show only after another fill.
 */
#include "platform/ui/docking/MenuBarData.h"

#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"

namespace platform::ui {

namespace {

// A submenu's own id is never matched, only those of its descendants. The pointer leads into the
// vectors, so adding or removing items can invalidate it.
MenuData::Item* findMenuItemIn(std::vector<MenuData::Item>& items, int id)
{
    for (MenuData::Item& item : items) {
        if (!item.separator && item.id == id && !item.isSubmenu())
            return &item;
        if (MenuData::Item* found = findMenuItemIn(item.children, id))
            return found;
    }
    return nullptr;
}

void visitMenuCommands(std::vector<MenuData::Item>& items, const std::function<void(MenuData::Item&)>& visit)
{
    for (MenuData::Item& item : items) {
        // Negative ids are skipped here, though find matches them.
        if (item.isSubmenu())
            visitMenuCommands(item.children, visit);
        else if (!item.separator && item.id > 0)
            visit(item);
    }
}

void fillMenuItems(Menu& menu, const std::vector<MenuData::Item>& items, const std::function<void(int)>& commands)
{
    for (const MenuData::Item& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (item.isSubmenu()) {
            fillMenuItems(menu.addSubmenu(item.text), item.children, commands);
        } else {
            const int id = item.id;
            // The handler and id are captured by value because the callback outlives this loop.
            MenuItem& added = menu.addCommand(id, item.text, [commands, id] {
                if (commands && id != 0)
                    commands(id);
            });
            added.setEnabled(item.enabled);
            added.setChecked(item.checked);
        }
    }
}

} // namespace

MenuData::Item MenuData::command(std::string text, int id)
{
    Item item;
    item.text = std::move(text);
    item.id = id;
    return item;
}

MenuData::Item MenuData::separatorItem()
{
    Item item;
    item.separator = true;
    return item;
}

// With no children the item counts as a command of id 0, which does nothing when chosen.
MenuData::Item MenuData::submenu(std::string text, std::vector<Item> children)
{
    Item item;
    item.text = std::move(text);
    item.children = std::move(children);
    return item;
}

MenuData::Item* MenuData::find(int id)
{
    return findMenuItemIn(items, id);
}

const MenuData::Item* MenuData::find(int id) const
{
    // The cast is only for sharing the search, which changes nothing.
    return findMenuItemIn(const_cast<std::vector<Item>&>(items), id);
}

void MenuData::forEachCommand(const std::function<void(Item&)>& visit)
{
    visitMenuCommands(items, visit);
}

MenuText MenuText::split(const std::string& text)
{
    const auto tab = text.find('\t');
    if (tab == std::string::npos)
        return {text, {}};
    // "Open\tCtrl+O" gives "Open" and "Ctrl+O"; further tabs stay in the shortcut.
    return {text.substr(0, tab), text.substr(tab + 1)};
}

std::string MenuText::join() const
{
    return shortcut.empty() ? label : label + "\t" + shortcut;
}

void fillMenu(Menu& menu, const MenuData& data, const std::function<void(int)>& commands)
{
    menu.clear();
    fillMenuItems(menu, data.items, commands);
}

void installMenuBar(Form& window, const MenuData& data, const std::function<void(int)>& commands)
{
    fillMenu(window.menuBar(), data, commands);
}

} // namespace platform::ui
