#include "app/propgrid/editors/JOZListBox.h"

#include <algorithm>

JOZListBox::JOZListBox(platform::ui::Widget& parent) : PopupListBox(parent)
{
    setColors(kFirstText, kFirstBackground);
    onPress([this](int x, int y) { onLButtonDown(x, y); });
    onWheel([this](int delta) { onMouseWheel(delta); });
}

void JOZListBox::onLButtonDown(int x, int y)
{
    setSelected(indexAt(x, y));
    if (platform::ui::Widget* to = owner())
        to->setFocus();
}

void JOZListBox::onMouseWheel(int delta)
{
    // Whole notches only, toward zero.
    const int steps = delta / kWheelNotch;
    const int current = selected();
    int next = current - steps;
    if (delta > 0)
        next = next < 1 ? 0 : next;
    else
        next = std::min(next, count() - 1);
    setSelected(next);
}
