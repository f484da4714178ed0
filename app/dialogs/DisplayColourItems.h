#pragma once

#include <array>
#include <cstddef>

// The colour items of the display options, in the order the Colours page
// lists them: the text shown and the name of the renderer material whose
// colour the item edits.
struct DisplayColourItem {
    const char* shown;
    const char* material;
};

class DisplayColourItems {
public:
    static constexpr std::size_t kCount = 57;
    static const std::array<DisplayColourItem, kCount>& all();
};
