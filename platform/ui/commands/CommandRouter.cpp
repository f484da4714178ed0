/*
 * Sends command ids along an ordered list of targets and carries the targets' answers about
 * enabling and checks back into menus. execute asks for the state first and dispatches only what
 * is not disabled; menu clicks and posted commands come in through it. Menus hold the router only
 * through a weak reference to a shared cell that the destructor sets to null, so late signals and
 * queued calls find nothing to run. Opening a watched submenu first fills its lists and then
 * updates its items.
 */
#include "platform/ui/commands/CommandRouter.h"

#include "platform/ui/Form.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/Menu.h"
#include "platform/ui/detail/MenuImpl.h"
#include "platform/ui/docking/MenuBarData.h"

#include <QAction>
#include <QMenu>

#include <vector>

namespace platform::ui {

namespace {

void applyRoutedUpdate(const CommandUpdate& update, QAction& action)
{
    if (update.enabled)
        action.setEnabled(*update.enabled);
    if (update.checked) {
        // QAction ignores a check while it is not checkable, so this comes first. An answer of
        // unchecked does not make a plain item checkable.
        action.setCheckable(*update.checked || action.isCheckable());
        action.setChecked(*update.checked);
    }
}

void updateRoutedMenuWidget(QWidget& widget, CommandRouter& router)
{
    for (QAction* action : widget.actions()) {
        // Items that open a submenu have no state of their own to ask for; their contents are
        // updated separately.
        if (action->isSeparator() || action->menu())
            continue;
        // Data that is missing or not a number converts to 0 and is passed over as having no id.
        const int id = action->data().toInt();
        if (id > 0)
            applyRoutedUpdate(router.update(id), *action);
    }
}

// The submenus the menu shows, by the items that open them: one that a
// rebuild took out stays its child until the event loop deletes it.
std::vector<QMenu*> shownSubmenus(const QWidget& widget)
{
    std::vector<QMenu*> submenus;
    for (QAction* action : widget.actions())
        if (QMenu* sub = action->menu())
            submenus.push_back(sub);
    return submenus;
}

// The menu's items and its submenus', at any depth.
void updateRoutedMenuTree(QWidget& widget, CommandRouter& router)
{
    updateRoutedMenuWidget(widget, router);
    for (QMenu* sub : shownSubmenus(widget))
        updateRoutedMenuTree(*sub, router);
}

// Every submenu, at any depth, fills its lists and updates its own items
// when it opens. A submenu that a rebuild drops stops telling (Menu::clear).
void watchRoutedSubmenus(Menu& menu, const std::shared_ptr<CommandRouter*>& router)
{
    for (const std::unique_ptr<Menu>& owned : menu.impl().submenus) {
        Menu* sub = owned.get();
        auto* widget = qobject_cast<QMenu*>(sub->impl().widget.data());
        if (!widget)
            continue;
        std::weak_ptr<CommandRouter*> weak = router;
        // The widget is also the connection's context, so the connection ends when the widget is
        // deleted.
        QObject::connect(widget, &QMenu::aboutToShow, widget, [weak, sub, widget] {
            if (auto alive = weak.lock(); alive && *alive) {
                (*alive)->fillMenuLists(*sub);
                updateRoutedMenuWidget(*widget, **alive);
            }
        });
        // Nested menus are connected now, not when their parent opens.
        watchRoutedSubmenus(*sub, router);
    }
}

// Does for menu data what the widget functions do for a built menu; a part the answer leaves unset
// keeps the item's present value.
void updateRoutedMenuItems(std::vector<MenuData::Item>& items, CommandRouter& router)
{
    for (MenuData::Item& item : items) {
        if (item.isSubmenu()) {
            updateRoutedMenuItems(item.children, router);
            continue;
        }
        if (item.separator || item.id <= 0)
            continue;
        const CommandUpdate update = router.update(item.id);
        if (update.enabled)
            item.enabled = *update.enabled;
        if (update.checked)
            item.checked = *update.checked;
    }
}

} // namespace

CommandRouter::CommandRouter() : m_self(std::make_shared<CommandRouter*>(this)) {}

// The cell is emptied as well as released, because a caller that has locked it keeps it alive and
// must then read null.
CommandRouter::~CommandRouter()
{
    *m_self = nullptr;
}

void CommandRouter::addTarget(TargetSource source)
{
    // Empty sources are dropped here, so the routing loops can call each source without a test.
    if (source)
        m_targets.push_back(std::move(source));
}

void CommandRouter::addTarget(CommandTarget& target)
{
    m_targets.push_back([&target] { return &target; });
}

bool CommandRouter::execute(int id)
{
    const CommandUpdate state = update(id);
    // Only an explicit no stops the command: when an update handler sets just the check, enabled
    // is unset and the id is still dispatched.
    if (state.enabled && !*state.enabled)
        return false;
    return dispatch(id);
}

bool CommandRouter::dispatch(int id)
{
    // A handler may change the route (a view goes); walk a copy.
    const std::vector<TargetSource> targets = m_targets;
    for (const TargetSource& source : targets)
        if (CommandTarget* target = source())
            if (target->onCommand(id))
                return true;
    return false;
}

bool CommandRouter::onUpdateCommand(int id, CommandUpdate& update)
{
    const std::vector<TargetSource> targets = m_targets;
    for (const TargetSource& source : targets) {
        CommandTarget* target = source();
        // Each target gets a fresh answer, so whatever a declining target wrote is lost and the
        // caller's update changes only on success.
        CommandUpdate answer;
        if (target && target->onUpdateCommand(id, answer)) {
            update = answer;
            return true;
        }
    }
    return false;
}

bool CommandRouter::hasCommand(int id) const
{
    for (const TargetSource& source : m_targets)
        if (CommandTarget* target = source(); target && target->hasCommand(id))
            return true;
    return false;
}

CommandUpdate CommandRouter::update(int id)
{
    CommandUpdate update;
    // The fallback applies only when no target answers at all; an answer that leaves enabled unset
    // stays that way.
    if (!onUpdateCommand(id, update))
        update.enable(hasCommand(id));
    return update;
}

void CommandRouter::post(int id)
{
    std::weak_ptr<CommandRouter*> weak = m_self;
    // Whether the command is enabled is decided when the queued call runs, not when it is posted.
    GuiThread::post([weak, id] {
        if (auto alive = weak.lock(); alive && *alive)
            (*alive)->execute(id);
    });
}

void CommandRouter::setMenuList(int firstId, int lastId, MenuListTexts texts)
{
    m_menuLists.push_back({firstId, lastId, std::move(texts)});
}

void CommandRouter::fillMenuLists(Menu& menu)
{
    std::weak_ptr<CommandRouter*> weak = m_self;
    // Items made from a list can outlive the router, so they hold the weak cell instead of this.
    const auto execute = [weak](int id) {
        if (auto alive = weak.lock(); alive && *alive)
            (*alive)->execute(id);
    };
    for (const MenuList& list : m_menuLists)
        menu.showCommandList(list.firstId, list.lastId, list.texts ? list.texts() : std::vector<std::string>(),
                             execute);
}

void CommandRouter::updateMenuData(MenuData& data)
{
    updateRoutedMenuItems(data.items, *this);
}

void CommandRouter::updateMenu(Menu& menu)
{
    if (QWidget* widget = menu.impl().widget)
        updateRoutedMenuTree(*widget, *this);
}

void installRoutedMenuBar(Form& window, const MenuData& data, CommandRouter& router)
{
    std::weak_ptr<CommandRouter*> weak = router.m_self;
    installMenuBar(window, data, [weak](int id) {
        if (auto alive = weak.lock(); alive && *alive)
            (*alive)->execute(id);
    });
    // The bar has to be installed first, since this connects to the submenus it then contains.
    watchRoutedSubmenus(window.menuBar(), router.m_self);
}

} // namespace platform::ui
