/*
 * Keeps one constant row per dockable pane and answers lookups on it. MainPanes finds a pane's row
 * by control id, then applies its sizing edge, borders, sides and size. The rows have static
 * storage, so the references and spans handed out stay valid.
 */
#include "app/shell/frame/MainPaneTable.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {

using platform::ui::DockSide;
using platform::ui::DockSides;
using MainPaneAlign = MainPaneSpec::Alignment;

constexpr int kContentSize = 0;
constexpr int kBarDefault = MainPaneTable::kBarDefaultSize;

// The row count is deduced, but the fields are positional and must follow the order in
// MainPaneSpec. The bottom bar has no row, as the layout takes it through setBottomBar().
constexpr auto kMainPaneSpecs = std::to_array<MainPaneSpec>({
    {"Main Toolbar", MainPaneTable::kMainToolbarId, MainPaneAlign::Right, DockSides::kAny, DockSide::Top, true, false,
     kContentSize},
    {"Output", MainPaneTable::kOutputId, MainPaneAlign::Left, DockSides::kAny, DockSide::Bottom, false, false,
     kBarDefault},
    {"Property Editor", MainPaneTable::kPropertyEditorId, MainPaneAlign::Left, DockSides::kLeft | DockSides::kRight,
     DockSide::Right, true, true, kContentSize},
    {"Node View", MainPaneTable::kNodeViewId, MainPaneAlign::Bottom, DockSides::kLeft | DockSides::kRight,
     DockSide::Bottom, false, false, kBarDefault},
    {"Timeline Editor", MainPaneTable::kTimelineEditorId, MainPaneAlign::Bottom, DockSides::kTop | DockSides::kBottom,
     DockSide::Bottom, true, false, kContentSize},
    {"Motion Transfer Editor", MainPaneTable::kMotionTransferEditorId, MainPaneAlign::Left,
     DockSides::kLeft | DockSides::kRight, DockSide::Floating, false, true, kContentSize},
    {"Scene Notes", MainPaneTable::kSceneNotesId, MainPaneAlign::Left, DockSides::kAny, DockSide::Floating, false, true,
     kContentSize},
});

} // namespace

std::span<const MainPaneSpec> MainPaneTable::panes()
{
    return kMainPaneSpecs;
}

const MainPaneSpec& MainPaneTable::pane(int controlId)
{
    // The first match wins, so a repeated id would hide the later row.
    for (const MainPaneSpec& spec : kMainPaneSpecs)
        if (spec.controlId == controlId)
            return spec;
    throw std::logic_error("the pane " + std::to_string(controlId) + " has no row in MainPaneTable");
}

int MainPaneTable::sizingEdges(MainPaneSpec::Alignment alignment)
{
    using platform::ui::DockPane;
    // The sizing edge lies opposite the alignment: a Left pane is dragged by its right edge.
    switch (alignment) {
    case MainPaneSpec::Alignment::Left:
        return DockPane::kEdgeRight;
    case MainPaneSpec::Alignment::Right:
        return DockPane::kEdgeLeft;
    case MainPaneSpec::Alignment::Bottom:
        return DockPane::kEdgeTop;
    }
    // Reached only by a value outside the three enumerators.
    return 0;
}
