#pragma once

#include "app/views/timeline/ruler/RulerEngine.h"
#include "base/core/commands/BaseEventListener.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rulertest {

// An engine and mode for the ruler that answer from fields the test sets
// and write every call that changes something into a journal, in order:
// "goToFrame 12", "setUseSaveRange 1", "fire 5", "begin Move markers",
// "end Move markers" and so on. Reads on any thread but the one that made
// the double are counted.
class RecordingRulerEngine : public MultiTrackView::RulerEngine {
public:
    void addEngineListener(int event, BaseEventListener* listener) override
    {
        note("add " + std::to_string(event));
        listeners[event] = listener;
    }
    void removeEngineListener(int event, BaseEventListener* listener) override
    {
        note("remove " + std::to_string(event));
        if (listeners[event] == listener)
            listeners.erase(event);
    }

    int getCurrentFrame() override { return read(currentFrame); }
    int getNumFrames() override { return read(numFrames); }
    bool isRunning() override { return read(running); }
    bool isPlayingBack() override { return read(playingBack); }
    int getStrobeRange() override { return read(strobeRange); }
    void setStrobeRange(int range) override { note("setStrobeRange " + std::to_string(range)); }
    void goToStart() override { note("goToStart"); }
    void goToEnd() override { note("goToEnd"); }
    void fireEngineEvent(int event) override
    {
        note("fire " + std::to_string(event));
        if (live)
            fire(event);
    }

    void goToFrame(int frame) override
    {
        note("goToFrame " + std::to_string(frame));
        if (live)
            currentFrame = frame < 0 ? 0 : frame;
    }
    std::pair<int, int> getSaveRange() override { return read(saveRange); }
    std::pair<int, int> getPlaybackRangeIndices() override { return read(playbackRange); }
    bool usesSaveRange() override { return read(usesSave); }
    bool usesPlaybackRange() override { return read(usesPlayback); }
    void setUseSaveRange(bool use) override { note("setUseSaveRange " + std::to_string(use)); }
    void setUsePlaybackRange(bool use) override { note("setUsePlaybackRange " + std::to_string(use)); }
    void setSaveStartFrame(int frame) override { note("setSaveStartFrame " + std::to_string(frame)); }
    void setSaveEndFrame(int frame) override { note("setSaveEndFrame " + std::to_string(frame)); }
    void setPlaybackStartFrame(int frame) override { note("setPlaybackStartFrame " + std::to_string(frame)); }
    void setPlaybackEndFrame(int frame) override { note("setPlaybackEndFrame " + std::to_string(frame)); }

    void runMoveMarkersStep(const std::function<void()>& body) override
    {
        note("begin Move markers");
        body();
        note("end Move markers");
    }

    // Fires an engine event at its listener, as the engine's dispatcher does.
    void fire(int event)
    {
        const auto found = listeners.find(event);
        if (found != listeners.end())
            found->second->onEvent(0);
    }

    // Live, goToFrame moves the current frame and fired events reach the
    // listeners, as the engine does.
    bool live = false;
    int currentFrame = 0;
    int numFrames = 0;
    bool running = false;
    bool playingBack = false;
    int strobeRange = 0;
    std::pair<int, int> saveRange{0, 0};
    std::pair<int, int> playbackRange{0, 0};
    bool usesSave = false;
    bool usesPlayback = false;

    std::vector<std::string> journal;
    std::map<int, BaseEventListener*> listeners;
    std::atomic<int> readsOffOwnThread{0};
    std::atomic<int> reads{0};

private:
    template <class T>
    T read(const T& value)
    {
        ++reads;
        if (std::this_thread::get_id() != m_ownThread)
            ++readsOffOwnThread;
        return value;
    }
    void note(const std::string& line) { journal.push_back(line); }

    std::thread::id m_ownThread = std::this_thread::get_id();
};

} // namespace rulertest
