#pragma once

#include <functional>

// The progress form as the exports drive it. Each part is optional.
struct ExportProgress {
    std::function<void()> Show;
    std::function<void(int)> SetPosition; // 0 to 100
    std::function<void()> Hide;
    // Lets pending window messages run so that the form repaints.
    std::function<void()> ProcessMessages;

    void show() const { if (Show) Show(); }
    void setPosition(int p) const { if (SetPosition) SetPosition(p); }
    void hide() const { if (Hide) Hide(); }
    void processMessages() const { if (ProcessMessages) ProcessMessages(); }
};
