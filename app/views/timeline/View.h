#pragma once

// The folder app/views/timeline holds the timeline editor's model
// (`MultiTrackView`): the view's tracks, selection, drawn markers and
// frame-to-pixel mapping (`View`), the contract of its composite tracks
// (`CompositeTrack`) and the composite marker track that implements it
// (`CompositeMarkerTrack`), rows (`MarkerTrack`) with their header and marker
// drawing, whole frames; the 2D drawing helpers of the views (line styles,
// boxes, gradients) and the per-view pen, brush and line-batch cache
// (`GdiObjectCache`); the view as controller (preferences, paint into its back
// buffer, tool tip, hover line, scrolling, the hooks of the derived views),
// the window services it asks for (`ViewWindow`), what it asks of the engine
// (`ViewEngine`, answered by `OrvSViewEngine`), its thin window over
// `ChildWindow` (`TimelineWindow`) and the "Timeline Editor" pane (`Frame`);
// its interaction states are in `states/`, its marker kinds in `markers/`, the
// time ruler in `ruler/` and the event view in `eventview/`.

#include "app/controls/ClientPoint.h"
#include "app/controls/ClientRect.h"
#include "app/controls/GuiControllerMFC.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "app/views/timeline/ViewPreferences.h"
#include "app/views/timeline/ViewWindow.h"
#include "base/core/commands/EventDispatcherWithArgs.h"
#include "base/core/commands/ListenerList.h"
#include "base/math/Range.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "runtime/RangeEventListener.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QX {
class Color;
}

namespace platform::ui {
class Canvas;
class Menu;
}

namespace MultiTrackView {

class CompositeTrack;
class FrameStatusListener;
class Marker;
class ViewEngine;

// The timeline editor's model: the tracks stacked top to bottom, the
// selection of markers, the markers the last paint drew (hit tests use only
// those), and the mapping between frames and pixels. Time runs from the
// header column's right edge (visibleStart) to the client area's right edge
// (visibleEnd). The window that shows it paints, lays out and takes the
// messages; everything here works without one. GUI thread only.
class View {
public:
    // The cursors the view shows, by the index setCursorShape takes.
    static constexpr int kArrowCursor = 0;
    static constexpr int kHandCursor = 1;
    static constexpr int kDiagonalResizeCursor = 2;
    static constexpr int kHorizontalResizeCursor = 3;

    static constexpr double kInitialVisibleStart = -1.0;
    static constexpr double kInitialVisibleEnd = 300.0;
    // The visible range never starts before this frame...
    static constexpr double kMinVisibleStart = -1.0;
    // ...and ends between these two frames (a limit on the end frame, not on
    // the span).
    static constexpr double kMinVisibleEnd = 10.0;
    static constexpr double kMaxVisibleEnd = 100000.0;
    static constexpr std::size_t kDrawnMarkersReserve = 200;
    // The undo step of a marker move.
    static constexpr const char* kMoveMarkersDescription = "Move markers";

    // The keys of the colour slots that the drawing reads.
    static constexpr const char* kBackgroundColour = "TL: Background";
    static constexpr const char* kSelectedBackgroundColour = "TL: Selected Background";
    static constexpr const char* kDynamicBackgroundColour = "TL: Dynamic Background";
    static constexpr const char* kTextColour = "TL: Text";
    static constexpr const char* kSelectedTextColour = "TL: Selected Text";
    static constexpr const char* kLinesColour = "TL: Lines";
    static constexpr const char* kDividerColour = "TL: Divider";
    static constexpr const char* kToolTipColour = "TL: ToolTip";
    static constexpr const char* kFrameLineColour = "TL: Frame Line";

    // The interaction states, by their number in the controller.
    static constexpr int kWaitState = 0;
    static constexpr int kPanState = 1;
    static constexpr int kZoomState = 2;
    static constexpr int kDragZoomState = 3;
    static constexpr int kSelectOrMoveState = 4;
    static constexpr int kDragSelectState = 5;
    static constexpr int kMoveState = 6;
    static constexpr int kResizeLeftState = 7;
    static constexpr int kResizeRightState = 8;
    // The view's one window timer.
    static constexpr unsigned kTimerId = 1;
    // The m_id of the time ruler.
    static constexpr int kRulerTrackId = -1;
    // relayout computes the content height.
    static constexpr int kComputeHeight = -1;

    // A header is as wide as its widest label plus this.
    static constexpr int kHeaderLabelMargin = 24;
    // The tool tip's box sits this far right of and below the pointer.
    static constexpr int kTooltipOffset = 16;
    // Pixels of one scroll step; a page is a tenth of the content.
    static constexpr int kScrollLineStep = 14;
    static constexpr double kScrollPagesPerContent = 10.0;

    // The vertical scroll bar's requests.
    enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Other };

    struct Size {
        int width = 0;
        int height = 0;
    };

    // Where the tool tip goes and what it says. Empty lines, or an empty
    // first line, show none.
    struct TooltipLayout {
        std::vector<std::string> lines;
        ClientRect box;
        // The lines side by side (no room below nor above) or stacked.
        bool singleRow = false;
        // The top left of each line's text.
        std::vector<ClientPoint> textOrigins;
        bool shown() const { return !lines.empty() && !lines.front().empty(); }
    };

    static constexpr const char* kBoldTypeface = "Tahoma Bold";
    static constexpr const char* kRegularTypeface = "Tahoma";
    // Font sizes in tenths of a point.
    static constexpr int kHeaderFontTenths = 85;
    static constexpr int kTrackFontTenths = 70;

    // Tells its listeners the visible range as single-precision start and
    // end after every change of the range.
    using RangeChangedDispatcher =
        EventDispatcherWithArgs<const QX::Range<float>, RangeEventListener, &RangeEventListener::rangeChanged>;

    // The engine asked is OrvSViewEngine's, unless another is given.
    View();
    explicit View(ViewEngine& engine);
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    // Deletes the tracks.
    virtual ~View();

    // The window that shows the view; null leaves the view without one
    // (then repaints, the pointer and timers are asked of nobody).
    void setWindow(ViewWindow* window) { m_window = window; }
    ViewWindow* getWindow() const { return m_window; }
    // The state machine the window hands its messages to.
    GuiControllerMFC& controller() { return m_controller; }

    ViewPreferences& preferences() { return m_preferences; }
    const ViewPreferences& preferences() const { return m_preferences; }
    // The defaults again; painting is no longer suspended.
    void resetPreferences();

    // Services of the window, for the states.
    void setCursorShape(int index);
    void startTimer(int intervalMs);
    void stopTimer();
    void captureMouse();
    void releaseMouse();
    void invalidate();
    void updateNow();
    void requestMouseLeave();
    void takeFocus();
    bool isAltKeyDown() const;
    ClientPoint pointerClientPosition() const;
    ScreenPoint pointerScreenPosition() const;
    bool placePointer(const ScreenPoint& point);
    bool isWindowAt(const ScreenPoint& point) const;
    // A point of the view's client area on the screen.
    ScreenPoint clientToScreen(const ClientPoint& point) const;
    // Shows the menu as a right-button popup at a point of the screen and
    // waits for the person: the chosen item's id, 0 when none was chosen.
    // The item's own command does not run; the caller acts on the id.
    int popupMenu(platform::ui::Menu& menu, const ScreenPoint& point);

    bool isTooltipShown() const { return m_tooltipShown; }
    // Repaints the whole client area when it changes.
    void setTooltipShown(bool shown);

    // Long updates of the scene are bracketed by these: meanwhile paints
    // draw nothing; resuming lays out again and repaints once.
    void suspendPainting() { m_paintSuspended = true; }
    void resumePainting();
    bool isPaintSuspended() const { return m_paintSuspended; }

    // The window was resized: a new back buffer of the size, the scroll bar
    // and the mapping follow.
    void onSize(int width, int height);
    // The window paints: unless painting is suspended, the view draws into
    // its back buffer, which the window then shows. False when it drew
    // nothing.
    bool onPaint();
    const platform::ui::Image& backBuffer() const { return m_backBuffer; }
    // Draws everything into the back buffer.
    void paint();
    // The tool tip for the pointer at the point, as the next paint draws it.
    TooltipLayout layoutTooltip(const ClientPoint& pointer);

    // The scroll bar's position, and the pixels the content is shifted up
    // by at a position.
    int getScrollPosition() const { return m_scrollPosition; }
    int scrollOffset(int position) const;
    void onVScroll(ScrollRequest request, int thumbPosition);
    // Floating, the bar shows while the content is taller than the window;
    // docked, never. Its range is the content height.
    void updateScrollBar();

    // The track's click (when there is one), then a repaint at once and a
    // new layout.
    void trackClick(CompositeTrack* track, const MouseMessage& message);
    // The hover line at a frame (whole frames), which the frame listeners
    // are told.
    void drawHoverLine(platform::ui::Canvas& canvas, double frame);
    // A moved or resized marker's edge, drawn the same way.
    void drawFrameLine(platform::ui::Canvas& canvas, double frame) { drawHoverLine(canvas, frame); }

    // Hooks of the derived views. The base shows nothing, repaints on
    // fitRange, prefers no size, ignores header clicks, selection changes
    // and the wheel, and has no tool-tip lines (returns their count).
    virtual void showPopupAt(const ClientPoint&) {}
    // The window that shows the view was made (0), or -1 to refuse it.
    virtual int OnCreate() { return 0; }
    virtual void fitRange() { invalidate(); }
    virtual Size getPreferredSize() const { return {}; }
    virtual void onHeaderClick(const ClientPoint&, unsigned) {}
    virtual void onSelectionChanged(unsigned, const std::vector<Marker*>&) {}
    virtual void onWheel(unsigned, int, int, int) {}
    virtual int getTooltipLines(Marker&, std::vector<std::string>&) { return 0; }

    // Takes the track over and puts it at the top, unless a track with its
    // m_id is there already: then false, and the track stays with the
    // caller (in the caller's own pointer only when it is a pointer to
    // CompositeTrack; a converted one is a temporary that goes).
    bool addTrack(std::unique_ptr<CompositeTrack>&& track);
    // Hands the track back to the caller; null when it is not the track
    // registered under its m_id.
    std::unique_ptr<CompositeTrack> removeTrack(CompositeTrack& track);
    CompositeTrack* findTrack(int id) const;
    // The first visible track whose bounds hold the point, or null.
    CompositeTrack* trackAt(const ClientPoint& point) const;
    // Top to bottom.
    const std::deque<std::unique_ptr<CompositeTrack>>& getTracks() const { return m_tracks; }

    // The topmost drawn marker whose bounds hold the point, or null.
    Marker* markerAt(const ClientPoint& point) const;
    // Appends, in drawing order, the drawn markers that share a pixel with
    // the rectangle spanned by the two corners (in any order).
    void markersInRect(const ClientPoint& corner, const ClientPoint& oppositeCorner,
                       std::vector<Marker*>& result) const;
    // Emptied when a paint begins; the rows add what they draw.
    const std::vector<Marker*>& getDrawnMarkers() const { return m_drawnMarkers; }
    void clearDrawnMarkers() { m_drawnMarkers.clear(); }
    void addDrawnMarker(Marker& marker) { m_drawnMarkers.push_back(&marker); }

    // The marker last pressed, added or selected alone.
    Marker* getFocusedMarker() const { return m_focusedMarker; }
    void setFocusedMarker(Marker* marker) { m_focusedMarker = marker; }

    // The selection keeps each marker's `selected` flag in step with its
    // membership, except that a marker that is not selectable can be in it
    // with its flag clear (the move state moves it so).
    const std::vector<Marker*>& getSelection() const { return m_selection; }
    bool addToSelection(Marker* marker, bool makeFocused);
    bool removeFromSelection(Marker* marker);
    void clearSelection();
    bool selectOnly(Marker* marker);
    bool toggleSelection(Marker* marker);
    void replaceSelection(const std::vector<Marker*>& markers);

    // The client area as of the last resize; remaps.
    void setClientSize(int width, int height);
    int getClientWidth() const { return m_clientWidth; }
    int getClientHeight() const { return m_clientHeight; }
    // The header column, measured when the tracks are painted.
    void setHeaderWidth(int width) { m_headerWidth = width; }
    int getHeaderWidth() const { return m_headerWidth; }
    // The summed height of the visible tracks (relayout).
    int getContentHeight() const { return m_contentHeight; }

    // Recomputes the mapping from the visible range, the client width and
    // the header width; frameToPixel uses the result.
    void updateMapping();
    // The pixel of a frame by the last mapping. With no time area or no
    // visible span, every frame is at the header's edge.
    int frameToPixel(double frame) const;
    // The frame at a pixel by the current sizes, never below 0. With no time
    // area or no visible span, every pixel is at the range's start.
    double pixelToFrame(int x) const;
    // pixelToFrame as a whole frame.
    int frameAt(int x) const;
    // Sets the range within the limits and tells rangeChanged. No repaint.
    void setVisibleRange(double start, double end);
    // Shifts the range when both ends stay within the limits; tells
    // rangeChanged either way.
    void panBy(double delta);
    double getVisibleStart() const { return m_visibleStart; }
    double getVisibleEnd() const { return m_visibleEnd; }
    RangeChangedDispatcher& getRangeChanged() { return m_rangeChanged; }

    // Collapse or expand one track (when given), every track, or every
    // collapsible one, then lay the tracks out again.
    void expandTrack(CompositeTrack* track);
    void collapseTrack(CompositeTrack* track);
    void expandAll();
    void collapseAll();
    // Recomputes the content height from the visible tracks.
    void relayout();
    // With kComputeHeight recomputes the content height; then the docked
    // pane takes the height.
    void relayout(int contentHeight);

    // Asks each track, in order, for the command that moves its markers of
    // the list, and submits every command returned as one "Move markers"
    // step of the engine's command history (through its ViewEngine);
    // nothing when no track returns one.
    void moveMarkers(const std::vector<Marker*>& markers, bool preview);

    // The colour a slot points at, set by the derived view from its colour
    // table; null while the slot is unset or for an unknown key.
    const QX::Color* colourSlot(const std::string& key) const;
    void setColourSlot(const std::string& key, const QX::Color* colour);
    // The slot's colour, or opaque black while it is unset, so that drawing
    // before the colour table is read still draws.
    const QX::Color& slotColour(const std::string& key) const;

    // The pens, brushes and line batches of the view's paints.
    GdiObjectCache& gdiCache() { return m_gdiCache; }

    // The label fonts of the row headers (8.5 points) and the tracks' own
    // font (7 points), which is the one selected while tracks draw.
    const platform::ui::Font& headerBoldFont() const { return m_headerBoldFont; }
    const platform::ui::Font& headerFont() const { return m_headerFont; }
    const platform::ui::Font& trackBoldFont() const { return m_trackBoldFont; }
    const platform::ui::Font& trackFont() const { return m_trackFont; }
    // The font text is written in when no other is asked for; a selected
    // font must outlive its selection (the view's own fonts do).
    const platform::ui::Font& selectedFont() const { return *m_selectedFont; }
    void selectFont(const platform::ui::Font& font) { m_selectedFont = &font; }

    // A track changed its rows or its height: the content height is
    // recomputed; the window that shows the view also repaints.
    virtual void requestRelayout() { relayout(); }

    void addFrameListener(FrameStatusListener* listener) { m_frameListeners.add(listener); }
    void removeFrameListener(FrameStatusListener* listener) { m_frameListeners.remove(listener); }
    // Tells the frame listeners, in order, the frame under the pointer.
    void notifyHoverFrame(int frame);

protected:
    // Makes the nine states and adds them to the controller by number.
    virtual void createStates();

private:
    void tellRange();
    bool hasTimeArea() const;
    void drawGridLines();
    void drawTooltip(platform::ui::Canvas& canvas);

    ListenerList<FrameStatusListener> m_frameListeners;
    std::vector<Marker*> m_selection;
    std::vector<Marker*> m_drawnMarkers;
    Marker* m_focusedMarker = nullptr;
    std::map<int, CompositeTrack*> m_trackIndex;
    std::deque<std::unique_ptr<CompositeTrack>> m_tracks;

    double m_visibleStart = kInitialVisibleStart;
    double m_visibleEnd = kInitialVisibleEnd;
    int m_contentHeight = 0;
    int m_headerWidth = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    // The mapping of updateMapping.
    double m_frameSpan = 0.0;
    double m_pixelSpan = 0.0;
    double m_centreFrame = 0.0;
    double m_centrePixel = 0.0;
    double m_pixelsPerFrame = 0.0;

    RangeChangedDispatcher m_rangeChanged;

    std::map<std::string, const QX::Color*> m_colourSlots;
    GdiObjectCache m_gdiCache;
    platform::ui::Font m_headerBoldFont = platform::ui::Font::fromPointTenths(kBoldTypeface, kHeaderFontTenths);
    platform::ui::Font m_headerFont = platform::ui::Font::fromPointTenths(kRegularTypeface, kHeaderFontTenths);
    platform::ui::Font m_trackBoldFont = platform::ui::Font::fromPointTenths(kBoldTypeface, kTrackFontTenths);
    platform::ui::Font m_trackFont = platform::ui::Font::fromPointTenths(kRegularTypeface, kTrackFontTenths);
    const platform::ui::Font* m_selectedFont = &m_trackFont;

    GuiControllerMFC m_controller;
    ViewWindow* m_window = nullptr;
    ViewEngine* m_engine;
    ViewPreferences m_preferences;
    bool m_tooltipShown = false;
    bool m_paintSuspended = false;
    int m_scrollPosition = 0;
    platform::ui::Image m_backBuffer;
};

} // namespace MultiTrackView
