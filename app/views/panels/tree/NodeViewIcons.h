#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <vector>

// The scene tree's 48 icons, drawn here: four sets of twelve (visible,
// visible under the caret, hidden, hidden under the caret), one shape and
// colour per node kind, on the mask colour.
class NodeViewIcons {
public:
    static constexpr int kSize = 16;
    static constexpr int kCount = 48;
    static constexpr platform::ui::Color kMask{98, 102, 117};

    static std::vector<platform::ui::Image> make();
};
