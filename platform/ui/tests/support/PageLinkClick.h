#pragma once

#include <string>

namespace platform::ui {

class Widget;

// A left click where an HTML page (HtmlPage) shows the link to `href`;
// false when the page shows no such link.
bool clickPageLink(Widget& page, const std::string& href);

} // namespace platform::ui
