#pragma once

// Observer of a container of T elements, registered with the container's
// ContainerEventDispatcher. Every operation does nothing unless overridden.
template <class T>
class ContainerObserver {
public:
    virtual ~ContainerObserver() = default;

    // The container changed; the code says how.
    virtual void containerChanged(int /*code*/) {}
    virtual void containerRefreshed() {}
    virtual void elementAdded(T* /*element*/, bool /*flag*/) {}
    virtual void elementRemoved(T* /*element*/) {}
};
