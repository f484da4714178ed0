#pragma once

#include "platform/ui/Widget.h"

#include <functional>

namespace platform::ui {

// An area that scrolls its contents. Controls created with the scroll box as
// their parent lie on its contents, whose size the program sets.
class ScrollBox : public Widget {
public:
    explicit ScrollBox(Widget& parent);
    void setContentSize(int width, int height);
    int contentWidth() const;
    int contentHeight() const;
    // Scrolls fully right (and keeps the vertical position).
    void scrollToEnd();
    int scrollX() const;
    int scrollY() const;
    // Scrolls the contents' point (x, y) to the top left, as far as the
    // contents reach.
    void scrollTo(int x, int y);
    // Runs after the contents scrolled or the part in sight changed size,
    // for contents that draw only what is in sight.
    void onViewChange(std::function<void()> handler);
};

} // namespace platform::ui
