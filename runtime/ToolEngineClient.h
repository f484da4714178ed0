#pragma once

// What the tool engine calls on the engine facade after an edit.
class ToolEngineClient {
public:
    // The scene changed: it is marked modified and the tools refresh.
    virtual void sceneModified() = 0;
    // The current mode rebuilds its graphics.
    virtual void refreshMode() = 0;
    virtual ~ToolEngineClient() = default;
};
