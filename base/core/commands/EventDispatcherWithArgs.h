#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/ListenerList.h"

// Dispatcher whose typed listeners are told the source of the event through
// their operation `Method` (A*). A firing without a source passes the
// default source that the owner set.
template <class A, class L, void (L::*Method)(A*)>
class EventDispatcherWithArgs : public BaseEventDispatcher {
public:
    // Calls `Method` (source, or the default source when it is null) on the
    // typed listeners in order, then the base listeners with the code. A
    // listener unregistered by an earlier callback is skipped; one added
    // during the firing is first called by the next firing.
    void fire(A* source, int code)
    {
        A* argument = source != nullptr ? source : m_defaultSource;
        m_listeners.forEachSnapshot([argument](L* listener) { (listener->*Method)(argument); });
        BaseEventDispatcher::dispatch(code);
    }

    void dispatch(int code) override { fire(nullptr, code); }
    void notify() override { fire(nullptr, 0); }

    void removeAllListeners() override
    {
        m_listeners.clear();
        BaseEventDispatcher::removeAllListeners();
    }

    void addListener(L* listener) { m_listeners.add(listener); }
    void removeListener(L* listener) { m_listeners.remove(listener); }

    void setDefaultSource(A* source) { m_defaultSource = source; }
    A* getDefaultSource() const { return m_defaultSource; }

private:
    ListenerList<L> m_listeners;
    A* m_defaultSource = nullptr;
};
