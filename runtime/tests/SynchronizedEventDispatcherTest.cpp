#include "runtime/SynchronizedEventDispatcher.h"

#include "base/core/commands/BaseEventListener.h"
#include "runtime/FrameBufferEventListener.h"
#include "runtime/tests/RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace {

using Dispatcher = SynchronizedEventDispatcher<FrameBufferEventListener, &FrameBufferEventListener::onFrameBufferChanged>;

// Holds its calls, as a typed listener and as a base one.
class HeldListener : public FrameBufferEventListener, public BaseEventListener {
public:
    void onFrameBufferChanged() override { held.hold(); }
    void onEvent(int) override { held.hold(); }

    runtimetest::HeldCall held;
};

// The engine fires on its own threads while listeners leave on another:
// the removal waits for the dispatch in progress and the listener is not
// called after it, whichever list it is on.
TEST(SynchronizedEventDispatcherTest, AListenerLeavingDuringADispatchOnAnotherThreadWaitsForItAndIsNotCalledAgain)
{
    const struct {
        const char* name;
        void (*add)(Dispatcher&, HeldListener&);
        void (*remove)(Dispatcher&, HeldListener&);
    } cases[] = {
        {"typed", [](Dispatcher& event, HeldListener& listener) { event.addListener(&listener); },
         [](Dispatcher& event, HeldListener& listener) { event.removeListener(&listener); }},
        {"base", [](Dispatcher& event, HeldListener& listener) { event.addBaseListener(&listener); },
         [](Dispatcher& event, HeldListener& listener) { event.removeBaseListener(&listener); }},
        {"all", [](Dispatcher& event, HeldListener& listener) { event.addListener(&listener); },
         [](Dispatcher& event, HeldListener&) { event.removeAllListeners(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher event;
        HeldListener listener;
        c.add(event, listener);
        BaseEventDispatcher& base = event;

        const runtimetest::RemovalDuringACall removal = runtimetest::removeDuringACall(
            listener.held, [&] { base.dispatch(0); }, [&] { c.remove(event, listener); });

        EXPECT_TRUE(removal.called);
        EXPECT_FALSE(removal.returnedDuringTheCall);
        event.dispatch(0);
        EXPECT_EQ(1, listener.held.calls());
    }
}

// A listener that, called on a thread of its own, takes a lock which the
// test's thread holds meanwhile while it fires the event or changes its
// listeners (as an import fires the frame-buffer event holding the renderer
// lock while the timeline's listener reads the frame count under it). Had
// the event's own lock been held across the call, the two threads would
// wait for each other.
class LockTakingListener : public FrameBufferEventListener {
public:
    // A lock whose taker gives up after the tests' patience, so that the
    // test ends even where the threads would wait for each other.
    class PatientLock {
    public:
        void lock()
        {
            std::unique_lock<std::mutex> guard(m_state);
            m_free.wait(guard, [&] { return !m_held; });
            m_held = true;
        }
        bool tryLock()
        {
            std::unique_lock<std::mutex> guard(m_state);
            if (!m_free.wait_for(guard, runtimetest::kTimeOut, [&] { return !m_held; }))
                return false;
            m_held = true;
            return true;
        }
        void unlock()
        {
            {
                std::lock_guard<std::mutex> guard(m_state);
                m_held = false;
            }
            m_free.notify_all();
        }

    private:
        std::mutex m_state;
        std::condition_variable m_free;
        bool m_held = false;
    };

    explicit LockTakingListener(PatientLock& lock) : m_lock(lock) {}

    void onFrameBufferChanged() override
    {
        if (!m_first.exchange(false)) {
            held.hold();
            return;
        }
        held.hold();
        if (m_lock.tryLock()) {
            tookTheLock = true;
            m_lock.unlock();
        }
    }

    runtimetest::HeldCall held;
    std::atomic<bool> tookTheLock{false};

private:
    PatientLock& m_lock;
    std::atomic<bool> m_first{true};
};

class CountingListener : public FrameBufferEventListener {
public:
    void onFrameBufferChanged() override { ++calls; }
    std::atomic<int> calls{0};
};

TEST(SynchronizedEventDispatcherTest, AListenerMayTakeALockThatAThreadFiringOrChangingTheListenersHolds)
{
    using Listeners = std::pair<LockTakingListener&, CountingListener&>;
    const struct {
        const char* name;
        bool otherListening;
        void (*step)(Dispatcher&, CountingListener&);
        // Whether the step did its part, seen after one more dispatch.
        bool (*done)(Listeners);
    } cases[] = {
        {"fires the event", false, [](Dispatcher& event, CountingListener&) { event.dispatch(0); },
         [](Listeners l) { return l.first.held.calls() == 3; }},
        {"adds a listener", false, [](Dispatcher& event, CountingListener& other) { event.addListener(&other); },
         [](Listeners l) { return l.second.calls > 0; }},
        {"removes a listener not yet called", true,
         [](Dispatcher& event, CountingListener& other) { event.removeListener(&other); },
         [](Listeners l) { return l.second.calls == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher event;
        LockTakingListener::PatientLock renderer;
        LockTakingListener listener(renderer);
        CountingListener other;
        event.addListener(&listener);
        if (c.otherListening)
            event.addListener(&other);

        std::thread firing([&] { event.dispatch(0); });
        ASSERT_TRUE(listener.held.waitUntilEntered());
        {
            std::lock_guard<LockTakingListener::PatientLock> holding(renderer);
            listener.held.release();
            c.step(event, other);
        }
        firing.join();

        EXPECT_TRUE(listener.tookTheLock);
        event.dispatch(0);
        EXPECT_TRUE(c.done(Listeners(listener, other)));
    }
}

// Writes each call to a shared log and may then change the event's
// listeners or fire it again, on the thread that is calling it.
class ActingListener : public FrameBufferEventListener, public BaseEventListener {
public:
    ActingListener(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void onFrameBufferChanged() override { record("typed"); }
    void onEvent(int) override { record("base"); }

    std::function<void()> action;

private:
    void record(const char* what)
    {
        m_log.push_back(m_name + ":" + what);
        if (const std::function<void()> once = std::exchange(action, nullptr))
            once();
    }

    std::string m_name;
    std::vector<std::string>& m_log;
};

// The removal waits only for calls on other threads: a listener changing
// the lists from inside its own call returns at once, and the dispatch
// goes on as a plain one would.
TEST(SynchronizedEventDispatcherTest, AListenerChangingTheListenersFromInsideItsCallCarriesOn)
{
    using Log = std::vector<std::string>;
    Log log;
    Dispatcher event;
    ActingListener a("a", log), b("b", log), added("added", log);
    const struct {
        const char* name;
        std::function<void()> actionOfA;
        Log expected;
    } cases[] = {
        {"removes itself",
         [&] {
             event.removeListener(&a);
             event.removeBaseListener(&a);
         },
         {"a:typed", "b:typed", "b:base"}},
        {"removes the other", [&] { event.removeListener(&b); }, {"a:typed", "a:base", "b:base"}},
        {"removes every listener", [&] { event.removeAllListeners(); }, {"a:typed"}},
        {"adds one", [&] { event.addListener(&added); }, {"a:typed", "b:typed", "added:typed", "a:base", "b:base"}},
        {"fires again", [&] { event.dispatch(0); },
         {"a:typed", "a:typed", "b:typed", "a:base", "b:base", "b:typed", "a:base", "b:base"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        event.removeAllListeners();
        for (ActingListener* listener : {&a, &b}) {
            event.addListener(listener);
            event.addBaseListener(listener);
        }
        a.action = c.actionOfA;
        log.clear();
        event.dispatch(0);
        EXPECT_EQ(c.expected, log);
    }
}

} // namespace
