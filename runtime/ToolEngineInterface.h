#pragma once

#include <vector>

namespace QXData {
class CharacterData;
}
class BaseEventDispatcher;
class ObjectNode;
class PropertySource;
class SelectionListener;
class ToolEngineClient;
class ViewportInput;

// The editing tools' engine as the runtime engine calls it. The tools
// library implements it and registers its creator (RuntimeCreators); the
// runtime engine owns the one it is given.
class ToolEngineInterface {
public:
    virtual ~ToolEngineInterface() = default;

    // Ends any tool action and empties the selection.
    virtual void resetToolState() = 0;
    virtual void resetSelectionBuffers() = 0;
    // Refreshes the tool now active.
    virtual void refreshActiveTool() = 0;
    // Not owned; may be null.
    virtual void setClient(ToolEngineClient* client) = 0;
    // The renderer's viewport input starts handing its events to the tools.
    virtual void connectInput(ViewportInput& input) = 0;
    // The input gets its default tool client back and leaves the tools.
    virtual void disconnectInput(ViewportInput& input) = 0;
    // Clears the input's flag that a pose-tool run is being driven.
    virtual void endPoseToolRun(ViewportInput& input) = 0;
    // The dispatcher of the scene's timeline events, handed on to the
    // selection stack and the pose tool; not owned.
    virtual void setSceneEventsDispatcher(BaseEventDispatcher* dispatcher) = 0;
    // Told of every selection change; appended unless registered already.
    virtual void addSelectionListener(SelectionListener* listener) = 0;
    // The property sources the selection stack shows when nothing is
    // selected, in order; not owned.
    virtual void setGlobalPropertySources(const std::vector<PropertySource*>& sources) = 0;
    // Views of the primary selection, each in selection order.
    virtual std::vector<QXData::CharacterData*> getSelectedCharacters() = 0;
    virtual std::vector<ObjectNode*> getSelectedObjectNodes() = 0;
    // The primary selection's boolean selection-data flag; while it is set,
    // other content goes to the environment rather than the selection.
    virtual bool getSelectionDataFlag() = 0;
};
