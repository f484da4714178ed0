#pragma once

#include "app/controls/ClientRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Canvas;
}

namespace MultiTrackView {

class CompositeTrack;
class Marker;
class View;

// One row of a composite track, holding markers. The row owns its markers
// and keeps them in drawing order (later ones drawn over earlier ones):
// ranges of two frames or more first, then everything of one frame or
// less, so short markers stay visible over long ones.
class MarkerTrack {
public:
    static constexpr int kDefaultRowHeight = 14;
    // Ranges at least this long are drawn behind the short markers.
    static constexpr double kLongRangeFrames = 2.0;
    // Header fills (0x00BBGGRR): an ordinary row, a row of the time ruler,
    // an odd-numbered row of another track.
    static constexpr std::uint32_t kRowFill = 0x796662;      // 98, 102, 121
    static constexpr std::uint32_t kRulerRowFill = 0x675753; // 83, 87, 103
    static constexpr std::uint32_t kOddRowFill = 0x6D5C58;   // 88, 92, 109
    // The collapse button of the first row: presses left of this x hit it.
    static constexpr int kCollapseButtonWidth = 15;
    // Where the labels start, from the row's left.
    static constexpr int kFirstRowLabelX = 15;
    static constexpr int kOtherRowLabelX = 24;

    MarkerTrack(int rowTag, CompositeTrack* owner, View& view);
    MarkerTrack(const MarkerTrack&) = delete;
    MarkerTrack& operator=(const MarkerTrack&) = delete;
    // Deletes the markers.
    virtual ~MarkerTrack();

    // Takes the marker over, reorders, and makes it the view's focused
    // marker. False for no marker.
    bool addMarker(std::unique_ptr<Marker>&& marker);
    // Hands the marker back to the caller with no row; null when it is not
    // in this row.
    std::unique_ptr<Marker> removeMarker(Marker& marker);
    // Move a marker of this row to the front or the back of its group in
    // the drawing order. False for a marker of another row.
    bool sendToBack(Marker& marker);
    bool bringToFront(Marker& marker);

    // The markers in drawing order.
    const std::vector<std::unique_ptr<Marker>>& markers() const { return m_markers; }

    // The header of the row: its band, the selection and highlight blocks,
    // on the first row the collapse button (to the view's line batches),
    // and the label. A row hidden by its owner's collapse paints nothing but
    // the collapse button of the first row.
    void drawHeader(platform::ui::Canvas& canvas, const ClientRect& rect);
    // Draws the markers that overlap the view's visible frames, adds them to
    // the view's drawn markers and sets their bounds; the others are marked
    // not drawn and keep their old bounds.
    void drawMarkers(platform::ui::Canvas& canvas, const ClientRect& rect);

    // False without an owner and in the time ruler; otherwise whether this
    // is the owner's first row (a row the owner does not list counts too).
    bool isFirstRow() const;
    // The row's place among its owner's rows; 0 without an owner.
    int getRowIndex() const;

    // Given by the creator and kept unchanged.
    int rowTag;
    // The header text of rows after the first.
    std::string rowName;
    // A second text that derived rows may fill.
    std::string rowText;
    // The composite track that holds the row (not owned).
    CompositeTrack* owner;
    View* view;
    int rowHeight = kDefaultRowHeight;
    // The device colour of the last header fill.
    std::uint32_t lastHeaderFill = 0;
    // Set by the owner when it lays its rows out.
    ClientRect rowRect;

private:
    std::vector<std::unique_ptr<Marker>>::iterator find(const Marker& marker);
    void reorder();

    std::vector<std::unique_ptr<Marker>> m_markers;
};

} // namespace MultiTrackView
