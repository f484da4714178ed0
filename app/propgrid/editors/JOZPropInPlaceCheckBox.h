#pragma once

#include "platform/ui/ChildWindow.h"
#include "platform/ui/Image.h"

class JOZPropertyItem;

// The check box laid over a "checkbox" row: it draws the value as the grid
// does and flips it between "True" and "False" on a click or Enter, telling
// the grid of every flip. Any key gives the focus back to the grid.
class JOZPropInPlaceCheckBox : public platform::ui::ChildWindow {
public:
    JOZPropInPlaceCheckBox(platform::ui::Widget& parent, unsigned controlId);

    unsigned controlId() const { return m_controlId; }
    void setItem(JOZPropertyItem* item) { m_item = item; }
    JOZPropertyItem* getItem() const { return m_item; }
    void toggle();

private:
    const platform::ui::Image* paintFace();
    bool onKey(unsigned virtualKey);

    unsigned m_controlId;
    JOZPropertyItem* m_item = nullptr;
    platform::ui::Image m_face;
};
