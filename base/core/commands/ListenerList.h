#pragma once

#include <algorithm>
#include <vector>

// An ordered list of observers that the owner does not own. Each observer is
// held at most once. The walks below stay safe when a callback registers or
// unregisters observers (itself or others) while the walk is in progress.
template <class T>
class ListenerList {
public:
    // Appends the observer unless it is already present; null is ignored.
    void add(T* listener)
    {
        if (listener != nullptr && !contains(listener))
            m_listeners.push_back(listener);
    }

    // Removes the first occurrence; nothing happens when it is absent.
    void remove(T* listener)
    {
        auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (found != m_listeners.end())
            m_listeners.erase(found);
    }

    void clear() { m_listeners.clear(); }

    bool contains(const T* listener) const
    {
        return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
    }

    bool empty() const { return m_listeners.empty(); }
    std::size_t size() const { return m_listeners.size(); }
    const std::vector<T*>& items() const { return m_listeners; }

    // Calls `call` for every observer registered when the walk starts, in
    // list order, skipping any that has been unregistered by the time its
    // turn comes. Observers added during the walk wait for the next one.
    template <class F>
    void forEachSnapshot(F&& call) const
    {
        const std::vector<T*> snapshot = m_listeners;
        for (T* listener : snapshot) {
            if (contains(listener))
                call(listener);
        }
    }

    // Calls `call` once for every observer that is registered when its turn
    // comes: after each call the list is scanned again from the start for the
    // first observer not yet called, so observers added by a callback are
    // called in the same walk and removed ones are not called at all.
    template <class F>
    void forEachRescanning(F&& call) const
    {
        std::vector<T*> called;
        for (;;) {
            T* next = nullptr;
            for (T* listener : m_listeners) {
                if (std::find(called.begin(), called.end(), listener) == called.end()) {
                    next = listener;
                    break;
                }
            }
            if (next == nullptr)
                return;
            called.push_back(next);
            call(next);
        }
    }

private:
    std::vector<T*> m_listeners;
};
