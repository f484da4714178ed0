#pragma once

#include <functional>
#include <string>
#include <vector>

// The horizontal extents of the rig editor's lists, in the list's font.
class RigListSizing {
public:
    using TextWidth = std::function<int(const std::string& text)>;

    // Room between the two columns of a two-column list.
    static constexpr int kColumnGap = 5;
    // Where the tab stop sits, as a share of the widest first column.
    static constexpr double kTabStopShare = 0.9;

    struct TwoColumns {
        int extent = 0;
        int tabStop = 0;
    };

    // The widest row.
    static int oneColumnExtent(const std::vector<std::string>& rows, const TextWidth& widthOf);
    // Each row split at its first tab: the widest first parts and rests side
    // by side, and a tab stop a little inside the first column's width.
    static TwoColumns twoColumns(const std::vector<std::string>& rows, const TextWidth& widthOf);
};
