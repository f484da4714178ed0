#pragma once

#include <atomic>

// The evolve engine's two process-wide flags, read by the runtime engine
// and the renderer. The evolution library's EvolveEngine derives from this
// class and sets them, so they read as EvolveEngine::running and
// EvolveEngine::stopRequested there.
class EvolveEngineFlags {
public:
    // An evolution run is in progress: no pose-tool run may start, and the
    // renderer draws no frame.
    static std::atomic<bool> running;
    // A stop waits for the evolution thread: the runtime engine's timer
    // ticks skip their display work meanwhile.
    static std::atomic<bool> stopRequested;
};
