/*
 * Measures list rows with the width function the caller passes in and derives the list's extent
 * and tab stop from the widest parts.
 */
#include "app/views/panels/rig/RigListSizing.h"

#include <algorithm>

int RigListSizing::oneColumnExtent(const std::vector<std::string>& rows, const TextWidth& widthOf)
{
    int widest = 0;
    for (const std::string& row : rows)
        widest = std::max(widest, widthOf(row));
    return widest;
}

RigListSizing::TwoColumns RigListSizing::twoColumns(const std::vector<std::string>& rows, const TextWidth& widthOf)
{
    int widestFirst = 0;
    int widestRest = 0;
    for (const std::string& row : rows) {
        const auto tab = row.find('\t');
        // Without a tab, substr(0, npos) is the whole row, which then counts for the first column
        // only.
        widestFirst = std::max(widestFirst, widthOf(row.substr(0, tab)));
        if (tab != std::string::npos)
            widestRest = std::max(widestRest, widthOf(row.substr(tab + 1)));
    }
    TwoColumns sizing;
    // Widest parts of 55 and 40 give an extent of 55 + 40 + 5 = 100 and a tab stop of 49, as the
    // cast cuts 49.5.
    sizing.extent = widestFirst + widestRest + kColumnGap;
    sizing.tabStop = static_cast<int>(kTabStopShare * widestFirst);
    return sizing;
}
