#pragma once

#include <string>
#include <vector>

namespace platform::ui {

// The windows of platform/ui still open at the top level (shown or hidden),
// each named by its title and its toolkit class, for the end of a test case.
// Test support only.
std::vector<std::string> openWindowNames();
// Destroys those windows; their platform/ui objects are left as they are.
void closeOpenWindows();

} // namespace platform::ui
