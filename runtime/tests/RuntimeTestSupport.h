#pragma once

#include "base/core/commands/RuntimeEngineEventListener.h"
#include "runtime/FrameBufferEventListener.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeEngineStopEventListener.h"
#include "runtime/RuntimeRegistration.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tests/support/Patience.h"
#include "tests/support/TestDataDir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace runtimetest {

using namespace std::chrono_literals;
// Every wait of a test gives up after this long.
constexpr auto kTimeOut = Patience::kLimit;

// How often the test program's registration routine ran.
inline std::atomic<int>& registrationRuns()
{
    static std::atomic<int> runs{0};
    return runs;
}

// The test program's registration routine, the libraries in the README's
// order; installed once, before the first engine.
inline void installRegistration()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeEngine::setRegistrationRoutine([] {
            ++registrationRuns();
            registerLibrariesUpToRuntime();
        });
    });
}

inline const std::string fixture(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/" + name;
}

// Counts the engine's events in the order they come: "t" for a physics tick,
// "f" for the frame-buffer event, "s" for the stop event, "r" for a rewind;
// the thread of the last physics tick is kept.
class EventLog : public RuntimeEngineEventListener,
                 public FrameBufferEventListener,
                 public RuntimeEngineStopEventListener,
                 public StartSimulationEventListener {
public:
    explicit EventLog(RuntimeEngine& engine) : m_engine(engine)
    {
        engine.addRuntimeEngineListener(this);
        engine.addFrameBufferListener(this);
        engine.addStopListener(this);
        engine.addStartSimulationListener(this);
    }
    ~EventLog() override
    {
        m_engine.removeRuntimeEngineListener(this);
        m_engine.removeFrameBufferListener(this);
        m_engine.removeStopListener(this);
        m_engine.removeStartSimulationListener(this);
    }

    void onRuntimeTick() override
    {
        note("t");
        tickThread = std::this_thread::get_id();
        if (onTick)
            onTick();
    }
    void onFrameBufferChanged() override
    {
        note("f");
    }
    void onRuntimeEngineStop() override
    {
        ++stops;
        note("s");
    }
    void onStartSimulation() override { note("r"); }

    std::string text() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_text.clear();
    }
    // Waits until the condition holds or the time runs out; answers it.
    // The condition may turn on something no event notes (a flag a tick
    // sets after its note, a pass's end), so it is looked at again every
    // beat as well as at each event.
    bool waitFor(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTimeOut;
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            guard.unlock();
            const bool met = condition();
            guard.lock();
            if (met)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            m_changed.wait_for(guard, kEventLogBeat);
        }
    }

    std::atomic<int> stops{0};
    std::atomic<std::thread::id> tickThread{};
    // Run inside each physics tick, on the ticking thread.
    std::function<void()> onTick;

private:
    void note(const std::string& what)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_text += what;
        }
        m_changed.notify_all();
    }

    static constexpr auto kEventLogBeat = 5ms;

    RuntimeEngine& m_engine;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_text;
};

// A listener's call held on the firing thread until the test releases it,
// and a step another thread takes meanwhile (a listener leaving): whether
// that step waited for the call is what the tests of events fired on one
// thread while listeners leave on another look at.
class HeldCall {
public:
    // A step that does not wait for the call returns well within this.
    static constexpr auto kStepReturnsWithin = 200ms;

    // Inside the listener: counts the call; the first one tells it is
    // running and waits for the release.
    void hold()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (++m_calls > 1)
            return;
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait_for(guard, kTimeOut, [&] { return m_released; });
    }
    bool waitUntilEntered() { return waitUntil(m_entered, kTimeOut); }
    void release() { set(m_released); }

    // The other thread's step has returned.
    void noteStepDone() { set(m_stepDone); }
    bool waitUntilStepDone(std::chrono::milliseconds patience) { return waitUntil(m_stepDone, patience); }

    int calls() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }

private:
    bool waitUntil(const bool& flag, std::chrono::milliseconds patience)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, patience, [&] { return flag; });
    }
    void set(bool& flag)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            flag = true;
        }
        m_changed.notify_all();
    }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    int m_calls = 0;
    bool m_entered = false;
    bool m_released = false;
    bool m_stepDone = false;
};

// What removing a listener did while another thread's dispatch ran its call.
struct RemovalDuringACall {
    // The listener's call was running when the removal started.
    bool called = false;
    // The removal returned while that call was still running.
    bool returnedDuringTheCall = false;
};

// Fires an event on a thread of its own, holds the listener's call there
// (the listener calls `held.hold()`) and has another thread remove the
// listener meanwhile.
inline RemovalDuringACall removeDuringACall(HeldCall& held, const std::function<void()>& fire,
                                            const std::function<void()>& remove)
{
    RemovalDuringACall result;
    std::thread firing(fire);
    result.called = held.waitUntilEntered();
    std::thread leaving([&] {
        remove();
        held.noteStepDone();
    });
    result.returnedDuringTheCall = result.called && held.waitUntilStepDone(HeldCall::kStepReturnsWithin);
    held.release();
    firing.join();
    leaving.join();
    return result;
}

// An engine whose World holds the one-ball scene, or another fixture scene:
// a 120 Hz simulation recorded at 60 frames per second. On the null renderer
// unless graphics are left on for a test's renderer starter; without one
// until the engine makes it itself when asked not to make it here.
class EngineFixture {
public:
    explicit EngineFixture(bool graphicsDisabled = true, const std::string& scene = "scenes/ball.kps",
                           bool makeRenderer = true)
    {
        installRegistration();
        GraphicsSwitch::setGraphicsDisabled(graphicsDisabled);
        engine = std::make_unique<RuntimeEngine>();
        loadScene(scene);
        if (makeRenderer)
            engine->createRenderer();
    }
    ~EngineFixture() { engine.reset(); }
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    // Reads the scene into the World: the environment first, then the
    // characters; the World is then loaded.
    void loadScene(const std::string& name)
    {
        World& world = *engine->getWorld();
        QXData::SceneData& scene = world.getScene();
        scene.load(fixture(name));
        world.addCharacter(&scene.getBackground());
        for (const auto& [characterName, character] : scene.getCharacters())
            world.addCharacter(character.get());
        world.loadFromString("<Element/>");
        engine->getPhysicsAdapter().setTimeStep(1.0f / scene.getEngine().m_simulationFrameRate);
        engine->getFrameBuffer()->setFrameRate(scene.getEngine().m_posBufferFrameRate);
    }

    std::unique_ptr<RuntimeEngine> engine;
};

} // namespace runtimetest
