#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/ContainerObserver.h"
#include "base/core/commands/ListenerList.h"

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

    // An element joined the container: each observer is told of it, then
    // the base listeners get code 1.
    void notifyElementAdded(T* element, bool flag)
    {
        m_observers.forEachSnapshot([&](ContainerObserver<T>* observer) { observer->elementAdded(element, flag); });
        BaseEventDispatcher::dispatch(1);
    }

    // An element left the container: each observer is told of it, then the
    // base listeners get code 1.
    void notifyElementRemoved(T* element)
    {
        m_observers.forEachSnapshot([&](ContainerObserver<T>* observer) { observer->elementRemoved(element); });
        BaseEventDispatcher::dispatch(1);
    }

    // Several elements left at once: the observers are told of each, the
    // base listeners once.
    template <class List>
    void notifyElementsRemoved(const List& elements)
    {
        for (auto&& element : elements) {
            T* removed = &*element;
            m_observers.forEachSnapshot([&](ContainerObserver<T>* observer) { observer->elementRemoved(removed); });
        }
        BaseEventDispatcher::dispatch(1);
    }

    void addListener(ContainerObserver<T>* observer) { m_observers.add(observer); }
    void removeListener(ContainerObserver<T>* observer) { m_observers.remove(observer); }

private:
    ListenerList<ContainerObserver<T>> m_observers;
};
