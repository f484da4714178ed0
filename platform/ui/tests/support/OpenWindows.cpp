#include "platform/ui/tests/support/OpenWindows.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

namespace {

// The top-level windows a platform/ui object made and still holds: the
// toolkit's own (tool tips, its menus' windows) are not the test's.
std::vector<QWidget*> ownWindows()
{
    std::vector<QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->property(kWidgetOwnerProperty).isValid())
            windows.push_back(top);
    return windows;
}

} // namespace

std::vector<std::string> openWindowNames()
{
    std::vector<std::string> names;
    for (QWidget* window : ownWindows())
        names.push_back("\"" + window->windowTitle().toStdString() + "\" (" + window->metaObject()->className() + ")");
    return names;
}

void closeOpenWindows()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : ownWindows())
        windows.emplace_back(window);
    // One may own another: each goes once, if it is still there.
    for (QPointer<QWidget>& window : windows)
        delete window.data();
}

} // namespace platform::ui
