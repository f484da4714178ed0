#pragma once

#include "app/views/timeline/ruler/RulerEngine.h"

namespace MultiTrackView {

// The ruler's engine: the engine facade of the moment (OrvSEngine::getInstance)
// and its current mode, looked up on every call. Without an engine the
// getters answer 0, false or {0, 0} and the rest does nothing. Holds no
// state, so one instance serves every ruler.
class OrvSRulerEngine : public RulerEngine {
public:
    static OrvSRulerEngine& instance();

    void addEngineListener(int event, BaseEventListener* listener) override;
    void removeEngineListener(int event, BaseEventListener* listener) override;

    int getCurrentFrame() override;
    // Read from the runtime's frame buffer under the engine lock.
    int getNumFrames() override;
    bool isRunning() override;
    bool isPlayingBack() override;
    int getStrobeRange() override;
    void setStrobeRange(int range) override;
    void goToStart() override;
    void goToEnd() override;
    void fireEngineEvent(int event) override;

    void goToFrame(int frame) override;
    std::pair<int, int> getSaveRange() override;
    std::pair<int, int> getPlaybackRangeIndices() override;
    bool usesSaveRange() override;
    bool usesPlaybackRange() override;
    void setUseSaveRange(bool use) override;
    void setUsePlaybackRange(bool use) override;
    void setSaveStartFrame(int frame) override;
    void setSaveEndFrame(int frame) override;
    void setPlaybackStartFrame(int frame) override;
    void setPlaybackEndFrame(int frame) override;

    // A macro of the engine's command history; without an engine the body
    // runs alone.
    void runMoveMarkersStep(const std::function<void()>& body) override;
};

} // namespace MultiTrackView
