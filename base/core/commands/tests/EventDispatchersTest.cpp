/*
 * Checks the order, the arguments and the number of calls when listeners are notified, including
 * when a listener changes the registrations or fires again from inside its own callback. One
 * recording object implements the listener interfaces and appends to a shared log, so a test is
 * mostly a firing followed by a comparison of that log with an expected list. Two walking rules
 * are told apart: EventDispatcher reaches a typed listener added during the walk in that same
 * walk, while the other dispatchers leave it for the next firing. Typed listeners come before base
 * listeners.
 */
#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/ContainerEventDispatcher.h"
#include "base/core/commands/ContainerObserver.h"
#include "base/core/commands/EventDispatcher.h"
#include "base/core/commands/EventDispatcherWithArgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace {

using FiredLog = std::vector<std::string>;

// The recorder logs the name, so an expected entry such as "typed:default" shows which source
// reached the listener.
struct Source {
    std::string name;
};

// Empty because the tests look at codes and call order, never at elements. It only supplies the
// element type for the list and its observer.
struct Item {};

// Both operations have the same signature, so two dispatcher types can be made from one interface
// that differ only in the member pointer they are given.
class TwoOperationListener {
public:
    virtual ~TwoOperationListener() = default;
    virtual void first() = 0;
    virtual void second() = 0;
};

class SourceListener {
public:
    virtual ~SourceListener() = default;
    virtual void sourceChanged(Source* source) = 0;
};

// One object that can listen to every kind of dispatcher. Each call is
// written to the shared log as "<name>:<what>" and may run an action, which
// is how the tests change registrations from inside a callback.
class Recorder : public BaseEventListener,
                 public TwoOperationListener,
                 public SourceListener,
                 public ContainerObserver<Item> {
public:
    // The log is held by reference and has to outlive the recorder, which is why the tests declare
    // it first. Recorders that share one log show their relative order.
    Recorder(std::string name, FiredLog& log) : m_name(std::move(name)), m_log(log) {}

    // Empty by default, and then a call is only logged. Once set, it runs on every later call of
    // any listener operation until it is replaced or set to nullptr.
    std::function<void()> action;

    void onEvent(int code) override { record("base" + std::to_string(code)); }
    void first() override { record("first"); }
    void second() override { record("second"); }
    // A null source is a legal argument here: firing with neither a source nor a default still
    // calls the listener, and that is logged as "null".
    void sourceChanged(Source* source) override { record(source != nullptr ? source->name : "null"); }
    void containerChanged(int code) override { record("changed" + std::to_string(code)); }

private:
    void record(const std::string& what)
    {
        // The entry is written before the action runs. A listener that removes itself therefore
        // still shows its call, and entries from a nested dispatch come after the one that caused
        // them.
        m_log.push_back(m_name + ":" + what);
        if (action)
            action();
    }

    std::string m_name;
    FiredLog& m_log;
};

using FirstDispatcher = EventDispatcher<TwoOperationListener, &TwoOperationListener::first>;
using SecondDispatcher = EventDispatcher<TwoOperationListener, &TwoOperationListener::second>;
using SourceDispatcher = EventDispatcherWithArgs<Source, SourceListener, &SourceListener::sourceChanged>;
using ItemDispatcher = ContainerEventDispatcher<std::list<Item>, Item>;

} // namespace

TEST(BaseEventDispatcher, DispatchTellsEveryListenerTheCodeInOrderOnce)
{
    FiredLog log;
    Recorder a("a", log), b("b", log);
    BaseEventDispatcher dispatcher;
    dispatcher.addBaseListener(&a);
    dispatcher.addBaseListener(&b);
    dispatcher.addBaseListener(&a); // already there: ignored
    dispatcher.dispatch(7);
    // The repeated add does not move a either: the order stays a, b.
    EXPECT_EQ(log, (FiredLog{"a:base7", "b:base7"}));

    log.clear();
    // With no code given, listeners receive 0, hence "base0".
    dispatcher.notify();
    EXPECT_EQ(log, (FiredLog{"a:base0", "b:base0"}));

    log.clear();
    dispatcher.removeBaseListener(&a);
    dispatcher.dispatch(3);
    EXPECT_EQ(log, (FiredLog{"b:base3"}));

    log.clear();
    dispatcher.removeAllListeners();
    dispatcher.dispatch(3);
    EXPECT_TRUE(log.empty());
}

TEST(BaseEventDispatcher, FiringThroughTheBaseReachesTheTypedListenersFirst)
{
    FiredLog log;
    Recorder typed("typed", log), plain("plain", log);
    Source fallback{"default"};

    FirstDispatcher first;
    SourceDispatcher withArgs;
    // dispatch carries only a code, so the typed listener gets its source from this default and
    // logs "typed:default".
    withArgs.setDefaultSource(&fallback);
    ItemDispatcher container;
    // The typed recorder goes only into typed lists and the plain one only into base lists. Both
    // could be in either, so keeping them apart lets a log entry tell which list was walked.
    first.addListener(&typed);
    withArgs.addListener(&typed);
    container.addListener(&typed);
    struct Case {
        // Held as a base pointer so that dispatch(4) must find its way to the derived dispatcher's
        // typed list. The code reaches the container observer as "changed4", whereas first() takes
        // no argument and logs none.
        BaseEventDispatcher* dispatcher;
        FiredLog expected;
    } cases[] = {
        {&first, {"typed:first", "plain:base4"}},
        {&withArgs, {"typed:default", "plain:base4"}},
        {&container, {"typed:changed4", "plain:base4"}},
    };
    for (auto& c : cases) {
        c.dispatcher->addBaseListener(&plain);
        log.clear();
        c.dispatcher->dispatch(4);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(BaseEventDispatcher, RemoveAllListenersEmptiesTheTypedListsToo)
{
    FiredLog log;
    Recorder r("r", log);
    FirstDispatcher first;
    SourceDispatcher withArgs;
    ItemDispatcher container;
    first.addListener(&r);
    withArgs.addListener(&r);
    container.addListener(&r);
    for (BaseEventDispatcher* d : std::vector<BaseEventDispatcher*>{&first, &withArgs, &container}) {
        // The recorder is now in both the typed and the base list, so an entry from either one
        // would leave the final log non-empty.
        d->addBaseListener(&r);
        d->removeAllListeners();
        d->dispatch(1);
    }
    EXPECT_TRUE(log.empty());
}

TEST(EventDispatcher, CallsTheBoundOperation)
{
    FiredLog log;
    Recorder r("r", log);
    FirstDispatcher first;
    SecondDispatcher second;
    // The same object sits in both dispatchers, so only the bound member pointer decides whether
    // "first" or "second" is logged.
    first.addListener(&r);
    second.addListener(&r);
    first.notify();
    second.notify();
    EXPECT_EQ(log, (FiredLog{"r:first", "r:second"}));
}

TEST(EventDispatcher, DuplicateRegistrationIsCalledOnceAndRemovalStopsCalls)
{
    FiredLog log;
    Recorder a("a", log), b("b", log);
    FirstDispatcher d;
    d.addListener(&a);
    d.addListener(&b);
    // A duplicate add keeps the original place: the log is a, b and not b, a.
    d.addListener(&a);
    d.dispatch(0);
    EXPECT_EQ(log, (FiredLog{"a:first", "b:first"}));
    log.clear();
    d.removeListener(&a);
    d.removeListener(&a); // absent: nothing happens
    d.dispatch(0);
    EXPECT_EQ(log, (FiredLog{"b:first"}));
}

TEST(EventDispatcher, ListenersChangedDuringTheDispatchAreSeenAtOnce)
{
    FiredLog log;
    Recorder a("a", log), b("b", log), c("c", log), added("added", log);
    FirstDispatcher d;
    struct Case {
        const char* what;
        // Runs inside a's call, while b and c are still waiting. Removing b now gives a, c, and
        // adding a fourth listener puts it behind c, where this same walk still reaches it.
        std::function<void()> actionOfA;
        FiredLog expected;
    } cases[] = {
        {"removes a later listener", [&] { d.removeListener(&b); }, {"a:first", "c:first"}},
        {"removes itself", [&] { d.removeListener(&a); }, {"a:first", "b:first", "c:first"}},
        {"adds a listener", [&] { d.addListener(&added); }, {"a:first", "b:first", "c:first", "added:first"}},
        {"removes all", [&] { d.removeAllListeners(); }, {"a:first"}},
        {"removes and re-adds itself at the end",
         [&] {
             // Afterwards the list is b, c, a. The walk remembers that a was called, so the log
             // ends at c rather than with a second "a:first".
             d.removeListener(&a);
             d.addListener(&a);
         },
         {"a:first", "b:first", "c:first"}},
    };
    for (auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        d.removeAllListeners();
        d.removeListener(&added);
        d.addListener(&a);
        d.addListener(&b);
        d.addListener(&c);
        // Replaces the action left by the previous case. Nothing is dispatched between the two, so
        // the old one cannot run against the new list.
        a.action = cs.actionOfA;
        log.clear();
        d.dispatch(0);
        EXPECT_EQ(log, cs.expected);
    }
}

// Changes made by a listener further down the list, after the walk has
// gone past others without any change: those already called are never
// called twice, later ones removed are skipped, ones added are called.
TEST(EventDispatcher, ChangesMadePartWayThroughAWalkKeepEachListenerToOneCall)
{
    FiredLog log;
    Recorder a("a", log), b("b", log), c("c", log), added("added", log);
    // Both dispatchers hold the same recorders, and each action changes both lists alike. One case
    // can thus state the outcome under either walking rule, with "first" entries from this one and
    // "base0" entries from the other.
    FirstDispatcher rescanning;
    BaseEventDispatcher snapshot;
    struct Case {
        const char* what;
        Recorder* changer;
        std::function<void()> action;
        FiredLog rescanned;
        FiredLog snapshotted;
    } cases[] = {
        {"the middle one removes the last", &b,
         [&] {
             // c has not been reached yet, so both kinds of walk must skip it and stop after b.
             rescanning.removeListener(&c);
             snapshot.removeBaseListener(&c);
         },
         {"a:first", "b:first"}, {"a:base0", "b:base0"}},
        {"the middle one moves the first to the end and adds one", &b,
         [&] {
             // The rescanned list becomes b, c, a, added. With a and b already called, the walk
             // goes on to c, passes over a and ends with added.
             rescanning.removeListener(&a);
             rescanning.addListener(&a);
             rescanning.addListener(&added);
             snapshot.removeBaseListener(&a);
             snapshot.addBaseListener(&a);
             snapshot.addBaseListener(&added);
         },
         {"a:first", "b:first", "c:first", "added:first"}, {"a:base0", "b:base0", "c:base0"}},
        {"the last one adds one", &c,
         [&] {
             // The change comes from the last listener, so the rescanning walk has to look at the
             // list again after c returns before it may finish.
             rescanning.addListener(&added);
             snapshot.addBaseListener(&added);
         },
         {"a:first", "b:first", "c:first", "added:first"}, {"a:base0", "b:base0", "c:base0"}},
    };
    for (auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        // Drops the previous case's action, which would otherwise run in the dispatches that
        // precede the measured one.
        for (Recorder* r : {&a, &b, &c})
            r->action = nullptr;
        rescanning.removeAllListeners();
        snapshot.removeAllListeners();
        for (Recorder* r : {&a, &b, &c}) {
            rescanning.addListener(r);
            snapshot.addBaseListener(r);
        }
        // A walk with no change first, so the list is shared by nothing.
        rescanning.dispatch(0);
        snapshot.dispatch(0);
        cs.changer->action = cs.action;
        log.clear();
        rescanning.dispatch(0);
        EXPECT_EQ(log, cs.rescanned);
        // The same change again on the snapshot dispatcher's list, from its
        // state before the change.
        cs.changer->action = nullptr;
        // The dispatch just checked ran the action, which edited both lists. The snapshot list has
        // to be rebuilt as a, b, c before its own walk is measured.
        rescanning.removeAllListeners();
        snapshot.removeAllListeners();
        for (Recorder* r : {&a, &b, &c})
            snapshot.addBaseListener(r);
        cs.changer->action = cs.action;
        log.clear();
        snapshot.dispatch(0);
        EXPECT_EQ(log, cs.snapshotted);
    }
}

TEST(EventDispatcher, ANestedDispatchCallsEveryoneAgain)
{
    FiredLog log;
    Recorder a("a", log), b("b", log);
    FirstDispatcher d;
    d.addListener(&a);
    d.addListener(&b);
    bool nested = false;
    a.action = [&] {
        if (!nested) {
            // Set before the inner dispatch because that dispatch calls a again. Set afterwards,
            // the recursion would never end.
            nested = true;
            d.dispatch(0);
        }
    };
    d.dispatch(0);
    // The outer walk calls a, the inner one then calls a and b, and the outer one resumes with b.
    // Each walk keeps its own account of who was called.
    EXPECT_EQ(log, (FiredLog{"a:first", "a:first", "b:first", "b:first"}));
}

TEST(EventDispatcherWithArgs, PassesTheSourceOrTheDefault)
{
    FiredLog log;
    Recorder r("r", log), plain("plain", log);
    Source fallback{"default"}, given{"given"};
    SourceDispatcher d;
    d.addListener(&r);
    d.addListener(&r);
    d.addBaseListener(&plain);
    EXPECT_EQ(d.getDefaultSource(), nullptr);

    // No default is set yet, so the listener is called with null. The code 2 goes to the base
    // listener only.
    d.fire(nullptr, 2);
    d.setDefaultSource(&fallback);
    d.fire(nullptr, 5);
    // A given source wins over the default that is already set.
    d.fire(&given, 6);
    d.notify();
    EXPECT_EQ(log, (FiredLog{"r:null", "plain:base2", "r:default", "plain:base5", "r:given", "plain:base6",
                        "r:default", "plain:base0"}));
    EXPECT_EQ(d.getDefaultSource(), &fallback);
}

// A listener operation that takes the source by reference is told only when
// there is a source to tell.
TEST(EventDispatcherWithArgs, TellsAReferenceTakingListenerOnlyWhenThereIsASource)
{
    // Derives from nothing: the dispatcher needs only the class and the member pointer.
    struct FlagListener {
        std::vector<bool> told;
        void flagChanged(const bool& on) { told.push_back(on); }
    };
    FlagListener listener;
    EventDispatcherWithArgs<const bool, FlagListener, &FlagListener::flagChanged> d;
    d.addListener(&listener);
    const bool on = true;
    const bool off = false;
    d.fire(&on, 0);
    d.notify();
    // What counts is whether there is a source, not its value: a pointer to false is still
    // delivered. The notify before it had neither source nor default and so adds nothing, which
    // leaves three entries from four firings.
    d.fire(&off, 0);
    d.setDefaultSource(&on);
    d.notify();
    EXPECT_EQ(listener.told, (std::vector<bool>{true, false, true}));
}

TEST(ContainerEventDispatcher, TellsObserversTheCodeInOrder)
{
    FiredLog log;
    Recorder a("a", log), b("b", log);
    ItemDispatcher d;
    d.addListener(&a);
    d.addListener(&b);
    d.addListener(&a);
    d.dispatch(1);
    d.removeListener(&a);
    d.notify();
    EXPECT_EQ(log, (FiredLog{"a:changed1", "b:changed1", "b:changed0"}));
}

// The base list, the argument dispatcher and the container dispatcher walk
// what was registered when the firing began, skipping whoever has left.
TEST(SnapshotDispatch, ListenersChangedDuringTheFiringAreHandledSafely)
{
    FiredLog log;
    Recorder a("a", log), b("b", log), c("c", log), added("added", log);
    BaseEventDispatcher base;
    SourceDispatcher withArgs;
    ItemDispatcher container;
    Source src{"s"};

    // Hides the differing add, remove and fire calls behind one set of functions, so the same
    // cases run against each dispatcher.
    struct Harness {
        const char* name;
        std::function<void(Recorder*)> add;
        std::function<void(Recorder*)> remove;
        std::function<void()> clearAll;
        std::function<void()> fire;
        std::string call; // what a listener logs for one firing
    } harnesses[] = {
        {"base", [&](Recorder* r) { base.addBaseListener(r); }, [&](Recorder* r) { base.removeBaseListener(r); },
         [&] { base.removeAllListeners(); }, [&] { base.dispatch(9); }, "base9"},
        {"with args", [&](Recorder* r) { withArgs.addListener(r); }, [&](Recorder* r) { withArgs.removeListener(r); },
         [&] { withArgs.removeAllListeners(); }, [&] { withArgs.fire(&src, 0); }, "s"},
        {"container", [&](Recorder* r) { container.addListener(r); },
         [&](Recorder* r) { container.removeListener(r); }, [&] { container.removeAllListeners(); },
         [&] { container.dispatch(9); }, "changed9"},
    };
    for (auto& h : harnesses) {
        // Builds an expected entry for the current dispatcher: on("a") is "a:base9" for the first
        // harness and "a:s" for the second.
        auto on = [&](const std::string& who) { return who + ":" + h.call; };
        struct Case {
            const char* what;
            std::function<void()> actionOfA;
            // The log while a's action is active. An added listener is missing here and appears
            // only in the second firing.
            FiredLog firstFiring;
            FiredLog secondFiring;
        } cases[] = {
            {"removes a later listener", [&] { h.remove(&b); }, {on("a"), on("c")}, {on("a"), on("c")}},
            {"removes itself", [&] { h.remove(&a); }, {on("a"), on("b"), on("c")}, {on("b"), on("c")}},
            {"adds a listener", [&] { h.add(&added); }, {on("a"), on("b"), on("c")},
             {on("a"), on("b"), on("c"), on("added")}},
            {"removes all", [&] { h.clearAll(); }, {on("a")}, {}},
        };
        for (auto& cs : cases) {
            SCOPED_TRACE(std::string(h.name) + ": " + cs.what);
            // Also drops the extra listener that the adding case leaves registered.
            h.clearAll();
            h.add(&a);
            h.add(&b);
            h.add(&c);
            a.action = cs.actionOfA;
            log.clear();
            h.fire();
            EXPECT_EQ(log, cs.firstFiring);
            // The second firing changes nothing, so its log shows just what the first one left
            // registered: b and c after a removed itself, nothing after a removed all.
            a.action = nullptr;
            log.clear();
            h.fire();
            EXPECT_EQ(log, cs.secondFiring);
        }
    }
}
