#pragma once

// The folder platform/ui/commands holds the route of a window's commands
// (`CommandRouter`): its stops in order (`CommandTarget`: a view, a frame, a
// document, the application), tables of handlers and update handlers for
// single ids and ranges of 16-bit ids (`CommandMap`), what an update handler
// says of an item (`CommandUpdate`: enabled, checked, or left as it is;
// without any update handler an item is enabled exactly when some stop handles
// its id), disabled commands refused, commands posted from any thread through
// `GuiThread`, and menu bars whose menus ask the route for their items' state
// whenever they open (`installRoutedMenuBar`).

#include "platform/ui/commands/CommandTarget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Form;
class Menu;
struct MenuData;

// The route of a window's commands: its targets in order (the active view,
// the frame, the document, the application). A command goes to the first
// target with a handler for it; an update request to the first target with
// an update handler, and without one anywhere the item is enabled exactly
// when some target handles the id. Menus, accelerators, buttons and posted
// commands all come in here. The route as a whole is a target too, for a
// bar that updates its controls from it at idle. GUI thread only, but for
// post().
class CommandRouter : public CommandTarget {
public:
    // Asked for its target at each routing, since targets come and go (the
    // view); a null answer is passed over.
    using TargetSource = std::function<CommandTarget*()>;

    CommandRouter();
    ~CommandRouter() override;
    CommandRouter(const CommandRouter&) = delete;
    CommandRouter& operator=(const CommandRouter&) = delete;

    // Appends a stop to the route.
    void addTarget(TargetSource source);
    // A target that outlives the router.
    void addTarget(CommandTarget& target);

    // Runs the id when its item is enabled now: false, and nothing run, for
    // a disabled command or one that no target handles.
    bool execute(int id);
    // Runs the id's handler without asking whether it is enabled.
    bool dispatch(int id);
    // How the id's item should look now. Unset parts are left as they are.
    CommandUpdate update(int id);

    // CommandTarget over the whole route: dispatch(), the first stop's
    // update handler, and whether any stop handles the id.
    bool onCommand(int id) override { return dispatch(id); }
    bool onUpdateCommand(int id, CommandUpdate& update) override;
    bool hasCommand(int id) const override;
    // Queues execute(id) onto the GUI thread and returns at once; dropped
    // when the router has gone by then. Any thread.
    void post(int id);

    // A list of items standing in a routed menu in place of the item of
    // `firstId`: whenever the menu opens it shows one item per text that
    // `texts` gives then, of ids firstId to lastId, each running its id
    // through the route (Menu::showCommandList).
    using MenuListTexts = std::function<std::vector<std::string>()>;
    void setMenuList(int firstId, int lastId, MenuListTexts texts);
    // Shows the menu's lists as they are now, submenus excluded.
    void fillMenuLists(Menu& menu);

    // Sets the enabling and the check of every item of the data from
    // update(), leaving what an update handler leaves unset.
    void updateMenuData(MenuData& data);
    // The same over a menu that is built already, submenus included.
    void updateMenu(Menu& menu);

private:
    friend void installRoutedMenuBar(Form& window, const MenuData& data, CommandRouter& router);

    struct MenuList {
        int firstId;
        int lastId;
        MenuListTexts texts;
    };

    std::vector<TargetSource> m_targets;
    std::vector<MenuList> m_menuLists;
    std::shared_ptr<CommandRouter*> m_self;
};

// Makes the data the window's menu bar with its commands going to the
// router; each submenu asks the router for its items' state whenever it
// opens. Commands chosen after the router has gone are dropped.
void installRoutedMenuBar(Form& window, const MenuData& data, CommandRouter& router);

} // namespace platform::ui
