#pragma once

#include "platform/ui/Widget.h"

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
};

} // namespace platform::ui
