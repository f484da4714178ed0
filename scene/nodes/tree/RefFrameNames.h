#pragma once

#include <string>

// Names of the reference frames as files and scripts write them.

// Upper-cased, "CHARACTER" gives 1, "PARENT" 2, "WORLD" 0; anything else is
// the parent frame (2).
int refFrameFromString(const std::string& text);
// 0 "World", 1 "Character", 2 and 3 "Parent"; other values give "".
std::string refFrameToString(int frame);
