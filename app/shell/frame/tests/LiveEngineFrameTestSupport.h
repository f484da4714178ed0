#pragma once

#include "app/shell/frame/tests/MainFrameTestSupport.h"

#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <memory>

namespace mainframetest {

// The frame services, answering a live engine and its current mode to the
// command map's rules.
class LiveEngineFrameServices : public RecordingFrameServices {
public:
    explicit LiveEngineFrameServices(OrvSEngine& engine) : m_engine(engine) {}
    OrvSMode* getCurrentMode() override { return m_engine.getCurrentMode(); }
    OrvSEngine* getEngine() override { return &m_engine; }

private:
    OrvSEngine& m_engine;
};

// A loaded engine beside the frame (a ball over the environment, from a copy
// of the sample project), headless, with the tests' view manager.
class LiveEngineMainFrameTest : public MainFrameTest {
protected:
    LiveEngineMainFrameTest()
    {
        runtimetest::installRegistration();
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
    }

    void TearDown() override
    {
        engine->getRuntimeEngine()->stop();
        MainFrameTest::TearDown();
        engine.reset();
    }

    // The frame over services that answer the engine, in a scene document.
    MainFrame& makeLiveFrame()
    {
        auto live = std::make_unique<LiveEngineFrameServices>(*engine);
        services = live.get();
        services->documentKind = OrvActionDoc::kSceneDocument;
        MainFrame::Setup setup;
        setup.caption = "kestrova";
        setup.services = std::move(live);
        setup.profile = &profile;
        frame = std::make_unique<MainFrame>(std::move(setup));
        return *frame;
    }

    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    facadetest::ProjectCopy project;
    facadetest::GraphicsScope graphics{false};
    facadetest::ModeInputRenderer renderer;
    runtimetest::StarterScope starter{renderer};
    facadetest::ViewManagerScope viewManagers;
    std::unique_ptr<OrvSEngine> engine;
};

} // namespace mainframetest
