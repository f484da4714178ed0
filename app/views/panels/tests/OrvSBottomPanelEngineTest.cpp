/*
 * Checks OrvSBottomPanelEngine, which reaches its engine through a callable given at construction.
 * One test lets the callable return null and expects default answers and no effect from the
 * setters. The others use a real engine whose runtime is not loaded, built by the fixture over a
 * copied project, and check the strobe values, the command history and the delivery of the frame
 * buffer event.
 */
#include "app/views/panels/OrvSBottomPanelEngine.h"

#include "base/core/commands/BaseEventListener.h"
#include "base/core/persist/FileProject.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>

namespace {

class BottomEngineCountingListener : public BaseEventListener {
public:
    // The event code is ignored, so a test tells events apart only by what it fired just before
    // reading the count.
    void onEvent(int) override { ++heard; }
    int heard = 0;
};

TEST(OrvSBottomPanelEngineNoEngineTest, WithoutAnEngineTheGettersAnswerTheirDefaultsAndTheSettersDoNothing)
{
    OrvSBottomPanelEngine bottom([]() -> OrvSEngine* { return nullptr; });
    EXPECT_EQ(0, bottom.getCurrentFrame());
    EXPECT_EQ(0, bottom.getStrobeRange());
    EXPECT_EQ(0, bottom.getStrobeInterval());
    // The zoom is a factor, so its default is 1, unlike the zeros of the other numbers.
    EXPECT_EQ(1.0f, bottom.getTimeZoomFactor());
    EXPECT_FALSE(bottom.canEditFrames());
    EXPECT_EQ(nullptr, bottom.getCommandHistory());
    BottomEngineCountingListener listener;
    bottom.addFrameBufferListener(&listener);
    bottom.goToFrame(3);
    bottom.setStrobeRange(2);
    bottom.setStrobeInterval(2);
    bottom.setTimeZoomFactor(0.5f);
    bottom.fireFrameBufferEvent();
    // The listener was added while there was no engine, so the event fired afterwards must not
    // reach it.
    EXPECT_EQ(0, listener.heard);
}

// An engine whose runtime is not loaded yet, over a copy of the fixture
// project.
class OrvSBottomPanelEngineTest : public ::testing::Test {
protected:
    OrvSBottomPanelEngineTest()
    {
        // The fixture is built anew for each test, but the registration routine is set once in the
        // process.
        static std::once_flag registration;
        std::call_once(registration, [] { RuntimeEngine::setRegistrationRoutine(registerLibrariesUpToRuntime); });
        // The project is loaded from a copy, so whatever is written beside it stays out of the
        // shared test data.
        const std::filesystem::path fixture = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "engine";
        for (const auto& entry : std::filesystem::directory_iterator(fixture))
            std::filesystem::copy(entry.path(), projectDir / entry.path().filename().string());
        project = std::make_unique<FileProject>();
        project->load((projectDir / "project.qxp").string());
        // The switch is set before the engine is constructed, so the engine starts with graphics
        // already disabled.
        GraphicsSwitch::setGraphicsDisabled(true);
        engine = std::make_unique<OrvSEngine>();
    }
    ~OrvSBottomPanelEngineTest() override
    {
        // The engine goes before the project, and both go while the temporary directories and the
        // environment setting still exist, as members are destroyed after this body.
        engine.reset();
        project.reset();
    }

    TempDir stateHome;
    // Takes its value from stateHome, which must therefore be declared above it. Being a member,
    // it is in force before the constructor body loads the project.
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    TempDir projectDir;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<OrvSEngine> engine;
};

TEST_F(OrvSBottomPanelEngineTest, BeforeTheRuntimeIsLoadedTheFramesAreNotEditableAndTheStrobeReadsZero)
{
    OrvSBottomPanelEngine bottom([this] { return engine.get(); });
    EXPECT_FALSE(bottom.canEditFrames());
    EXPECT_EQ(0, bottom.getStrobeRange());
    EXPECT_EQ(0, bottom.getStrobeInterval());
    // The addresses are compared: the panel must hand out the engine's own history, not a copy,
    // even before the runtime is loaded.
    EXPECT_EQ(&engine->getCommandHistory(), bottom.getCommandHistory());
}

TEST_F(OrvSBottomPanelEngineTest, TheFrameBufferEventReachesItsListenersUntilRemoved)
{
    OrvSBottomPanelEngine bottom([this] { return engine.get(); });
    BottomEngineCountingListener listener;
    bottom.addFrameBufferListener(&listener);
    bottom.fireFrameBufferEvent();
    EXPECT_EQ(1, listener.heard);
    // The listener is tied to the frame buffer event alone, so an idle update fired on the same
    // engine leaves the count at 1.
    engine->fireEvent(OrvSEngine::IdleUpdate, 0);
    EXPECT_EQ(1, listener.heard) << "another event";
    bottom.removeFrameBufferListener(&listener);
    bottom.fireFrameBufferEvent();
    EXPECT_EQ(1, listener.heard);
}

} // namespace
