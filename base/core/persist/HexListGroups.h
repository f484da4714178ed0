#pragma once

#include <functional>
#include <string_view>

// Calls `visit` with each run of characters between blanks and tabs of a
// list written as hexadecimal groups (the compact mesh lists), in order,
// until it answers false.
void forEachHexListGroup(std::string_view text, const std::function<bool(std::string_view)>& visit);
