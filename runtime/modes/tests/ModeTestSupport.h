#pragma once

#include "runtime/tests/FacadeTestSupport.h"

#include "base/core/commands/BaseEventListener.h"
#include "base/core/commands/CommandHistory.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/modes/OrvSModeManager.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace modetest {

using facadetest::MarkCommand;

// Counts the events of one table entry.
class EventCounter : public BaseEventListener {
public:
    void onEvent(int) override { ++count; }
    std::atomic<int> count{0};
};

// Makes the runtime engine's tool engine a TestToolEngine noting into
// toolJournal; a base placed before LoadedEngineTest, so that it is there
// when the facade is built.
class RecordingToolEngineScope {
protected:
    RecordingToolEngineScope()
    {
        RuntimeCreators::setToolEngineCreator(
            [this](RuntimeEngine&) { return std::make_unique<runtimetest::TestToolEngine>(toolJournal); });
    }
    ~RecordingToolEngineScope() { RuntimeCreators::setToolEngineCreator(nullptr); }
    RecordingToolEngineScope(const RecordingToolEngineScope&) = delete;
    RecordingToolEngineScope& operator=(const RecordingToolEngineScope&) = delete;

    runtimetest::Journal toolJournal;
};

// A loaded engine over the fixture project, with a renderer whose input is
// told of every switch and takes the tool selections.
class LoadedEngineTest : public ::testing::Test {
protected:
    LoadedEngineTest()
    {
        runtimetest::installRegistration();
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        engine->addEventListener(OrvSEngine::RuntimeStop, &stops);
        engine->addEventListener(OrvSEngine::FrameBuffer, &frameBufferEvents);
    }
    ~LoadedEngineTest() override { engine.reset(); }

    OrvSModeManager& manager() { return *engine->getModeManager(); }
    RuntimeEngine& runtime() { return *engine->getRuntimeEngine(); }
    OrvSMode& current() { return *engine->getCurrentMode(); }
    runtimetest::Journal& inputJournal() { return renderer.modeInput.journal; }
    void markHistory() { engine->getCommandHistory().submit(std::make_unique<MarkCommand>()); }
    // Records frames by running the ball for the ticks.
    void record(int ticks)
    {
        runtime().runTicks(ticks);
        runtime().stop();
    }

    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    facadetest::ProjectCopy project;
    facadetest::GraphicsScope graphics{false};
    facadetest::ModeInputRenderer renderer;
    runtimetest::StarterScope starter{renderer};
    EventCounter stops;
    EventCounter frameBufferEvents;
    std::unique_ptr<OrvSEngine> engine;
};

} // namespace modetest
