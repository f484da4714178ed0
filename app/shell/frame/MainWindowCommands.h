#pragma once

#include "app/shell/commands/CommandWindow.h"

class GettingStartedPage;
class RenderView;

// The main window as the command table's rows see it: what the command
// classes ask of it (CommandWindow, with the document's kind), its own
// commands for its panes, layout, full screen and welcome page with the
// states their items show, and the viewport view the tool and display rows
// ask. The main frame implements it; a missing pane or view is skipped.
class MainWindowCommands : public CommandWindow {
public:
    // A pane, named by its control id (MainPaneTable::kOutputId, ...):
    // shown or hidden; whether it is made, and whether it is shown.
    virtual void OnTogglePane(int paneId) = 0;
    virtual bool hasPane(int paneId) const = 0;
    virtual bool isPaneShown(int paneId) const = 0;

    // The layout: locked in place, reset, restored, its bar state saved, and
    // whether it is saved on exit.
    virtual void OnLockLayout() = 0;
    virtual bool isLayoutLocked() const = 0;
    virtual void OnResetLayout() = 0;
    virtual void OnRestoreLayout() = 0;
    virtual void saveBarState() = 0;
    virtual void toggleSaveLayoutOnExit() = 0;
    virtual bool isSaveLayoutOnExit() const = 0;

    // Full screen switched on or off.
    virtual void OnFullScreen() = 0;
    virtual bool isFullScreen() const = 0;

    // The welcome page and its command, "kestrova Getting Started".
    virtual GettingStartedPage& gettingStarted() = 0;

    // The viewport view; null while there is none.
    virtual RenderView* getRenderView() const = 0;
};
