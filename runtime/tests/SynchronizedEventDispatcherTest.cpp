#include "runtime/SynchronizedEventDispatcher.h"

#include "runtime/FrameBufferEventListener.h"
#include "runtime/tests/RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Dispatcher = SynchronizedEventDispatcher<FrameBufferEventListener, &FrameBufferEventListener::onFrameBufferChanged>;

// Counts its calls; the first one signals that it is running and holds the
// dispatch until it is released.
class HeldListener : public FrameBufferEventListener {
public:
    void onFrameBufferChanged() override
    {
        std::unique_lock<std::mutex> guard(m_lock);
        ++calls;
        entered = true;
        m_changed.notify_all();
        m_changed.wait_for(guard, runtimetest::kTimeOut, [&] { return released; });
    }

    bool waitUntilEntered()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, runtimetest::kTimeOut, [&] { return entered; });
    }

    void release()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            released = true;
        }
        m_changed.notify_all();
    }

    std::atomic<int> calls{0};

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool entered = false;
    bool released = false;
};

// The engine fires on its own threads while listeners leave on another:
// the removal waits for the dispatch in progress and the listener is not
// called after it.
TEST(SynchronizedEventDispatcherTest, AListenerLeavingDuringADispatchOnAnotherThreadIsNotCalledAfterwards)
{
    Dispatcher event;
    HeldListener listener;
    event.addListener(&listener);
    std::thread firing([&] { event.dispatch(0); });
    ASSERT_TRUE(listener.waitUntilEntered());
    std::atomic<bool> removed{false};
    std::thread leaving([&] {
        event.removeListener(&listener);
        removed = true;
    });
    listener.release();
    firing.join();
    leaving.join();
    EXPECT_TRUE(removed.load());
    event.dispatch(0);
    EXPECT_EQ(listener.calls.load(), 1);
}

} // namespace
