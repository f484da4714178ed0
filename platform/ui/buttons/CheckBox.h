#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

class CheckBox : public Widget {
public:
    CheckBox(Widget& parent, const std::string& caption);
    std::string caption() const;
    // Set by the program: the click handler does not run.
    void setChecked(bool checked);
    bool checked() const;
    // The user's clicks, with the new state.
    void onClick(std::function<void(bool checked)> handler);
    void click();
};

} // namespace platform::ui
