#pragma once

// A modified flag, clear at construction; the owner's changes set it.
class DirtyOrCleanBase {
public:
    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty = true) { m_dirty = dirty; }
    void markClean() { m_dirty = false; }

private:
    bool m_dirty = false;
};
