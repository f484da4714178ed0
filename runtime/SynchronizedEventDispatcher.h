#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/BaseEventListener.h"
#include "base/core/threads/LockRank.h"
#include "base/core/threads/RankedMutex.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// An event the engine fires on its timer, strobe and evolution threads, and
// on the user-interface thread, often holding the engine or renderer lock,
// while listeners come and go on the user-interface thread.
//
// Its lock guards only the lists and the calls in progress, and no listener
// is called under it: were it held across a call, a listener taking the
// renderer lock would invert the order against a thread that fires the
// event holding that lock. So the lock is a leaf, the event may be fired
// under any lock, dispatches on different threads run side by side, and a
// listener takes what the firing thread's own locks allow.
//
// Once removeListener, removeBaseListener or removeAllListeners returns, the
// listener is not called again and no call of it is in progress on another
// thread: a listener may be destroyed right after it left. The removal waits
// for such a call, so it is made holding no lock that the listener's calls
// take, and a call must not wait for a thread that is removing its
// listener. From inside a call a listener may add and remove listeners,
// itself included, and fire the event again: calls in progress on the
// removing thread itself are not waited for.
//
// Within one dispatch the order is EventDispatcher's: every typed listener
// registered when its turn comes is called once (one added by a call is
// called in the same dispatch), then the base listeners registered once
// the typed ones are done, each only if still registered at its turn.
template <class L, void (L::*Method)()>
class SynchronizedEventDispatcher : public BaseEventDispatcher {
public:
    SynchronizedEventDispatcher() = default;
    ~SynchronizedEventDispatcher() override = default;

    void dispatch(int code) override
    {
        InProgress self;
        self.thread = std::this_thread::get_id();
        const Registration registration(*this, self);
        std::vector<L*> called;
        std::uint64_t walkedChanges = 0;
        {
            std::lock_guard<RankedMutex> guard(m_lock);
            walkedChanges = m_changes;
            called.reserve(m_typedListeners.size());
        }
        while (L* next = takeNextTyped(self, called, walkedChanges)) {
            const CallEnd end(*this, self);
            (next->*Method)();
        }
        std::vector<BaseEventListener*> snapshot;
        {
            std::lock_guard<RankedMutex> guard(m_lock);
            snapshot = m_baseListeners;
        }
        for (BaseEventListener* listener : snapshot) {
            if (!takeBase(self, listener))
                continue;
            const CallEnd end(*this, self);
            listener->onEvent(code);
        }
    }

    void removeAllListeners() override
    {
        std::unique_lock<RankedMutex> guard(m_lock);
        m_typedListeners.clear();
        m_baseListeners.clear();
        ++m_changes;
        waitOutCalls(guard, [](const InProgress& call) { return call.typed != nullptr || call.base != nullptr; });
    }

    // Appends the listener unless it is registered already.
    void addListener(L* listener)
    {
        std::lock_guard<RankedMutex> guard(m_lock);
        if (addOnce(m_typedListeners, listener))
            ++m_changes;
    }

    // Removes the listener and waits for its calls in progress on other
    // threads.
    void removeListener(L* listener)
    {
        std::unique_lock<RankedMutex> guard(m_lock);
        if (removeFrom(m_typedListeners, listener))
            ++m_changes;
        waitOutCalls(guard, [listener](const InProgress& call) { return call.typed == listener; });
    }

    void addBaseListener(BaseEventListener* listener) override
    {
        std::lock_guard<RankedMutex> guard(m_lock);
        addOnce(m_baseListeners, listener);
    }

    void removeBaseListener(BaseEventListener* listener) override
    {
        std::unique_lock<RankedMutex> guard(m_lock);
        removeFrom(m_baseListeners, listener);
        waitOutCalls(guard, [listener](const InProgress& call) { return call.base == listener; });
    }

private:
    // A dispatch in progress: its thread and the listener it is calling.
    struct InProgress {
        std::thread::id thread;
        const L* typed = nullptr;
        const BaseEventListener* base = nullptr;
    };

    // Keeps a dispatch on the list of those in progress for its lifetime,
    // also when a listener throws.
    class Registration {
    public:
        Registration(SynchronizedEventDispatcher& event, InProgress& self) : m_event(event), m_self(self)
        {
            std::lock_guard<RankedMutex> guard(m_event.m_lock);
            m_event.m_inProgress.push_back(&m_self);
        }
        ~Registration()
        {
            std::lock_guard<RankedMutex> guard(m_event.m_lock);
            std::vector<InProgress*>& calls = m_event.m_inProgress;
            calls.erase(std::find(calls.begin(), calls.end(), &m_self));
        }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        SynchronizedEventDispatcher& m_event;
        InProgress& m_self;
    };

    // Ends the call a dispatch is making, also when the listener throws, and
    // lets removals waiting for it return.
    class CallEnd {
    public:
        CallEnd(SynchronizedEventDispatcher& event, InProgress& self) : m_event(event), m_self(self) {}
        ~CallEnd()
        {
            std::lock_guard<RankedMutex> guard(m_event.m_lock);
            m_self.typed = nullptr;
            m_self.base = nullptr;
            if (m_event.m_waitingRemovals > 0)
                m_event.m_callEnded.notify_all();
        }
        CallEnd(const CallEnd&) = delete;
        CallEnd& operator=(const CallEnd&) = delete;

    private:
        SynchronizedEventDispatcher& m_event;
        InProgress& m_self;
    };

    // The first typed listener not yet called by this dispatch, marked as
    // being called; null when none is left. While the list is unchanged
    // since the walk began, that is simply the next one in it.
    L* takeNextTyped(InProgress& self, std::vector<L*>& called, std::uint64_t walkedChanges)
    {
        std::lock_guard<RankedMutex> guard(m_lock);
        L* next = nullptr;
        if (m_changes == walkedChanges) {
            if (called.size() < m_typedListeners.size())
                next = m_typedListeners[called.size()];
        } else {
            for (L* listener : m_typedListeners) {
                if (std::find(called.begin(), called.end(), listener) == called.end()) {
                    next = listener;
                    break;
                }
            }
        }
        if (next != nullptr) {
            called.push_back(next);
            self.typed = next;
        }
        return next;
    }

    // Whether the base listener is still registered, and if so marks it as
    // being called.
    bool takeBase(InProgress& self, BaseEventListener* listener)
    {
        std::lock_guard<RankedMutex> guard(m_lock);
        if (std::find(m_baseListeners.begin(), m_baseListeners.end(), listener) == m_baseListeners.end())
            return false;
        self.base = listener;
        return true;
    }

    // Waits until no other thread is making a call that `matches`.
    template <class Match>
    void waitOutCalls(std::unique_lock<RankedMutex>& guard, Match matches)
    {
        const std::thread::id here = std::this_thread::get_id();
        const auto callElsewhere = [&] {
            return std::any_of(m_inProgress.begin(), m_inProgress.end(),
                               [&](const InProgress* call) { return call->thread != here && matches(*call); });
        };
        ++m_waitingRemovals;
        m_callEnded.wait(guard, [&] { return !callElsewhere(); });
        --m_waitingRemovals;
    }

    template <class T>
    static bool addOnce(std::vector<T*>& list, T* listener)
    {
        if (listener == nullptr || std::find(list.begin(), list.end(), listener) != list.end())
            return false;
        list.push_back(listener);
        return true;
    }

    template <class T>
    static bool removeFrom(std::vector<T*>& list, T* listener)
    {
        const auto at = std::find(list.begin(), list.end(), listener);
        if (at == list.end())
            return false;
        list.erase(at);
        return true;
    }

    RankedMutex m_lock{LockRank::kLeaf, "engine event lock"};
    std::condition_variable_any m_callEnded;
    std::vector<L*> m_typedListeners;
    std::vector<BaseEventListener*> m_baseListeners;
    // Counts changes of the typed list, so a walk over an unchanged list
    // needs no search.
    std::uint64_t m_changes = 0;
    std::vector<InProgress*> m_inProgress;
    int m_waitingRemovals = 0;
};
