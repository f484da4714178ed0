#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

// A push button. A '&' in the caption marks its Alt access key.
class Button : public Widget {
public:
    Button(Widget& parent, const std::string& caption);
    void setCaption(const std::string& caption);
    std::string caption() const;
    void onClick(std::function<void()> handler);
    // A click as the user makes it (nothing when disabled).
    void click();
    // The button pressed by Enter in its window.
    void setDefault(bool isDefault);
    // A tool button that shows a state: pressed in while checked. The program
    // sets the state; clicks only report.
    void setChecked(bool checked);
    bool checked() const;
    // A picture shown on the button, at its own size.
    void setImage(const Image& image);
    Image image() const;
};

} // namespace platform::ui
