#pragma once

// The viewport input of the editing tools as the scene reaches it through
// the renderer; the tools implement it.
class ViewportInput {
public:
    virtual ~ViewportInput() = default;

    // Refreshes the current tool unless the tool declines or camera
    // tracking is on.
    virtual void refreshCurrentTool() = 0;
};
