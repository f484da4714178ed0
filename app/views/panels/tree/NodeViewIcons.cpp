#include "app/views/panels/tree/NodeViewIcons.h"

#include "app/views/panels/tree/TransformNodeViewCtrl.h"

#include <array>
#include <cstdlib>

using platform::ui::Color;
using platform::ui::Image;

namespace {

// The colour of each kind's place in a set; the unused places stay grey.
constexpr std::array<Color, TransformNodeViewCtrl::kIconsPerSet> kNodeIconColours = {{
    {200, 200, 200}, // other
    {255, 214, 90},  // character
    {120, 200, 255}, // joint
    {255, 140, 200}, // joint limit frame
    {160, 160, 160}, // unused
    {240, 120, 90},  // mass object
    {120, 230, 120}, // collision object
    {90, 160, 255},  // fluid object
    {220, 160, 255}, // graphical object
    {160, 160, 160}, // unused
    {160, 160, 160}, // unused
    {255, 255, 255}, // camera
}};

Color dimmedNodeIcon(Color colour)
{
    // Hidden nodes: the kind's colour faded towards the pane's background.
    const auto mix = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a + 2 * b) / 3); };
    return {mix(colour.red, 60), mix(colour.green, 60), mix(colour.blue, 60)};
}

// A disc for bodies and characters, a diamond for joints and frames, a
// square for the rest.
bool insideNodeIconShape(int kind, int x, int y)
{
    const int dx = x - 7;
    const int dy = y - 7;
    switch (kind) {
    case TransformNodeViewCtrl::kCharacterIcon:
    case TransformNodeViewCtrl::kMassObjectIcon:
    case TransformNodeViewCtrl::kFluidObjectIcon:
        return dx * dx + dy * dy <= 36;
    case TransformNodeViewCtrl::kJointIcon:
    case TransformNodeViewCtrl::kJointLimitIcon:
        return std::abs(dx) + std::abs(dy) <= 6;
    default:
        return std::abs(dx) <= 5 && std::abs(dy) <= 5;
    }
}

} // namespace

std::vector<Image> NodeViewIcons::make()
{
    std::vector<Image> icons;
    icons.reserve(kCount);
    for (int set = 0; set < TransformNodeViewCtrl::kIconSetCount; ++set) {
        const bool hidden = set >= 2;
        const bool caret = set % 2 == 1;
        for (int kind = 0; kind < TransformNodeViewCtrl::kIconsPerSet; ++kind) {
            Image icon(kSize, kSize);
            icon.fill(kMask);
            const Color colour = hidden ? dimmedNodeIcon(kNodeIconColours[kind]) : kNodeIconColours[kind];
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    if (insideNodeIconShape(kind, x, y))
                        icon.setPixel(x, y, colour);
                    else if (caret && (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1))
                        icon.setPixel(x, y, Color::white());
                }
            icons.push_back(std::move(icon));
        }
    }
    return icons;
}
