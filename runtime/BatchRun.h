#pragma once

#include "runtime/BatchJob.h"
#include "scene/model/services/IOOptions.h"

#include <string>

class OrvSEngine;

// Runs one batch job through the engine facade, as the batch dialog drives
// it: the scene is loaded, simulated for the job's frames, stopped, its
// characters' motion exported and the frame buffer cut back. The
// timer-driven form is `start`, then `poll` from the caller's timer until it
// answers true, then `finish`; the blocking form records the same frames
// at once. Every call runs on the user-interface thread.
class BatchRun {
public:
    // The format is looked up by name in the scene at each export, so a
    // change between jobs takes effect. `exportOptions` are the options the
    // user confirmed for the whole run; each export hands a copy to the
    // scene's format object with the range set to the job's frames.
    BatchRun(OrvSEngine& engine, std::string formatName, IOOptions exportOptions = IOOptions());

    // Loads the job's scene and starts a real-time run that stops itself
    // after twice the job's frames in ticks.
    void start(const BatchJob& job);
    // True once the visible frame reached the job's frames or the run
    // stopped.
    bool poll() const;
    // Stops the run, exports when the job has an output folder and cuts
    // the frame buffer back at its cursor.
    void finish();

    // Loads the job's scene and records exactly its frames as fast as the
    // machine allows, then finishes.
    void runBlocking(const BatchJob& job);

    // The tick count that records the frames at the scene's simulation
    // and frame-buffer rates.
    static int ticksForFrames(int frames, float simulationRate, float frameRate);

private:
    void exportResult();

    OrvSEngine& m_engine;
    std::string m_formatName;
    IOOptions m_exportOptions;
    BatchJob m_job;
};
