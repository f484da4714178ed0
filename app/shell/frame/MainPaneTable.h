#pragma once

#include "platform/ui/docking/DockPane.h"
#include "platform/ui/docking/DockLayout.h"

#include <span>

// The panes of the main window, in the order the frame makes and docks
// them: caption, control id, creation style, the sides each may later be
// docked to, where it starts, whether it is shown at start and its borders.
struct MainPaneSpec {
    // Creation styles: which side of the pane carries its sizing edge.
    enum class Alignment { Left, Right, Bottom };

    const char* caption;
    int controlId;
    Alignment alignment;
    int allowedSides;
    platform::ui::DockSide dock;
    bool shownAtStart;
    bool ownBorders; // the frame's 15-pixel borders; otherwise the bar's
    // The docked height or width it starts with: the docking bar's default
    // for a pane whose content has no size of its own (a tree, a text
    // pane), 0 for one that takes its content's.
    int dockedSize;
};

struct MainPaneTable {
    static constexpr int kBottomPanelId = 59410;
    static constexpr int kBottomPanelTemplate = 219;
    static constexpr int kMainToolbarId = 59411;
    static constexpr int kOutputId = 59402;
    static constexpr int kPropertyEditorId = 59409;
    static constexpr int kNodeViewId = 59414;
    static constexpr int kTimelineEditorId = 59413;
    static constexpr int kMotionTransferEditorId = 59417;
    static constexpr int kSceneNotesId = 59418;
    // The frame's borders of the panes that take them.
    static constexpr int kPaneBorder = 15;
    static constexpr platform::ui::DockPane::Borders kPaneBorders{kPaneBorder, kPaneBorder, kPaneBorder, kPaneBorder};
    // The property editor's sizing style: no edge flags, the child sized
    // with the pane.
    static constexpr int kPropertyEditorSizing = platform::ui::DockPane::kSizeChild;

    // The docking bar's default docked height and width.
    static constexpr int kBarDefaultSize = 200;

    // As many as the table has rows.
    static std::span<const MainPaneSpec> panes();
    // The entry of the pane with that control id; std::logic_error for an id
    // the table lacks, so a pane without a row is never left undocked.
    static const MainPaneSpec& pane(int controlId);
    // The pane's sizing edges from its creation style.
    static int sizingEdges(MainPaneSpec::Alignment alignment);
};
