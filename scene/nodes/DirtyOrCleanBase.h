#pragma once

// Marks an object whose cached drawing must be rebuilt before it is next
// drawn; new objects start dirty.
class DirtyOrCleanBase {
public:
    bool isDirty() const { return m_dirty; }
    void clearDirty() { m_dirty = false; }

protected:
    void markDirtyFlag() { m_dirty = true; }

private:
    bool m_dirty = true;
};
