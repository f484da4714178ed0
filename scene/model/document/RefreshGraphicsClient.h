#pragma once

// Told each time the edit mode has rebuilt the scene's graphics, so that a
// view showing the scene's objects can build its own picture of them again.
class RefreshGraphicsClient {
public:
    virtual void refreshGraphics() = 0;

protected:
    // Not deleted through this interface.
    ~RefreshGraphicsClient() = default;
};
