#pragma once

#include "platform/ui/Widget.h"

namespace platform::ui {

class ProgressBar : public Widget {
public:
    ProgressBar(Widget& parent, int minimum, int maximum);
    void setRange(int minimum, int maximum);
    void setPosition(int position);
    int position() const;
};

} // namespace platform::ui
