#pragma once

// The folder app/dialogs/display holds the modeless "Display Options" sheet:
// - `AdvRenderOptions`, the sheet: its four pages in order, "Reset" and
//   "Close" under the tabs, closed alike by "Close", the close box and
//   Escape, the reset under the renderer's lock;
// - the "Colours" page (`RenderOptionsPropertyPage`, template 593): the 57
//   colour items, the remembered entry, the alpha edit and slider kept in
//   step, each change into the renderer's materials under its lock and on to
//   the timeline, the scene tree and the property editor, "Save Colours";
//   with its colour items (`DisplayColourItems`: materials, colour values,
//   the alpha slider, the property editor's colours), its colour dialog
//   (`QXColourSwatch`: "Colour", full form, bottom-right corner at the
//   pointer) and the colour button that picks a contrasting text
//   (`QXColourButton`);
// - the "View", "Graphics" and "Tools" pages (`GridPropertyPage`, template
//   520, with its spin buttons and the threading radio pair;
//   `PrimitivesPropertyPage`, 521; `ToolsPropertyPage`, 522), each change
//   made under the renderer's lock except the threading switch;
// - how the pages show and read numbers (`DisplayOptionNumbers`) and the
//   rebuild of the scene's graphics they ask for (`DisplayGraphicsRefresh`,
//   answered by `EngineGraphicsRefresh`).

#include "app/dialogs/display/DisplayGraphicsRefresh.h"
#include "platform/ui/sheets/PropertySheet.h"

#include <memory>

class GridPropertyPage;
class NodeView;
class PrimitivesPropertyPage;
class RenderOptionsPropertyPage;
class Renderer;
class ToolsPropertyPage;

namespace MultiTrackView {
class TriggeredEventView;
}
namespace Properties {
class JOZPropertiesControlDriver;
}
namespace platform::ui {
class InputPreTranslator;
class Widget;
} // namespace platform::ui

// The modeless "Display Options" sheet: the renderer's colours, grid and
// threading, primitives and tools on four pages, with "Reset" and "Close"
// under the tabs. The main window makes it once and afterwards only shows
// and hides it. The View and Tools pages write to the renderer as the person
// types; the Graphics page and the threading model are applied, and the
// renderer's settings saved, when the sheet closes (by "Close", the close
// box or Escape alike).
class AdvRenderOptions {
public:
    static constexpr const char* kCaption = "Display Options";
    static constexpr int kCloseButtonId = 1201;
    static constexpr int kResetButtonId = 1171;
    static constexpr const char* kCloseCaption = "Close";
    static constexpr const char* kResetCaption = "Reset";
    // The layout of the buttons: the sheet grows by kSheetGrowth; each
    // button is kButtonWidth x kButtonHeight, kButtonGap below the tab
    // control, "Reset" at its left edge and "Close" at its right edge.
    static constexpr int kSheetGrowth = 34;
    static constexpr int kButtonWidth = 60;
    static constexpr int kButtonHeight = 20;
    static constexpr int kButtonGap = 7;
    // The pages' tabs, in order.
    static constexpr int kColourPage = 0;
    static constexpr int kViewPage = 1;
    static constexpr int kGraphicsPage = 2;
    static constexpr int kToolsPage = 3;

    // The graphics are rebuilt by the running engine.
    AdvRenderOptions();
    // The graphics are rebuilt through `refresh`, which must outlive the
    // sheet.
    explicit AdvRenderOptions(DisplayGraphicsRefresh& refresh);
    ~AdvRenderOptions();
    AdvRenderOptions(const AdvRenderOptions&) = delete;
    AdvRenderOptions& operator=(const AdvRenderOptions&) = delete;

    // Makes the sheet's window, hidden, as a tool window; false when it
    // exists already or there is no application.
    bool create();
    // Makes room under the tabs and places "Reset" and "Close" there; once,
    // right after create.
    void createButtons();

    // What the pages edit and the panes whose colours follow the renderer's
    // materials (not owned; any may be null), replaced at every showing.
    void setContext(Renderer* renderer, MultiTrackView::TriggeredEventView* timelineView, NodeView* nodeView,
                    Properties::JOZPropertiesControlDriver* propertyDriver);
    // Hands the context to the pages and titles the sheet.
    void preparePages();
    // Shows the sheet on the page it was left at, makes it the active
    // window, and lets the colour page read its colours again.
    void showAndActivate();

    // Applies the threading model and the Graphics page, saves the
    // renderer's settings (a failure's text in a message box), hides the
    // sheet and has the graphics rebuilt. A number box holding a text its
    // page does not take is refused first: the person is told which and
    // why, the box shows the value in use again, and the sheet stays open
    // on its page with nothing applied or saved.
    void closeSheet();
    // "Reset": the renderer's settings and colours back to their defaults,
    // the panes and the active page showing them. Nothing is saved.
    void resetToDefaults();

    platform::ui::PropertySheet& sheet() { return m_sheet; }
    // The sheet's window; null until made.
    platform::ui::Widget* window() { return m_sheet.window(); }
    RenderOptionsPropertyPage& colourPage() { return *m_colourPage; }
    GridPropertyPage& viewPage() { return *m_viewPage; }
    PrimitivesPropertyPage& graphicsPage() { return *m_graphicsPage; }
    ToolsPropertyPage& toolsPage() { return *m_toolsPage; }

    Renderer* getRenderer() const { return m_renderer; }
    MultiTrackView::TriggeredEventView* getTriggeredEventView() const { return m_timelineView; }
    NodeView* getNodeView() const { return m_nodeView; }
    Properties::JOZPropertiesControlDriver* getPropertiesDriver() const { return m_propertyDriver; }

private:
    // True when a page's number box was refused (and the person told).
    bool refusedTypedNumber();

    EngineGraphicsRefresh m_engineRefresh;
    DisplayGraphicsRefresh& m_refresh;
    platform::ui::PropertySheet m_sheet;
    // Owned by the sheet.
    RenderOptionsPropertyPage* m_colourPage = nullptr;
    GridPropertyPage* m_viewPage = nullptr;
    PrimitivesPropertyPage* m_graphicsPage = nullptr;
    ToolsPropertyPage* m_toolsPage = nullptr;
    std::unique_ptr<platform::ui::InputPreTranslator> m_keys;
    Renderer* m_renderer = nullptr;
    MultiTrackView::TriggeredEventView* m_timelineView = nullptr;
    NodeView* m_nodeView = nullptr;
    Properties::JOZPropertiesControlDriver* m_propertyDriver = nullptr;
};
