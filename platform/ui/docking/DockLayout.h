#pragma once

// The folder platform/ui/docking holds a main window's arrangement:
// - the docking layout of its client area (`DockLayout`): a bar along the
//   bottom edge, of a fixed height or as high as its width needs; panes
//   docked on the four sides in their order or floating; tool bars that keep
//   their length and share rows and columns; a pane dropped near an edge
//   docked there, on the sides it may take; panes shown or hidden with the
//   layout recomputed at once or when idle; the lock of every pane; the
//   user's resizing, floating and docking kept in each pane's state; the
//   panes' state and order saved to and restored from a profile section,
//   which may name only panes the layout holds;
// - menu bars held as data with command ids and "label" TAB "shortcut" texts
//   and put into a window (`MenuData`, `MenuText`, `installMenuBar`);
// - the window's placement with its show state, and the removal and return
//   of caption, border and menu bar for full screen (`WindowPlacement`,
//   `setWindowDecorations`).

#include "platform/ui/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class ApplicationProfile;
class DockPane;
class Form;
class Widget;

// Where a pane sits in its main window.
enum class DockSide { Top, Bottom, Left, Right, Floating };

// The sides a pane may be docked to, as bits.
struct DockSides {
    static constexpr int kNone = 0;
    static constexpr int kTop = 0x1;
    static constexpr int kBottom = 0x2;
    static constexpr int kLeft = 0x4;
    static constexpr int kRight = 0x8;
    static constexpr int kAny = kTop | kBottom | kLeft | kRight;
};

// Arranges a main window's client area: a fixed bar along the bottom edge,
// then the docked panes in the order they were added (top and bottom ones
// across the whole width that is left, left and right ones down the height
// that is left), and the central widget in what remains. Tool bars keep
// their own length and share a row (or column) with the tool bars before
// them while they fit. Floating panes are windows of their own. A pane the
// user drags and drops near an edge of the client area docks to that side
// when it may. Holds the panes without owning them; each must outlive the
// layout or be removed first. GUI thread only.
class DockLayout {
public:
    // Takes over the window's resize handler to lay the area out again.
    explicit DockLayout(Form& frame);
    ~DockLayout();
    DockLayout(const DockLayout&) = delete;
    DockLayout& operator=(const DockLayout&) = delete;

    // The widget that takes the space the panes leave (null for none).
    void setCentral(Widget* central);
    // A bar of fixed height along the bottom edge, below every pane (a
    // dialog bar); null removes it.
    void setBottomBar(Widget* bar, int height);
    // The same bar, as high as it asks for the width it is given (a bar
    // that takes more rows in a narrow window).
    void setBottomBar(Widget* bar, std::function<int(int width)> heightForWidth);

    struct BarSize {
        int width = 0;
        int height = 0;
    };
    struct PaneOptions {
        DockSide side = DockSide::Top;
        int allowedSides = DockSides::kAny;
        bool shown = true;
        // The height (top, bottom) or width (left, right) the pane takes
        // docked; 0 keeps the pane's own.
        int size = 0;
        // A tool bar's outer size docked at the top or bottom (a row) and
        // at the left or right (a column); `size` does not apply to it.
        bool toolBar = false;
        BarSize rowSize{};
        BarSize columnSize{};
    };
    // How far from an edge of the client area (either way) a dropped pane
    // docks to that side.
    static constexpr int kDockDropBand = 32;
    // Adds the pane at the end of the docking order and places it.
    void addPane(DockPane& pane, const PaneOptions& options);
    void removePane(DockPane& pane);

    // Docks the pane to a side (or floats it). False, with nothing changed,
    // when the pane is locked, not added, or may not go to that side. A tool
    // bar docked to another side goes after the bars already there.
    bool dock(DockPane& pane, DockSide side);
    DockSide side(const DockPane& pane) const;
    int allowedSides(const DockPane& pane) const;
    void setPaneSize(DockPane& pane, int size);
    int paneSize(const DockPane& pane) const;

    // Shows or hides at once; the area is laid out again at once, or when
    // the event loop is next idle when `delay` is set.
    void showPane(DockPane& pane, bool show, bool delay);
    bool paneShown(const DockPane& pane) const;

    // Locks or frees every pane.
    void setLocked(bool locked);

    // Lays the area out now.
    void recalcLayout();
    // Lays the area out once the event loop runs again (many requests, one
    // layout).
    void recalcLayoutAtIdle();
    bool layoutPending() const;

    std::vector<DockPane*> panes() const;
    DockPane* pane(int controlId) const;

    // The panes' sides, visibility, sizes and floating places under a
    // section of the profile, in our own format.
    void saveState(const ApplicationProfile& profile, const std::string& section) const;
    // True when the section names only panes this layout holds (identifiers
    // above 65535 by their low 16 bits, zero entries skipped); an empty
    // section is true.
    bool verifyState(const ApplicationProfile& profile, const std::string& section) const;
    // Applies what the section holds to the panes it names (unknown ones
    // and unreadable entries are passed over), puts them in the stored
    // order, and lays the area out.
    void loadState(const ApplicationProfile& profile, const std::string& section);

    // Profile value names of the stored format.
    static constexpr const char* kPaneListValue = "Panes";
    static constexpr const char* kPaneValuePrefix = "Pane";

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace platform::ui
