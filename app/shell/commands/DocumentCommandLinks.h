#pragma once

#include <functional>
#include <string>
#include <utility>

class OrvSEngine;
class OrvSMode;
class RenderView;
class RuntimeEngine;
class VersionControlObserver;
class World;

// The program's answers to CommandServices, over the engine, the viewport
// view and the document's version control that its getters give at each
// call (an empty getter: none). Each program family's services hold one
// and answer the shared calls through DocumentCommandServices; the main
// frame's services answer the SelectionServices calls through one too.
class DocumentCommandLinks {
public:
    std::function<OrvSEngine*()> engine;
    std::function<RenderView*()> view;
    std::function<VersionControlObserver*()> versionControl;

    OrvSEngine* liveEngine() const;
    // The engine's current mode, asked anew at each call.
    OrvSMode* currentMode() const;
    // The engine's runtime and its live World, asked anew at each call.
    RuntimeEngine* liveRuntime() const;
    World* liveWorld() const;
    RenderView* liveView() const;
    VersionControlObserver* liveVersionControl() const;

    void selectSelectionTool() const;
    void deselectAll() const;
    void setActiveEditCharacter(int member, bool select) const;
    int getCurrentFrame() const;
    std::string getSelectedCharacterName() const;
    bool hasView() const;
    void requestRedraw() const;
    std::pair<int, int> getSaveRange() const;
    void preSave(const std::string& path) const;
    void postSave(const std::string& path) const;
};
