#pragma once

// The places of the viewport input's tools in its tool list.
namespace ToolNumbers {

constexpr int camera = 0;
constexpr int selection = 1;
constexpr int translate = 2;
constexpr int rotate = 3;
constexpr int resize = 4;
constexpr int joint = 5;
constexpr int pose = 6;
constexpr int forceApplication = 7;
constexpr int snapTranslate = 8;
constexpr int reshape = 9;
constexpr int count = 10;
// No tool: the current number before any tool was made current.
constexpr int none = 10;

} // namespace ToolNumbers
