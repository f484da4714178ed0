#pragma once

#include "app/shell/frame/MainToolbar.h"
#include "app/views/panels/ButtonPanel.h"

#include <vector>

// What a set of the main toolbar takes on the screen, counted from
// MainToolbar's sets with ButtonPanel's steps: the one place the toolbar's
// tests read a set's counts and lengths from, so that a button added to a
// set changes none of their numbers.
struct ToolbarSetLengths {
    int buttons = 0;
    int separators = 0;

    static ToolbarSetLengths of(const std::vector<int>& ids)
    {
        ToolbarSetLengths lengths;
        for (const int id : ids)
            ++(id == MainToolbar::kSeparator ? lengths.separators : lengths.buttons);
        return lengths;
    }
    static ToolbarSetLengths scene() { return of(MainToolbar::sceneButtons()); }
    static ToolbarSetLengths character() { return of(MainToolbar::characterButtons()); }

    int entries() const { return buttons + separators; }
    // The docked bar's length along its one line, lying or upright: a
    // button's size for every entry, and the bar's extra.
    int barLength() const { return ButtonPanel::kButtonSize * entries() + ButtonPanel::kBarLengthExtra; }
    // The one row a floating bar is: a button step for each button and a
    // separator step for each separator (an empty bar keeps its extra).
    int rowLength() const
    {
        return entries() == 0 ? ButtonPanel::kBarLengthExtra
                              : ButtonPanel::kButtonStep * buttons + ButtonPanel::kHorizontalSeparatorStep * separators;
    }
    // Where the row's last button starts.
    int lastButtonLeft() const { return rowLength() - ButtonPanel::kButtonStep; }
    // The set's entries as the bar plans them.
    static std::vector<ButtonPanel::EntryKind> entryKinds(const std::vector<int>& ids)
    {
        std::vector<ButtonPanel::EntryKind> kinds;
        for (const int id : ids)
            kinds.push_back(id == MainToolbar::kSeparator ? ButtonPanel::EntryKind::Separator
                                                          : ButtonPanel::EntryKind::Button);
        return kinds;
    }
};
