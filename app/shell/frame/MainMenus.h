#pragma once

#include "platform/ui/docking/MenuBarData.h"

// The main window's two menu bars as data, with the command ids of their
// items: scene editing (resource 129) and character editing (resource
// 230). Each call makes a fresh copy that the frame keeps and edits.
class MainMenus {
public:
    static constexpr int kSceneMenuResource = 129;
    static constexpr int kCharacterMenuResource = 230;

    static platform::ui::MenuData sceneMenu();
    static platform::ui::MenuData characterMenu();
    // The menu of a resource id; an empty menu for any other id.
    static platform::ui::MenuData load(int resourceId);
};
