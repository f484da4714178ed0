#pragma once

#include <vector>

// The rig editor's two tabs: which controls each shows and where the focus
// goes when it is chosen.
class RigEditorTabs {
public:
    enum class Tab { Connections = 0, Strengths = 1 };
    static constexpr int kTabCount = 2;
    static constexpr const char* kConnectionsCaption = "Connections";
    static constexpr const char* kStrengthsCaption = "Strengths";

    // The tab control's fonts, in points.
    static constexpr const char* kFontFace = "Tahoma";
    static constexpr const char* kBoldFontFace = "Tahoma Bold";
    static constexpr double kFontPoints = 8.5;

    // Every control the tabs show or hide, in template order.
    static std::vector<int> tabbedControls();
    // The tabbed controls shown on `tab`; the auto-create box only while a
    // simulation/reference pair is edited with both its characters.
    static std::vector<int> shownControls(Tab tab, bool pairMode);
    static int focusControl(Tab tab);
    static const char* caption(Tab tab);
};
