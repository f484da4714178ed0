#pragma once

#include <utility>

// The runtime engine's playback and save ranges as the event commands reach
// them. The runtime implements it and installs itself while the engine
// exists.
class RuntimeEngineRanges {
public:
    virtual ~RuntimeEngineRanges() = default;

    virtual int getPlaybackStartFrame() const = 0;
    virtual int getPlaybackEndFrame() const = 0;
    // The frame buffer plays from frame + 1; the scene document keeps the
    // frame.
    virtual void setPlaybackStartFrame(int frame) = 0;
    virtual void setPlaybackEndFrame(int frame) = 0;
    // Stored in the scene document.
    virtual void setSaveStartFrame(int frame) = 0;
    virtual void setSaveEndFrame(int frame) = 0;
    // The stored (start, end).
    virtual std::pair<int, int> getSaveRange() const = 0;

    // The installed engine, or null.
    static RuntimeEngineRanges* getInstance();
    static void setInstance(RuntimeEngineRanges* engine);
};
