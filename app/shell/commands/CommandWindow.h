#pragma once

class MainFrameInterface;
class WindowImageExportClient;
namespace platform::ui {
class Widget;
}

// What the command classes ask of the main window: the run's preparation,
// the views held still around a scene edit, and the panes and views they
// refresh afterwards. The main frame implements it; a missing pane or view
// is skipped.
class CommandWindow {
public:
    virtual ~CommandWindow() = default;

    // Focus, the selection tool, no secondary selection, no in-place edit
    // and no desired-pose event selected.
    virtual void prepareForRun() = 0;
    // The timeline and the viewport stop drawing while the scene changes,
    // and are laid out and drawn once afterwards.
    virtual void suspendViews() = 0;
    virtual void resumeViews() = 0;
    // The viewport's status line written again, and the viewport drawn again.
    virtual void refreshViewStatus() = 0;
    virtual void requestViewRedraw() = 0;
    virtual void refreshNodeView(int index) = 0;
    // The timeline drawn again.
    virtual void invalidateTimeline() = 0;
    // The property editor's pane shown.
    virtual void showPropertyEditor() = 0;
    virtual bool isSceneDocument() = 0;
    virtual bool isCharacterDocument() = 0;
    // The frame as the views and dialogs know it, and as the runtime's
    // image-export client.
    virtual MainFrameInterface& frameInterface() = 0;
    // The window the commands' file dialogs open over.
    virtual const platform::ui::Widget& dialogOwner() = 0;
    virtual WindowImageExportClient& imageExportClient() = 0;
};
