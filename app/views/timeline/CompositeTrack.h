#pragma once

#include "app/controls/ClientPoint.h"
#include "app/controls/ClientRect.h"
#include "app/controls/GuiMessages.h"

#include <memory>
#include <string>
#include <vector>

class Command;

namespace QX {
class Color;
}

namespace platform::ui {
class Canvas;
}

namespace MultiTrackView {

class Marker;
class MarkerTrack;

// What every track of the timeline offers the view, its rows and its
// interaction states: a band of one or more rows (MarkerTrack), laid out top
// to bottom, with the hooks through which the view hands over menus, clicks
// and marker moves. CompositeMarkerTrack implements it with the defaults;
// the time ruler and the event tracks derive from that.
class CompositeTrack {
public:
    CompositeTrack() = default;
    CompositeTrack(const CompositeTrack&) = delete;
    CompositeTrack& operator=(const CompositeTrack&) = delete;
    // Deletes the rows, and with them their markers.
    virtual ~CompositeTrack();

    // The track's own colour, or null for none.
    virtual const QX::Color* getColour() const = 0;
    virtual bool isHighlighted() const = 0;
    // True only for the time ruler: clicks in its time area go to onClick,
    // and it is drawn as the ruler.
    virtual bool acceptsClicks() const = 0;
    // Lays the rows out in the track's area (its left, top and right; the
    // view gives it m_height pixels) and draws their headers, the overlay
    // and their markers.
    virtual void draw(platform::ui::Canvas& canvas, const ClientRect& rect) = 0;
    // Drawn between the rows' headers and their markers.
    virtual void drawOverlay(platform::ui::Canvas& canvas, const ClientRect& rect) = 0;
    virtual void onMarkerContextMenu(Marker& marker, const ClientPoint& point) = 0;
    virtual void onContextMenu(const ClientPoint& point, int frame) = 0;
    // The command that makes the move of these markers (all of this track)
    // undoable, or null. In preview the track shows the move without a
    // command.
    virtual std::unique_ptr<Command> createMoveCommand(const std::vector<Marker*>& markers, bool preview) = 0;
    virtual void onRightButtonDown(const MouseMessage& message) = 0;
    virtual void onClick(const MouseMessage& message) = 0;
    virtual void onMarkerDoubleClick(Marker& marker, const MouseMessage& message) = 0;

    // The first row whose rectangle holds the point, or null.
    virtual MarkerTrack* subTrackAtPoint(const ClientPoint& point) const = 0;
    // Null for an index outside the rows.
    virtual MarkerTrack* getSubTrackAt(int index) const = 0;
    virtual int getSubTrackCount() const = 0;
    // The row's index; 0 also for a row of another track.
    virtual int indexOfSubTrack(const MarkerTrack* row) const = 0;
    // Sets m_isCollapsed and recomputes m_height.
    virtual void setCollapsed(bool collapsed) = 0;

    // The key under which the view finds the track; the time ruler is -1.
    int m_id = 0;
    // The label of the first row.
    std::string m_displayName;
    // The lines of the header's tool tip.
    std::vector<std::string> m_infoLines;
    // An invisible track takes no room and is skipped by lookups.
    bool m_isVisible = true;
    // The header shows the track selected.
    bool m_isSelected = false;
    // collapseAll touches only collapsible tracks.
    bool m_isCollapsible = true;
    // Only the first row is shown.
    bool m_isCollapsed = false;
    // Where the last layout put the track.
    ClientRect m_bounds;
    // The pixels the track takes in the layout.
    int m_height = 0;
    // The rows, top to bottom.
    std::vector<std::unique_ptr<MarkerTrack>> m_subTracks;
};

} // namespace MultiTrackView
