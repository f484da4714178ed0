#pragma once

#include "app/views/panels/ButtonPanel.h"

#include <vector>

// The main toolbar's two sets: the commands whose buttons a scene and a
// character being edited show, in order, kSeparator between groups; and the
// bottom bar's transport buttons, left to right. Each button's look and
// tooltip come from its command's row (MainCommandMap).
namespace MainToolbar {

inline constexpr int kSeparator = 0;

const std::vector<int>& sceneButtons();
const std::vector<int>& characterButtons();
// The set made from the rows; std::logic_error for an id whose row has no
// button.
std::vector<ButtonPanel::ButtonSpec> buttonSet(bool characterSet);
const std::vector<int>& transportButtons();
std::vector<ButtonPanel::ButtonSpec> transportSet();

} // namespace MainToolbar
