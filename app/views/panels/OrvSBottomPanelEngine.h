#pragma once

#include "app/views/panels/BottomPanelEngine.h"

#include <functional>

class OrvSEngine;
class OrvSMode;

// The bottom bar's engine: the current engine, its current mode and its
// runtime engine; without them the getters answer their defaults and the
// setters do nothing.
class OrvSBottomPanelEngine : public BottomPanelEngine {
public:
    explicit OrvSBottomPanelEngine(std::function<OrvSEngine*()> engine);

    int getCurrentFrame() override;
    int getStrobeRange() override;
    int getStrobeInterval() override;
    float getTimeZoomFactor() override;
    void goToFrame(int frame) override;
    void setStrobeRange(int range) override;
    void setStrobeInterval(int interval) override;
    void setTimeZoomFactor(float factor) override;
    void fireFrameBufferEvent() override;
    bool canEditFrames() override;
    CommandHistory* getCommandHistory() override;
    void addFrameBufferListener(BaseEventListener* listener) override;
    void removeFrameBufferListener(BaseEventListener* listener) override;

private:
    OrvSMode* mode() const;

    std::function<OrvSEngine*()> m_engine;
};
