#include "platform/ui/tests/support/PersonInput.h"

#include "platform/ui/Form.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/detail/WidgetImpl.h"
#include "tests/support/Patience.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <chrono>

namespace platform::ui {

namespace {

// Mouse moves of a drag, so that tools that follow the pointer see a path.
constexpr int kDragSteps = 8;

Qt::MouseButton toolkitButton(PersonButton button)
{
    switch (button) {
    case PersonButton::Middle:
        return Qt::MiddleButton;
    case PersonButton::Right:
        return Qt::RightButton;
    case PersonButton::Left:
        break;
    }
    return Qt::LeftButton;
}

QWidget* toolkitWidget(const Widget& widget)
{
    return widget.impl().widget.data();
}

QString plainLabel(QString text)
{
    const qsizetype tab = text.indexOf('\t');
    if (tab >= 0)
        text.truncate(tab);
    text.remove('&');
    return text.trimmed();
}

QAction* findItem(const QList<QAction*>& actions, const std::string& label)
{
    const QString wanted = QString::fromStdString(label);
    for (QAction* action : actions)
        if (!action->isSeparator() && action->isVisible() && plainLabel(action->text()) == wanted)
            return action;
    return nullptr;
}

// Appends to `labels` the path from `actions` down to the item carrying the
// id; false, with `labels` as it was, when none does.
bool findCommandPath(const QList<QAction*>& actions, int id, std::vector<std::string>& labels)
{
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        labels.push_back(plainLabel(action->text()).toStdString());
        if (action->menu() ? findCommandPath(action->menu()->actions(), id, labels) : action->data().toInt() == id)
            return true;
        labels.pop_back();
    }
    return false;
}

void closeMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

namespace {

// Where the window system delivers a press at a point of the control: a
// list or tree takes the mouse in its viewport, at the point there.
struct MouseTarget {
    QWidget* widget = nullptr;
    QPoint point;
};

MouseTarget mouseTarget(const Widget& widget, int x, int y)
{
    QWidget* w = toolkitWidget(widget);
    if (auto* view = qobject_cast<QAbstractItemView*>(w))
        return {view->viewport(), view->viewport()->mapFrom(view, QPoint(x, y))};
    return {w, QPoint(x, y)};
}

} // namespace

void personPress(Widget& widget, int x, int y, PersonButton button)
{
    if (const MouseTarget target = mouseTarget(widget, x, y); target.widget)
        QTest::mousePress(target.widget, toolkitButton(button), Qt::NoModifier, target.point);
}

void personMove(Widget& widget, int x, int y)
{
    if (const MouseTarget target = mouseTarget(widget, x, y); target.widget)
        QTest::mouseMove(target.widget, target.point);
}

void personRelease(Widget& widget, int x, int y, PersonButton button)
{
    if (const MouseTarget target = mouseTarget(widget, x, y); target.widget)
        QTest::mouseRelease(target.widget, toolkitButton(button), Qt::NoModifier, target.point);
}

void personClick(Widget& widget, int x, int y, PersonButton button)
{
    personPress(widget, x, y, button);
    personRelease(widget, x, y, button);
}

void personDrag(Widget& widget, int fromX, int fromY, int toX, int toY, PersonButton button)
{
    personPress(widget, fromX, fromY, button);
    for (int step = 1; step <= kDragSteps; ++step)
        personMove(widget, fromX + (toX - fromX) * step / kDragSteps, fromY + (toY - fromY) * step / kDragSteps);
    personRelease(widget, toX, toY, button);
}

bool personCloseBox(Widget& widget)
{
    QWidget* w = toolkitWidget(widget);
    QWindow* window = w && w->window()->isVisible() ? w->window()->windowHandle() : nullptr;
    if (!window)
        return false;
    // The window system's close request, which a title bar's close box
    // sends; the window may refuse it.
    window->close();
    return true;
}

bool personKeys(const std::string& keys)
{
    const QKeySequence sequence(QString::fromStdString(keys), QKeySequence::PortableText);
    if (sequence.isEmpty())
        return false;
    if (!programHasKeyboardFocus())
        return false;
    const QKeyCombination combination = sequence[0];
    // A null widget: QTest delivers to the focus window through the window
    // system's path, where shortcuts are matched.
    QTest::keyClick(static_cast<QWidget*>(nullptr), combination.key(), combination.keyboardModifiers());
    return true;
}

bool personKeysIn(Widget& widget, const std::string& keys)
{
    const QKeySequence sequence(QString::fromStdString(keys), QKeySequence::PortableText);
    QWidget* w = toolkitWidget(widget);
    QWindow* window = w && w->window()->isVisible() ? w->window()->windowHandle() : nullptr;
    if (sequence.isEmpty() || !window)
        return false;
    const QKeyCombination combination = sequence[0];
    // Through the window system's path to that window, where its focus
    // control takes the key and shortcuts are matched.
    QTest::keyClick(window, combination.key(), combination.keyboardModifiers());
    return true;
}

bool programHasKeyboardFocus()
{
    return QGuiApplication::focusWindow() || QApplication::focusWidget() || QApplication::activeWindow() ||
           QApplication::activePopupWidget();
}

bool hasKeyboardFocus(const Widget& widget)
{
    QWidget* w = toolkitWidget(widget);
    QWidget* focus = QApplication::focusWidget();
    return w && focus && (focus == w || w->isAncestorOf(focus));
}

std::string keyboardFocusDescription()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return "no control";
    std::string text = focus->metaObject()->className();
    if (!focus->objectName().isEmpty())
        text += " \"" + focus->objectName().toStdString() + "\"";
    if (!focus->accessibleName().isEmpty())
        text += " (" + focus->accessibleName().toStdString() + ")";
    return text;
}

namespace {

// Opens the menus down to the item `labels` name with clicks, as a person
// does, and gives the item with its menu still open; null, with every
// opened menu closed, when a label is missing or an item is disabled.
QAction* openMenuItem(Form& window, const std::vector<std::string>& labels, QMenu*& shownIn)
{
    QWidget* w = toolkitWidget(window);
    QMenuBar* bar = w ? w->findChild<QMenuBar*>() : nullptr;
    if (!bar || labels.size() < 2)
        return nullptr;
    QAction* top = findItem(bar->actions(), labels[0]);
    if (!top || !top->menu() || !top->isEnabled())
        return nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    if (!menu->isVisible()) {
        closeMenus();
        return nullptr;
    }
    for (std::size_t i = 1; i < labels.size(); ++i) {
        QAction* item = findItem(menu->actions(), labels[i]);
        if (!item || !item->isEnabled()) {
            closeMenus();
            return nullptr;
        }
        if (!item->menu()) {
            if (i + 1 != labels.size())
                break;
            shownIn = menu;
            return item;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
        menu = item->menu();
        if (!menu->isVisible()) {
            // A submenu opens on hovering too; make it show at once.
            menu->popup(menu->mapToGlobal(QPoint()));
        }
    }
    closeMenus();
    return nullptr;
}

} // namespace

bool chooseMenuItem(Form& window, const std::vector<std::string>& labels)
{
    QMenu* menu = nullptr;
    QAction* item = openMenuItem(window, labels, menu);
    if (!item)
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    closeMenus();
    return true;
}

std::optional<bool> menuItemChecked(Form& window, const std::vector<std::string>& labels)
{
    QMenu* menu = nullptr;
    QAction* item = openMenuItem(window, labels, menu);
    if (!item)
        return std::nullopt;
    const bool checked = item->isCheckable() && item->isChecked();
    closeMenus();
    return checked;
}

std::vector<std::string> menuLabelsOfCommand(Form& window, int id)
{
    std::vector<std::string> labels;
    QWidget* w = toolkitWidget(window);
    QMenuBar* bar = w ? w->findChild<QMenuBar*>() : nullptr;
    if (bar && id != 0)
        findCommandPath(bar->actions(), id, labels);
    return labels;
}

bool dismissModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    QPointer<QWidget> guard(modal);
    QTest::keyClick(modal, Qt::Key_Escape);
    if (guard && guard->isVisible())
        guard->close();
    return true;
}

void pressKeysInNextModalWindow(const Form* owner, std::vector<std::string> keys, KeysInModalWindow& seen)
{
    GuiThread::post([owner, keys = std::move(keys), &seen] {
        // The window system gives a new window the focus a little after it
        // shows.
        const auto deadline = std::chrono::steady_clock::now() + Patience::kLimit;
        while (!(programHasKeyboardFocus() && !(owner && hasKeyboardFocus(*owner)))) {
            if (std::chrono::steady_clock::now() > deadline) {
                seen.leftOpen = dismissModalWindow();
                return;
            }
            QApplication::processEvents();
        }
        seen.delivered = true;
        for (const std::string& key : keys)
            seen.delivered = personKeys(key) && seen.delivered;
        seen.leftOpen = dismissModalWindow();
    });
}

std::optional<Rect> shownWindowFrame(const std::string& title)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowTitle().toStdString() != title)
            continue;
        const QRect frame = top->frameGeometry();
        return Rect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    }
    return std::nullopt;
}

} // namespace platform::ui
