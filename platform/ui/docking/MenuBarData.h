#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

class Form;
class Menu;

// A menu held as data: items with command ids and their texts ("label",
// or "label" TAB "shortcut"), separators and submenus, which a program keeps
// and edits and puts into a window's menu bar when it is to be shown.
struct MenuData {
    struct Item {
        std::string text;
        int id = 0;
        bool separator = false;
        std::vector<Item> children; // a submenu when not empty
        bool checked = false;
        bool enabled = true;

        bool isSubmenu() const { return !children.empty(); }
    };
    static Item command(std::string text, int id);
    static Item separatorItem();
    static Item submenu(std::string text, std::vector<Item> children);

    std::vector<Item> items;

    // The first item of that command id, depth first; null when none.
    Item* find(int id);
    const Item* find(int id) const;
    // Calls `visit` for every item with an id, depth first, submenus
    // included.
    void forEachCommand(const std::function<void(Item& item)>& visit);
};

// The text's label and shortcut, split at its first tab.
struct MenuText {
    std::string label;
    std::string shortcut;

    static MenuText split(const std::string& text);
    // "label", or "label" TAB "shortcut" when there is a shortcut.
    std::string join() const;
};

// Fills `menu` with the data's items in place of what it held; choosing an
// item of a non-zero id sends that id to `commands`.
void fillMenu(Menu& menu, const MenuData& data, const std::function<void(int id)>& commands);
// Makes the data the window's menu bar.
void installMenuBar(Form& window, const MenuData& data, const std::function<void(int id)>& commands);

} // namespace platform::ui
