#pragma once

// Adds a modified flag to a base class.
template <typename Base>
class DirtyOrClean : public Base {
public:
    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty = true) { m_dirty = dirty; }
    void markClean() { m_dirty = false; }

private:
    bool m_dirty = false;
};
