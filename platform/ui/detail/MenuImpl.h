#pragma once

// Internal to platform/ui: the Qt menus behind Menu and MenuItem.

#include "platform/ui/Menu.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

struct MenuItem::Impl {
    QPointer<QAction> action;
    QMetaObject::Connection highlighted;
};

struct Menu::Impl {
    QPointer<QWidget> widget; // a QMenu or a QMenuBar
    bool owned = true;
    std::string caption;
    std::vector<std::unique_ptr<MenuItem>> items;
    std::vector<std::unique_ptr<Menu>> submenus;
    QMetaObject::Connection hidden;

    ~Impl()
    {
        submenus.clear();
        items.clear();
        if (owned)
            delete widget.data();
    }
};

} // namespace platform::ui
