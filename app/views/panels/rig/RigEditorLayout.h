#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"

#include <map>

// Where the rig editor's controls go for a client size, one tab at a time.
// Heights and label widths come from the editor's template (in pixels); the
// two lists of each tab share what height is left.
class RigEditorLayout {
public:
    // Room around and between the controls, in pixels.
    static constexpr int kMargin = 4;
    static constexpr int kLabelGap = 8;
    static constexpr int kRowGap = 12;
    // The strength edits are drawn a little taller than the template's.
    static constexpr int kStrengthEditGrowth = 2;
    // Fixed gaps of each tab that the lists do not get.
    static constexpr int kConnectionsFixedGaps = 32;
    static constexpr int kStrengthsFixedGaps = 92;
    // The lists of the strengths tab never get fewer than this many edit
    // heights.
    static constexpr int kMinimumListEditRows = 3;
    // A height no pane reaches, for the layout with room to spare.
    static constexpr int kRoomToSpare = 100000;

    using Placements = std::map<int, platform::ui::PixelBounds>;

    struct ListRows {
        int count = 0;
        int itemHeight = 0;
    };

    struct Input {
        int width = 0;
        int height = 0;
        // The editor's template controls in pixels, by id.
        Placements templateBounds;
        // Both characters of a simulation/reference pair are edited.
        bool pairMode = false;
        ListRows groups;
        ListRows nodes;
    };

    static Placements connections(const Input& input);
    static Placements strengths(const Input& input);
    // The height the strengths tab needs at the input's width for its lists
    // at their least and the tab's own room below the last button: below
    // it that button is cut off. The input's height and lists are not used.
    static int strengthsHeight(const Input& input);

    // The lists' heights on the strengths tab for the height left to them.
    struct ListHeights {
        int groups = 0;
        int nodes = 0;
    };
    static ListHeights shareListHeight(int available, int minimum, ListRows groups, ListRows nodes);

    // The template's controls converted to pixels.
    static Placements templatePixels(const platform::ui::DialogTemplate& dialogTemplate);
};
