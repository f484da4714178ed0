#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// An ordered list of observers that the owner does not own. Each observer is
// held at most once. The walks below stay safe when a callback registers or
// unregisters observers (itself or others) while the walk is in progress.
//
// Events fire far more often than their lists change (a tick listener per
// body part, every physics tick), so a walk neither copies the list nor
// searches it while nothing changes: the walk shares the list, a change made
// during a walk copies it first (the walk keeps reading the list as it was),
// and a change count tells the walk when to fall back to the careful path.
template <class T>
class ListenerList {
public:
    // Appends the observer unless it is already present; null is ignored.
    void add(T* listener)
    {
        if (listener == nullptr || contains(listener))
            return;
        editable().push_back(listener);
        ++m_changes;
    }

    // Removes the first occurrence; nothing happens when it is absent.
    void remove(T* listener)
    {
        if (!contains(listener))
            return;
        std::vector<T*>& list = editable();
        list.erase(std::find(list.begin(), list.end(), listener));
        ++m_changes;
    }

    void clear()
    {
        if (empty())
            return;
        // A walk in progress keeps the list it shares; otherwise the storage
        // is kept for the next registrations.
        if (m_listeners.use_count() > 1)
            m_listeners.reset();
        else
            m_listeners->clear();
        ++m_changes;
    }

    bool contains(const T* listener) const
    {
        const std::vector<T*>& list = items();
        return std::find(list.begin(), list.end(), listener) != list.end();
    }

    bool empty() const { return items().empty(); }
    std::size_t size() const { return items().size(); }
    const std::vector<T*>& items() const { return m_listeners ? *m_listeners : emptyList(); }

    // Calls `call` for every observer registered when the walk starts, in
    // list order, skipping any that has been unregistered by the time its
    // turn comes. Observers added during the walk wait for the next one.
    template <class F>
    void forEachSnapshot(F&& call) const
    {
        const std::shared_ptr<std::vector<T*>> snapshot = m_listeners;
        if (!snapshot)
            return;
        const std::uint64_t changes = m_changes;
        for (T* listener : *snapshot) {
            if (m_changes == changes || contains(listener))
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
        const std::shared_ptr<std::vector<T*>> walked = m_listeners;
        if (!walked)
            return;
        const std::uint64_t changes = m_changes;
        std::size_t done = 0;
        // While nothing changes, the rescan's next observer is simply the
        // next one in the list.
        while (done < walked->size() && m_changes == changes)
            call((*walked)[done++]);
        if (m_changes == changes)
            return;
        // Those called so far are the first `done` of the list as it was.
        std::vector<T*> called(walked->begin(), walked->begin() + std::ptrdiff_t(done));
        for (;;) {
            T* next = nullptr;
            for (T* listener : items()) {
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
    static const std::vector<T*>& emptyList()
    {
        static const std::vector<T*> kNone;
        return kNone;
    }

    // The list to change: copied first while a walk shares it.
    std::vector<T*>& editable()
    {
        if (!m_listeners)
            m_listeners = std::make_shared<std::vector<T*>>();
        else if (m_listeners.use_count() > 1)
            m_listeners = std::make_shared<std::vector<T*>>(*m_listeners);
        return *m_listeners;
    }

    std::shared_ptr<std::vector<T*>> m_listeners;
    std::uint64_t m_changes = 0;
};
