#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

// A page of the program's own HTML shown in a control. Its links are named
// elements: a click on <a href="#Name"> hands "Name" to the link handler;
// the page never navigates anywhere by itself.
class HtmlPage : public Widget {
public:
    HtmlPage(Widget& parent, const std::string& html);

    using LinkHandler = std::function<void(const std::string& name)>;
    void onLinkClick(LinkHandler handler);
};

} // namespace platform::ui
