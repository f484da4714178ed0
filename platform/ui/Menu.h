#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

// One command of a menu. Captions mark their access key with '&'.
class MenuItem {
public:
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    void setCaption(const std::string& caption);
    std::string caption() const;
    void setEnabled(bool enabled);
    bool enabled() const;
    // A check mark in front of the caption.
    void setChecked(bool checked);
    bool checked() const;
    // Runs the command as a click on the item does (nothing when disabled).
    void trigger();
    // Heard when the item is highlighted in its open menu (the pointer on
    // it, or the arrow keys); highlight() does what the pointer would.
    void onHighlight(std::function<void()> handler);
    void highlight();

    struct Impl;

private:
    friend class Menu;
    explicit MenuItem(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// A menu bar, a submenu or a popup menu: items, separators and submenus in
// the order they were added.
class Menu {
public:
    // A popup menu of its own (a window's menu bar comes from its Form).
    Menu();
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    MenuItem& addItem(const std::string& caption, std::function<void()> command);
    Menu& addSubmenu(const std::string& caption);
    void addSeparator();
    // Removes every item, separator and submenu.
    void clear();

    // What the menu shows, for tests and for building other views of it.
    struct Entry {
        std::string caption; // empty for a separator
        bool separator = false;
        bool enabled = true;
        bool checked = false;
        const Menu* submenu = nullptr;
        // The id of an item added with addCommand (0 otherwise).
        int id = 0;
        // Drawn bold as the menu's default item.
        bool isDefault = false;
    };
    std::vector<Entry> entries() const;
    std::string caption() const;
    // The item with this caption, searched in this menu only; nullptr if none.
    MenuItem* item(const std::string& caption) const;
    // Submenu with this caption; nullptr if none.
    Menu* submenu(const std::string& caption) const;

    // Shows a popup menu at a point of the screen and returns at once; the
    // chosen item's command runs later.
    void popup(int screenX, int screenY);
    bool showing() const;
    // Heard when this popup or submenu closes.
    void onHide(std::function<void()> handler);

    // Menus that answer with an id instead of running a command: an item
    // of a non-zero id (negative ids are allowed for items never chosen).
    MenuItem& addCommand(int id, const std::string& caption);
    // An item of an id that also runs a command when chosen.
    MenuItem& addCommand(int id, const std::string& caption, std::function<void()> command);
    // Draws the item of that id bold; an unknown id changes nothing.
    void setDefaultItem(int id);
    // Shows the menu at a point of the screen, tracks it with the right
    // button and returns the id of the chosen item, 0 when it is dismissed
    // or the item is disabled. No command runs.
    int track(int screenX, int screenY);

    // An item of an id put first in the menu, before everything added so far.
    MenuItem& insertCommandAtTop(int id, const std::string& caption);
    // Shows a list in place of the item of `firstId` and of the list shown
    // there before: one item per caption, of ids firstId, firstId + 1, … up
    // to lastId (captions beyond it are left out). The item of firstId keeps
    // its command; the others send their id to `command`. With no captions
    // the item of firstId comes back under the caption it was made with.
    // Nothing changes when the menu has no item of firstId.
    void showCommandList(int firstId, int lastId, const std::vector<std::string>& captions,
                         const std::function<void(int id)>& command);
    // Puts a popup menu made on its own at the end of this one as a submenu
    // under the caption; this menu owns it from then on.
    Menu& appendSubmenu(std::unique_ptr<Menu> popup, const std::string& caption);
    // No item, separator or submenu.
    bool empty() const;

    // Sets an item's enabled state and check mark as the menu opens; told
    // every item of an id, those of the submenus included.
    using UpdateHandler = std::function<void(int id, MenuItem& item)>;
    // As track(), the owner's update handler run over the items first; the
    // chosen id may be that of a submenu's item.
    int track(int screenX, int screenY, const UpdateHandler& update);

    // Answers track() in place of the person: sees the menu and returns the
    // id chosen (0 for none).
    using TrackHook = std::function<int(const Menu& menu)>;
    // Installs a hook (an empty one restores the real menus); returns the
    // old one.
    static TrackHook setTrackHook(TrackHook hook);

    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    friend class Form;
    explicit Menu(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::ui
