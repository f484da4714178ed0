#pragma once

#include "base/core/threads/CriticalSection.h"
#include "base/core/commands/EventDispatcher.h"

// An event the engine fires on its timer, strobe and evolution threads while
// listeners come and go on the user-interface thread. Firing, adding and
// removing a listener, typed or base, take one lock, so the lists are never
// walked while they change, and once removeListener or removeBaseListener
// returns the listener is not called again: a listener may be destroyed
// right after it left. Listeners may add and remove
// listeners from inside a call (the lock is recursive), and must not wait
// for a thread that is itself adding or removing a listener of this event.
template <class L, void (L::*Method)()>
class SynchronizedEventDispatcher : public EventDispatcher<L, Method> {
public:
    void dispatch(int code) override
    {
        CriticalSection::Scope scope(m_lock);
        EventDispatcher<L, Method>::dispatch(code);
    }

    void removeAllListeners() override
    {
        CriticalSection::Scope scope(m_lock);
        EventDispatcher<L, Method>::removeAllListeners();
    }

    void addListener(L* listener)
    {
        CriticalSection::Scope scope(m_lock);
        EventDispatcher<L, Method>::addListener(listener);
    }

    void removeListener(L* listener)
    {
        CriticalSection::Scope scope(m_lock);
        EventDispatcher<L, Method>::removeListener(listener);
    }

    void addBaseListener(BaseEventListener* listener) override
    {
        CriticalSection::Scope scope(m_lock);
        EventDispatcher<L, Method>::addBaseListener(listener);
    }

    void removeBaseListener(BaseEventListener* listener) override
    {
        CriticalSection::Scope scope(m_lock);
        EventDispatcher<L, Method>::removeBaseListener(listener);
    }

private:
    CriticalSection m_lock{LockRank::kEngineEvent, "engine event lock"};
};
