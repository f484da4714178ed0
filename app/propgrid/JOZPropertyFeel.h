#pragma once

#include "platform/ui/Rect.h"

#include <memory>

namespace platform::ui {
class Widget;
} // namespace platform::ui

class JOZPropertiesCtrl;
class JOZPropertyItem;

// The editing behaviour of an editor keyword: it owns at most one in-place
// editor window, made on first use and laid over the value cell of every
// row it edits afterwards.
class JOZPropertyFeel {
public:
    explicit JOZPropertyFeel(JOZPropertiesCtrl* grid) : m_grid(grid) {}
    JOZPropertyFeel(const JOZPropertyFeel&) = delete;
    JOZPropertyFeel& operator=(const JOZPropertyFeel&) = delete;
    virtual ~JOZPropertyFeel();

    // Given by the grid when it registers the feel; the editor window's
    // child identifier.
    unsigned setID(unsigned identifier)
    {
        m_controlId = identifier;
        return m_controlId;
    }
    unsigned getID() const { return m_controlId; }
    JOZPropertiesCtrl* getGrid() const { return m_grid; }

    // Shows the editor window, when there is one, and returns it. Derived
    // feels make and place their window first, then call this.
    virtual platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item);

protected:
    platform::ui::Widget* inPlaceWindow() const { return m_inPlaceWindow.get(); }
    void setInPlaceWindow(std::unique_ptr<platform::ui::Widget> window);
    // The grid's window, the parent of the editor; null while it has none.
    platform::ui::Widget* gridWindow() const;
    // Sends "WM_JOZINPLACE_SHOW" with the window to the grid.
    void announceInPlaceWindow(platform::ui::Widget* window) const;
    // Lays the window over its place and repaints it.
    static void placeInPlaceWindow(platform::ui::Widget& window, const platform::ui::Rect& bounds);

private:
    std::unique_ptr<platform::ui::Widget> m_inPlaceWindow;
    unsigned m_controlId = 0;
    JOZPropertiesCtrl* m_grid;
};
