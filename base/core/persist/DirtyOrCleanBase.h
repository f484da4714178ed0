#pragma once

#include <atomic>

// A modified flag, clear at construction; the owner's changes set it. The
// flag is atomic: a pane marks itself dirty from whichever thread reports a
// change (the simulation's timer, the strobe) and cleans itself on the GUI
// thread's update tick.
class DirtyOrCleanBase {
public:
    DirtyOrCleanBase() = default;
    DirtyOrCleanBase(const DirtyOrCleanBase& other) : m_dirty(other.isDirty()) {}
    DirtyOrCleanBase& operator=(const DirtyOrCleanBase& other)
    {
        setDirty(other.isDirty());
        return *this;
    }

    bool isDirty() const { return m_dirty.load(std::memory_order_relaxed); }
    void setDirty(bool dirty = true) { m_dirty.store(dirty, std::memory_order_relaxed); }
    void markClean() { setDirty(false); }

private:
    std::atomic<bool> m_dirty{false};
};
