#pragma once

#include "app/views/timeline/CompositeTrack.h"

#include <memory>
#include <string>
#include <vector>

namespace QXData {
class CharacterData;
}

namespace MultiTrackView {

class View;

// The band of rows the view stacks: lays its rows out, draws them, can be
// collapsed to its tallest row, and keeps whether it is expanded and how
// many rows it has in the character of its name, so both are saved with the
// scene. The character is looked up by name each time, never held: a name
// that matches no character keeps both facts in the track alone. The hooks
// do nothing here; the event tracks and the time ruler derive from it. Every
// change of rows or collapse asks the view for a re-layout.
class CompositeMarkerTrack : public CompositeTrack {
public:
    // The pixels at the left of the first row that hold its expand box.
    static constexpr int kExpandBoxWidth = 15;

    CompositeMarkerTrack(int id, const std::string& name, View& view);

    const QX::Color* getColour() const override { return nullptr; }
    bool isHighlighted() const override { return false; }
    bool acceptsClicks() const override { return false; }
    void draw(platform::ui::Canvas& canvas, const ClientRect& rect) override;
    void drawOverlay(platform::ui::Canvas&, const ClientRect&) override {}
    void onMarkerContextMenu(Marker&, const ClientPoint&) override {}
    void onContextMenu(const ClientPoint&, int) override {}
    std::unique_ptr<Command> createMoveCommand(const std::vector<Marker*>& markers, bool preview) override;
    void onRightButtonDown(const MouseMessage&) override {}
    void onClick(const MouseMessage&) override {}
    void onMarkerDoubleClick(Marker&, const MouseMessage&) override {}

    // False for no row; otherwise appends it and takes it over.
    bool addSubTrack(std::unique_ptr<MarkerTrack>&& row);
    // False for no row or an index beyond the rows; otherwise inserts it
    // before row `index` (appends at the count).
    bool insertSubTrackAt(std::unique_ptr<MarkerTrack>&& row, int index);
    // Hands the row at the index back to the caller; null for an index
    // outside the rows.
    std::unique_ptr<MarkerTrack> removeSubTrackAt(int index);

    int getSubTrackCount() const override;
    MarkerTrack* getSubTrackAt(int index) const override;
    MarkerTrack* getFirstSubTrack() const { return getSubTrackAt(0); }
    int indexOfSubTrack(const MarkerTrack* row) const override;
    MarkerTrack* subTrackAtPoint(const ClientPoint& point) const override;
    // On the first row, left of kExpandBoxWidth.
    bool isOnExpandBox(const ClientPoint& point) const;
    // The first of the greatest height; null without rows.
    MarkerTrack* getTallestSubTrack() const;

    // Also stores the opposite in the character as its expanded state.
    void setCollapsed(bool collapsed) override;
    void recomputeHeight();
    // Takes the collapsed state from the character, when there is one.
    void syncCollapsedFromCharacter();
    void storeExpandedInCharacter();
    void storeRowCountInCharacter();

    const std::string& getName() const { return m_name; }
    // Also takes the collapsed state from the newly named character.
    void setName(const std::string& name);
    void setDisplayName(const std::string& text) { m_displayName = text; }
    void setInfoLines(const std::vector<std::string>& lines) { m_infoLines = lines; }
    // The first row's label becomes the display name; the others keep theirs.
    void relabelSubTracks();

    // Set while a row header is pressed.
    bool m_isHeaderPressed = false;

protected:
    // The character of the track's name, or null.
    QXData::CharacterData* findCharacter() const;
    void rowsChanged();

    // The key under which the track finds its character.
    std::string m_name;
    View* m_view;
};

} // namespace MultiTrackView
