/*
 * Builds menus out of Qt actions and answers for them either by running commands or by returning
 * the id of the chosen item. The Qt widget's action list decides the order on screen, while each
 * Menu keeps its own lists of item and submenu objects that point at those actions. An id travels
 * as the action's data, with 0 standing for none. Tracking first lets the owner update the items,
 * then asks the installed hook or the real menu, and checks the answer against the enabled
 * entries. Changes to a menu must keep the actions and the object lists in step.
 */
#include "platform/ui/Menu.h"

#include "platform/ui/detail/MenuImpl.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <iostream>
#include <utility>

namespace platform::ui {

namespace {

// One hook shared by the whole program, created at the first use so that it does not depend on the
// order in which static objects are set up.
Menu::TrackHook& menuTrackHook()
{
    static Menu::TrackHook hook;
    return hook;
}

// Gives 0 for null, for a separator and for an action whose data was never set, since an empty
// QVariant converts to 0. Callers can therefore use 0 as "no id" without further checks.
int commandIdOf(const QAction* action)
{
    return action && !action->isSeparator() ? action->data().toInt() : 0;
}

// Whether a person could choose the id: an enabled item of the menu or of
// one of its submenus.
bool menuOffersId(const Menu& menu, int id)
{
    for (const Menu::Entry& entry : menu.entries()) {
        // A disabled submenu is not searched, so an enabled item inside it does not count as
        // offered.
        if (entry.submenu && entry.enabled && menuOffersId(*entry.submenu, id))
            return true;
        // The test against 0 keeps a dismissed menu from matching an item that was added without
        // an id.
        if (!entry.separator && !entry.submenu && entry.enabled && entry.id != 0 && entry.id == id)
            return true;
    }
    return false;
}

} // namespace

MenuItem::MenuItem(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defaulted here because the unique_ptr needs the complete Impl to delete it, and the public
// header only declares that type.
MenuItem::~MenuItem() = default;

void MenuItem::setCaption(const std::string& caption)
{
    if (m_impl->action)
        m_impl->action->setText(QString::fromStdString(caption));
}

std::string MenuItem::caption() const
{
    return m_impl->action ? m_impl->action->text().toStdString() : std::string();
}

void MenuItem::setEnabled(bool enabled)
{
    if (m_impl->action)
        m_impl->action->setEnabled(enabled);
}

bool MenuItem::enabled() const
{
    return m_impl->action && m_impl->action->isEnabled();
}

void MenuItem::setChecked(bool checked)
{
    if (!m_impl->action)
        return;
    // Qt ignores setChecked(true) on an action that is not checkable. The action becomes checkable
    // at its first mark and stays so after the mark is removed; clearing an item that never had
    // one leaves it plain.
    m_impl->action->setCheckable(checked || m_impl->action->isCheckable());
    m_impl->action->setChecked(checked);
}

bool MenuItem::checked() const
{
    return m_impl->action && m_impl->action->isChecked();
}

void MenuItem::onHighlight(std::function<void()> handler)
{
    QAction* action = m_impl->action;
    if (!action)
        return;
    // Dropping the former connection first means one handler at a time, and an empty handler just
    // stops the reports.
    QObject::disconnect(m_impl->highlighted);
    if (handler)
        m_impl->highlighted = QObject::connect(action, &QAction::hovered, action, std::move(handler));
}

void MenuItem::highlight()
{
    if (m_impl->action)
        m_impl->action->hover();
}

void MenuItem::trigger()
{
    // Kept in a local because the menus are closed before the action is used again. A disabled
    // item returns before any menu is hidden.
    QAction* action = m_impl->action;
    if (!action || !action->isEnabled())
        return;
    // As after a click, the open menus close before the command runs.
    for (QObject* owner : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner); menu && menu->isVisible())
            menu->hide();
    action->trigger();
}

Menu::Menu() : m_impl(std::make_unique<Impl>())
{
    m_impl->widget = new QMenu();
}

Menu::Menu(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Menu::~Menu() = default;

MenuItem& Menu::addItem(const std::string& caption, std::function<void()> command)
{
    // The menu's widget is the parent, which is how clear() later recognises the actions it has to
    // delete.
    auto* action = new QAction(QString::fromStdString(caption), m_impl->widget);
    // A checkable action would toggle its own mark on a click; the program
    // sets marks itself.
    QObject::connect(action, &QAction::triggered, action, [action, command = std::move(command)] {
        // Done before the command runs, so the command sees the mark as the program last set it
        // and can change it. For example, a click on a marked item makes Qt unmark it, and this
        // marks it again.
        if (action->isCheckable())
            action->setChecked(!action->isChecked()); // undo Qt's own toggle
        if (command)
            command();
    });
    m_impl->widget->addAction(action);
    auto itemImpl = std::make_unique<MenuItem::Impl>();
    itemImpl->action = action;
    // The constructor is private, so make_unique could not call it. The list holds pointers, so
    // the returned reference survives later additions; it ends when clear() or showCommandList()
    // removes the item.
    m_impl->items.push_back(std::unique_ptr<MenuItem>(new MenuItem(std::move(itemImpl))));
    return *m_impl->items.back();
}

Menu& Menu::addSubmenu(const std::string& caption)
{
    auto* sub = new QMenu(QString::fromStdString(caption), m_impl->widget);
    m_impl->widget->addAction(sub->menuAction());
    auto subImpl = std::make_unique<Impl>();
    subImpl->widget = sub;
    subImpl->owned = false; // its parent menu deletes it
    subImpl->caption = caption;
    m_impl->submenus.push_back(std::unique_ptr<Menu>(new Menu(std::move(subImpl))));
    return *m_impl->submenus.back();
}

void Menu::addSeparator()
{
    auto* separator = new QAction(m_impl->widget);
    separator->setSeparator(true);
    m_impl->widget->addAction(separator);
}

void Menu::clear()
{
    // References and pointers obtained earlier to this menu's items and submenus are invalid from
    // here on, although the Qt objects live a little longer.
    m_impl->submenus.clear();
    m_impl->items.clear();
    if (!m_impl->widget)
        return;
    // A command chosen from this menu may rebuild it (a menu bar that
    // changes with the document), while the chosen action is still sending
    // its signal and its menu is still inside its mouse handler: both go
    // once control is back in the event loop, never under their own feet.
    const QList<QAction*> actions = m_impl->widget->actions();
    for (QAction* action : actions) {
        m_impl->widget->removeAction(action);
        // A submenu's action belongs to the submenu's own QMenu rather than to this widget, so it
        // is skipped here and goes with that QMenu below.
        if (action->parent() == m_impl->widget.data())
            action->deleteLater();
    }
    // Submenus are children of this menu's widget; their Menu objects went
    // above without deleting them.
    for (QMenu* child : m_impl->widget->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Whoever watched it open held its Menu, gone above.
        QObject::disconnect(child, &QMenu::aboutToShow, nullptr, nullptr);
        // Deletion waits for the event loop, so an open submenu would otherwise stay on screen
        // until then.
        child->hide();
        child->deleteLater();
    }
}

std::vector<Menu::Entry> Menu::entries() const
{
    std::vector<Entry> result;
    if (!m_impl->widget)
        return result;
    for (QAction* action : m_impl->widget->actions()) {
        Entry entry;
        entry.separator = action->isSeparator();
        entry.caption = entry.separator ? std::string() : action->text().toStdString();
        entry.enabled = action->isEnabled();
        entry.checked = action->isChecked();
        entry.id = commandIdOf(action);
        // A menu bar is not a QMenu and has no default action, so its entries keep isDefault
        // false.
        if (auto* menu = qobject_cast<QMenu*>(m_impl->widget.data()))
            entry.isDefault = !entry.separator && menu->defaultAction() == action;
        // An action carries no link to the Menu object, so the submenu is found by comparing its
        // menu action with this one.
        for (const auto& sub : m_impl->submenus)
            if (auto* menu = qobject_cast<QMenu*>(sub->m_impl->widget.data()); menu && menu->menuAction() == action)
                entry.submenu = sub.get();
        result.push_back(entry);
    }
    return result;
}

std::string Menu::caption() const
{
    return m_impl->caption;
}

MenuItem* Menu::item(const std::string& caption) const
{
    // Compares the whole caption, '&' included, and the first match wins when captions repeat.
    for (const auto& item : m_impl->items)
        if (item->caption() == caption)
            return item.get();
    return nullptr;
}

Menu* Menu::submenu(const std::string& caption) const
{
    for (const auto& sub : m_impl->submenus)
        if (sub->caption() == caption)
            return sub.get();
    return nullptr;
}

void Menu::onHide(std::function<void()> handler)
{
    // The cast fails for a menu bar, which does not close like a popup; the handler is then
    // dropped.
    auto* menu = qobject_cast<QMenu*>(m_impl->widget.data());
    if (!menu)
        return;
    QObject::disconnect(m_impl->hidden);
    if (handler)
        m_impl->hidden = QObject::connect(menu, &QMenu::aboutToHide, menu, std::move(handler));
}

void Menu::popup(int screenX, int screenY)
{
    if (auto* menu = qobject_cast<QMenu*>(m_impl->widget.data()))
        menu->popup(QPoint(screenX, screenY));
}

bool Menu::showing() const
{
    return m_impl->widget && m_impl->widget->isVisible();
}

MenuItem& Menu::addCommand(int id, const std::string& caption)
{
    return addCommand(id, caption, nullptr);
}

MenuItem& Menu::addCommand(int id, const std::string& caption, std::function<void()> command)
{
    MenuItem& item = addItem(caption, std::move(command));
    item.m_impl->action->setData(id);
    return item;
}

void Menu::setDefaultItem(int id)
{
    auto* menu = qobject_cast<QMenu*>(m_impl->widget.data());
    // Separators and items without an id read as 0 too, so searching for 0 would make the first of
    // them the default.
    if (!menu || id == 0)
        return;
    for (QAction* action : menu->actions())
        if (commandIdOf(action) == id) {
            menu->setDefaultAction(action);
            return;
        }
}

MenuItem& Menu::insertCommandAtTop(int id, const std::string& caption)
{
    MenuItem& item = addCommand(id, caption);
    QAction* action = item.m_impl->action;
    const QList<QAction*> actions = m_impl->widget->actions();
    // The item was just appended, so a lone action is already first. With more, it is taken out
    // and put before the former first one. In m_impl->items it stays last, so that list's order
    // can differ from the screen.
    if (actions.size() > 1) {
        m_impl->widget->removeAction(action);
        m_impl->widget->insertAction(actions.front(), action);
    }
    return item;
}

void Menu::showCommandList(int firstId, int lastId, const std::vector<std::string>& captions,
                           const std::function<void(int)>& command)
{
    QWidget* widget = m_impl->widget;
    if (!widget)
        return;
    QAction* placeholder = nullptr;
    // Looks in this menu's own actions and not in its submenus; the item found anchors the
    // position of the whole list.
    for (QAction* action : widget->actions())
        if (!action->isSeparator() && !action->menu() && commandIdOf(action) == firstId) {
            placeholder = action;
            break;
        }
    if (!placeholder)
        return;
    // The caption the item was made with, for a list that empties again.
    static constexpr const char* kPlaceholderCaption = "platformListPlaceholder";
    // Saved on the first call only. Later the text is already a caption from a list, and saving
    // again would lose the original.
    if (!placeholder->property(kPlaceholderCaption).isValid())
        placeholder->setProperty(kPlaceholderCaption, placeholder->text());

    std::vector<std::unique_ptr<MenuItem>>& items = m_impl->items;
    for (auto item = items.begin(); item != items.end();) {
        QAction* action = (*item)->m_impl->action;
        const int id = action ? commandIdOf(action) : 0;
        // Any item of this menu with an id above firstId and up to lastId counts as part of the
        // former list, so those ids must not be used for other items here.
        if (action && action != placeholder && id > firstId && id <= lastId) {
            widget->removeAction(action);
            // The menu may be inside the signal of one of its items.
            action->deleteLater();
            item = items.erase(item);
        } else {
            ++item;
        }
    }

    placeholder->setText(captions.empty() ? placeholder->property(kPlaceholderCaption).toString()
                                          : QString::fromStdString(captions.front()));
    // Read after the removal, so the neighbour found below is an action that stays. If the
    // placeholder is last, `before` is null and insertAction() appends.
    const QList<QAction*> actions = widget->actions();
    const qsizetype after = actions.indexOf(placeholder) + 1;
    QAction* before = after < actions.size() ? actions[after] : nullptr;
    // With firstId 100, lastId 103 and six captions, count is min(6, 4) = 4: the placeholder shows
    // the first, ids 101 to 103 show the next three, and two are left out.
    const size_t count = std::min(captions.size(), static_cast<size_t>(lastId - firstId + 1));
    for (size_t i = 1; i < count; ++i) {
        const int id = firstId + static_cast<int>(i);
        QAction* action = addCommand(id, captions[i], [command, id] {
                              if (command)
                                  command(id);
                          }).m_impl->action;
        // addCommand() appends at the end of the menu, so the action is moved. Inserting each one
        // before the same neighbour keeps the captions in order.
        widget->removeAction(action);
        widget->insertAction(before, action);
    }
}

Menu& Menu::appendSubmenu(std::unique_ptr<Menu> popup, const std::string& caption)
{
    auto* sub = qobject_cast<QMenu*>(popup->m_impl->widget.data());
    popup->m_impl->owned = false; // its parent menu deletes it from now on
    popup->m_impl->caption = caption;
    if (sub) {
        // Passing the window flags keeps the submenu a popup window; setParent() without them
        // would turn it into a child drawn inside this widget.
        sub->setParent(m_impl->widget, sub->windowFlags());
        sub->setTitle(QString::fromStdString(caption));
        m_impl->widget->addAction(sub->menuAction());
    }
    m_impl->submenus.push_back(std::move(popup));
    return *m_impl->submenus.back();
}

bool Menu::empty() const
{
    return !m_impl->widget || m_impl->widget->actions().isEmpty();
}

int Menu::track(int screenX, int screenY, const UpdateHandler& update)
{
    if (update) {
        const std::function<void(Menu&)> visit = [&](Menu& menu) {
            // Items without an id are skipped, and the submenus are visited after the items of
            // their parent. This runs before the menu opens, so the states set here also decide
            // which answer is accepted.
            for (const auto& item : menu.m_impl->items)
                if (const int id = commandIdOf(item->m_impl->action))
                    update(id, *item);
            for (const auto& sub : menu.m_impl->submenus)
                visit(*sub);
        };
        visit(*this);
    }
    return track(screenX, screenY);
}

int Menu::track(int screenX, int screenY)
{
    auto* menu = qobject_cast<QMenu*>(m_impl->widget.data());
    if (!menu)
        return 0;
    int chosen = 0;
    // The hook comes before the check for an application, and its answer passes the same test as a
    // real choice: the id of a disabled item gives 0.
    if (const TrackHook& hook = menuTrackHook()) {
        chosen = hook(*this);
    } else if (QApplication::instance() == nullptr) {
        std::cerr << "popup menu: no window system to ask the user\n";
        return 0;
    } else {
        // exec() blocks until the menu closes and returns null when it is dismissed, which
        // commandIdOf() turns into 0.
        chosen = commandIdOf(menu->exec(QPoint(screenX, screenY)));
    }
    // Only an enabled item answers, as a person could choose only those.
    return menuOffersId(*this, chosen) ? chosen : 0;
}

Menu::TrackHook Menu::setTrackHook(TrackHook hook)
{
    return std::exchange(menuTrackHook(), std::move(hook));
}

} // namespace platform::ui
