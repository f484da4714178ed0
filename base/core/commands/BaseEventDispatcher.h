#pragma once

#include "base/core/commands/BaseEventListener.h"
#include "base/core/commands/ListenerList.h"

// Root of every dispatcher. Code that only knows this class can fire any
// dispatcher with an integer code; the typed dispatchers call their own
// listeners first and then the base listeners kept here. Listeners are not
// owned. No lock: a plain dispatcher is fired, and its lists changed, on
// one thread at a time; an event fired on one thread while listeners come
// and go on another is a synchronized dispatcher (runtime/), which keeps
// its lists under a lock of its own and overrides every call here.
class BaseEventDispatcher {
public:
    BaseEventDispatcher() = default;
    BaseEventDispatcher(const BaseEventDispatcher&) = delete;
    BaseEventDispatcher& operator=(const BaseEventDispatcher&) = delete;
    virtual ~BaseEventDispatcher();

    // Tells every base listener the code, in registration order. A listener
    // unregistered by an earlier callback of the same dispatch is skipped.
    virtual void dispatch(int code);
    // dispatch with code 0.
    virtual void notify();
    // Empties the listener lists (the typed dispatchers empty theirs too).
    virtual void removeAllListeners();

    // Appends the listener unless it is registered already.
    virtual void addBaseListener(BaseEventListener* listener);
    // Removes the listener's first occurrence.
    virtual void removeBaseListener(BaseEventListener* listener);

private:
    ListenerList<BaseEventListener> m_baseListeners;
};
