#pragma once

#include "base/core/containers/PointainerList.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

// An owning list of objects of the data model, in the order they were put
// in, with its own change dispatcher. Each object belongs to the list and is
// deleted with it. The undoable commands of PointainerWithUndo move objects
// in and out with insert and release and tell the dispatcher themselves;
// add and remove are the plain edits and fire the change event (code 1).
template <typename T>
class UndoablePointainerVector : public PointainerList<UndoablePointainerVector<T>, T> {
    using Base = PointainerList<UndoablePointainerVector<T>, T>;
    using Base::m_dispatcher;
    using Base::m_elements;

public:
    using typename Base::List;
    using Base::npos;

    // Appends the object (taken over; null is ignored), then fires code 1.
    void add(std::unique_ptr<T>&& element)
    {
        if (!element)
            return;
        m_elements.push_back(std::move(element));
        m_dispatcher.dispatch(1);
    }

    // Deletes the object when the list holds it, then fires code 1; false
    // when it is not in the list.
    bool remove(T* element)
    {
        const std::size_t index = this->indexOf(element);
        if (index == npos)
            return false;
        m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(index));
        m_dispatcher.dispatch(1);
        return true;
    }

    // Takes the object over at the index (past the end means at the end)
    // and answers where it went. Fires nothing.
    std::size_t insert(std::size_t index, std::unique_ptr<T>&& element)
    {
        index = std::min(index, m_elements.size());
        m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(index), std::move(element));
        return index;
    }

    // Hands the object back to the caller without deleting it and answers
    // its former index; npos (and nothing released) when it is not in the
    // list. Fires nothing.
    std::size_t release(T* element, std::unique_ptr<T>& out) { return this->takeOut(element, out); }

    // Orders the objects by less; objects that neither precedes keep their
    // order. Fires nothing.
    template <typename Less>
    void sort(Less less)
    {
        std::stable_sort(m_elements.begin(), m_elements.end(),
                         [&less](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return less(*a, *b); });
    }

    // Deletes every object that equals the one before it, so that of each
    // run of equal neighbours the first stays; answers how many went. Fires
    // nothing.
    template <typename Equal>
    std::size_t removeAdjacentDuplicates(Equal equal)
    {
        auto kept = std::unique(m_elements.begin(), m_elements.end(),
                                [&equal](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
                                    return equal(*a, *b);
                                });
        const std::size_t removed = static_cast<std::size_t>(m_elements.end() - kept);
        m_elements.erase(kept, m_elements.end());
        return removed;
    }

    using Base::begin;
    using Base::end;
    typename List::iterator begin() { return m_elements.begin(); }
    typename List::iterator end() { return m_elements.end(); }
};
