#pragma once

#include <functional>

class AdvRenderOptions;
class CommandWindow;
class KeyMappingManager;
class NodeView;
class RenderViewSizeSource;
class Renderer;
class SelectionServices;
class UndoHistoryDialog;
namespace MultiTrackView {
class TriggeredEventView;
}
namespace Properties {
class JOZPropertiesControlDriver;
}

// The commands that only open a tool or option dialog over the window
// (Batch Mode, AVI Tools, Keyboard, Display, Undo History), the time ruler's
// stress test and the save through the current mode. What they open is modal or the window's
// own; what they need of the window comes through the links.
class WindowDialogCommands {
public:
    // The stress test of the time ruler.
    static constexpr int kStressTestRedraws = 1000;
    static constexpr const char* kStressTestStart = "Starting TimeRuler stress test...";
    static constexpr const char* kStressTestResult = "TimeRuler drawing time per frame: ";

    struct Links {
        // The 3D view's size, the movie tools' frame size.
        const RenderViewSizeSource* viewSize = nullptr;
        // The window's keyboard profiles, and its accelerators made again
        // from the current one.
        std::function<KeyMappingManager*()> keyMappings;
        std::function<void()> rebuildAccelerators;
        // The timeline's event view; null without one.
        std::function<MultiTrackView::TriggeredEventView*()> timeline;
        // The current mode saves the scene (QXException on failure).
        std::function<void()> saveScene;
        // The window's modeless Display Options and Undo History, and what
        // the display options show and change; null while not made.
        std::function<AdvRenderOptions*()> displayOptions;
        std::function<UndoHistoryDialog*()> undoHistory;
        std::function<Renderer*()> renderer;
        std::function<NodeView*()> nodeView;
        std::function<Properties::JOZPropertiesControlDriver*()> propertiesDriver;
        // Whether the open scene's changes may go (the question Open asks),
        // and a new untitled scene in place of the open one, asking nothing.
        std::function<bool()> confirmSceneChanges;
        std::function<void()> newScene;
    };

    WindowDialogCommands(CommandWindow& window, SelectionServices& selection, Links links);

    // "Batch Mode...": the batch dialog, modal, discarded when it ends. A
    // run asks first whether the open scene's changes may go; once a job's
    // scene was loaded over it, a new untitled scene follows the dialog, so
    // no Save writes the job's scene under the open file's name.
    void OnBatchMode();
    // "AVI Tools...": the movie tools, modal, their frame size the 3D view's.
    void OnAviTools();
    // "Keyboard...": the keyboard options, the accelerators rebuilt after OK.
    void OnKeyboard();
    // Draws the timeline kStressTestRedraws times and writes the time per
    // drawing to standard output.
    void OnStressTestTimeRuler();
    // The current mode saves the scene; a failure is written to the Output
    // pane and nothing else happens.
    void OnSaveScene();
    // "Display...": the display options, modeless, over the current
    // renderer and panes.
    void OnDisplayOptions();
    // "Undo History...": the modeless Undo History window, centred over the
    // main window.
    void OnUndoHistory();

private:
    CommandWindow& m_window;
    SelectionServices& m_selection;
    Links m_links;
};
