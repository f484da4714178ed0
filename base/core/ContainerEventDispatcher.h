#pragma once

#include "base/core/BaseEventDispatcher.h"
#include "base/core/ContainerObserver.h"
#include "base/core/ListenerList.h"

// Dispatcher of a container C of T elements: its observers are told the
// code of each change, then the base listeners.
template <class C, class T>
class ContainerEventDispatcher : public BaseEventDispatcher {
public:
    // Observers in order, then the base listeners. An observer unregistered
    // by an earlier callback is skipped; one added during the dispatch is
    // first told by the next one.
    void dispatch(int code) override
    {
        m_observers.forEachSnapshot([code](ContainerObserver<T>* observer) { observer->containerChanged(code); });
        BaseEventDispatcher::dispatch(code);
    }

    void removeAllListeners() override
    {
        m_observers.clear();
        BaseEventDispatcher::removeAllListeners();
    }

    void addListener(ContainerObserver<T>* observer) { m_observers.add(observer); }
    void removeListener(ContainerObserver<T>* observer) { m_observers.remove(observer); }

private:
    ListenerList<ContainerObserver<T>> m_observers;
};
