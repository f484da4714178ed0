#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/ListenerList.h"

// Dispatcher over a listener interface L whose parameterless operation
// `Method` is called on every typed listener, before the base listeners.
template <class L, void (L::*Method)()>
class EventDispatcher : public BaseEventDispatcher {
public:
    // Every typed listener registered when its turn comes is called exactly
    // once: the list is scanned again after each call, so a listener added
    // by a callback is called in the same dispatch and one removed before
    // its turn is not called. Then the base listeners get the code.
    void dispatch(int code) override
    {
        m_listeners.forEachRescanning([](L* listener) { (listener->*Method)(); });
        BaseEventDispatcher::dispatch(code);
    }

    void removeAllListeners() override
    {
        m_listeners.clear();
        BaseEventDispatcher::removeAllListeners();
    }

    // Appends the listener unless it is registered already.
    void addListener(L* listener) { m_listeners.add(listener); }
    // Removes the listener's first occurrence.
    void removeListener(L* listener) { m_listeners.remove(listener); }

private:
    ListenerList<L> m_listeners;
};
