/*
 * Runs the engine through one job, either on its timer or in one blocking call. Both ways store
 * the job and load its scene before simulating, and both end in finish. That order matters:
 * exportResult works from the stored job.
 */
#include "runtime/BatchRun.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <cmath>
#include <filesystem>
#include <utility>

namespace {

// The timer-driven run's own stop: it never records past twice the frames
// even when nobody polls.
constexpr int kTicksPerFrameLimit = 2;

} // namespace

BatchRun::BatchRun(OrvSEngine& engine, std::string formatName, IOOptions exportOptions)
    : m_engine(engine), m_formatName(std::move(formatName)), m_exportOptions(std::move(exportOptions))
{
}

void BatchRun::start(const BatchJob& job)
{
    m_job = job;
    m_engine.activateScene(job.scenePath);
    // With the default 200 frames the run ends itself after 400 ticks.
    m_engine.getRuntimeEngine()->setNumTicksToRun(kTicksPerFrameLimit * job.frames);
    m_engine.getCurrentMode()->simulate(0);
}

bool BatchRun::poll() const
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    return !runtime.isRunning() || runtime.getFrameIndices().currentFrameIndex >= m_job.frames;
}

void BatchRun::finish()
{
    // The mode is stopped before the export, and the buffer is cut only after it, so the export
    // sees the recording uncut.
    m_engine.getCurrentMode()->stop();
    exportResult();
    m_engine.getRuntimeEngine()->getWorld()->getFrameBuffer().truncateToCursor();
}

void BatchRun::runBlocking(const BatchJob& job)
{
    m_job = job;
    m_engine.activateScene(job.scenePath);
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    // At the highest timer rate a blocking run ticks back to back instead of
    // in real time; the scene's own rate comes back afterwards.
    struct TimerRateHold {
        // The destructor puts the rate back on every way out, also when simulate throws. It runs
        // at the end of runBlocking, so finish still works at the raised rate.
        RuntimeEngine& runtime;
        int rate;
        ~TimerRateHold() { runtime.setTimerRate(static_cast<float>(rate)); }
    } hold{runtime, runtime.getTimerRate()};
    runtime.setTimerRate(static_cast<float>(RuntimeEngine::kMaxTimerRate));
    m_engine.getCurrentMode()->simulate(
        ticksForFrames(job.frames, runtime.getSimulationFrameRate(), runtime.getPosBufferFrameRate()));
    // A last tick may have recorded one frame more than asked for.
    FrameBuffer& buffer = runtime.getWorld()->getFrameBuffer();
    if (buffer.getNumFrames() > job.frames + FrameBuffer::kFirstRecordedFrame) {
        buffer.seekFrame(job.frames, true);
        buffer.truncateToCursor();
    }
    finish();
}

int BatchRun::ticksForFrames(int frames, float simulationRate, float frameRate)
{
    // Rounds up so that a part tick still counts: 200 frames at 100 ticks and 30 frames a second
    // need 666.7 ticks, so 667.
    return static_cast<int>(std::ceil(frames * simulationRate / frameRate));
}

void BatchRun::exportResult()
{
    if (m_job.outputDirectory.empty())
        return;
    const std::string path = (std::filesystem::path(m_job.outputDirectory) / m_job.outputName).string();
    FileIOInterface* format = m_engine.getRuntimeEngine()->getWorld()->getScene().getFileIOOptions(m_formatName);
    format->setExportOptions(m_exportOptions);
    IOOptions& options = format->getExportOptions();
    // The range goes in after setExportOptions, which would otherwise overwrite it.
    options.startFrame = 0;
    options.endFrame = m_job.frames;
    m_engine.getCurrentMode()->exportAllCharacters(path, *format, false);
}
