#include "runtime/SynchronizedEventDispatcher.h"

#include "base/core/commands/BaseEventListener.h"
#include "runtime/FrameBufferEventListener.h"
#include "runtime/tests/RuntimeTestSupport.h"

#include <gtest/gtest.h>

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

} // namespace
