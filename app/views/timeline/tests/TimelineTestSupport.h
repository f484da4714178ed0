/*
 * Shared helpers for the timeline tests: a fixed frame-to-pixel mapping, ready-made markers, and a
 * command and a track that write what happens to them into a journal of strings. The test owns the
 * journal and passes it to TestTrack, which hands the same one to the NotingCommand objects it
 * makes, so requests, runs and undos land in one list in the order they happen. The journal is
 * held by reference and has to outlive both.
 */
#pragma once

#include "app/views/timeline/CompositeTrack.h"
#include "app/views/timeline/markers/DiamondMarker.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/markers/SimpleRangeMarker.h"
#include "app/views/timeline/markers/TriangleMarker.h"
#include "app/views/timeline/View.h"
#include "base/core/commands/Command.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace timelinetest {

// Header 100 pixels, time area 1000 pixels for frames 0 to 100: frame f is
// at pixel 100 + 10 f.
inline void mapTenPixelsPerFrame(MultiTrackView::View& view)
{
    view.setHeaderWidth(100);
    view.setVisibleRange(0.0, 100.0);
    // Set last, since a new range does not by itself change the mapping frameToPixel uses. The
    // scale is then (1100 - 100) / (100 - 0) = 10 pixels per frame.
    view.setClientSize(1100, 200);
}

inline const QX::Color& testColour()
{
    // One object for the whole run, so the addresses the marker helpers take of it stay valid
    // however long a marker is used.
    static const QX::Color kColour(0.2f, 0.4f, 0.6f, 1.0f);
    return kColour;
}

inline std::unique_ptr<MultiTrackView::Marker> pointMarker(MultiTrackView::View& view, const std::string& label,
                                                           double frame)
{
    auto marker = std::make_unique<MultiTrackView::TriangleMarker>(0, nullptr, view, &testColour(), &testColour(),
                                                                   testColour());
    marker->label = label;
    // Equal start and end make the range a single frame.
    marker->setRange(frame, frame);
    return marker;
}

inline std::unique_ptr<MultiTrackView::Marker> rangeMarker(MultiTrackView::View& view, const std::string& label,
                                                           double start, double end)
{
    auto marker = std::make_unique<MultiTrackView::SimpleRangeMarker>(0, nullptr, view, &testColour(), &testColour(),
                                                                      testColour());
    marker->label = label;
    marker->setRange(start, end);
    return marker;
}

// A command that notes when it runs and is undone.
class NotingCommand : public Command {
public:
    NotingCommand(std::vector<std::string>& journal, std::string name)
        : Command(kUndoable), m_journal(journal), m_name(std::move(name))
    {
    }
    void execute() override { m_journal.push_back("run " + m_name); }
    void undo() override { m_journal.push_back("undo " + m_name); }
    std::string getDescription() const override { return m_name; }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
};

// A track whose rows are kept as the contract says and whose hooks note
// what they are asked. createMoveCommand notes the markers' labels and,
// outside preview, returns a NotingCommand when `makesCommands` is set.
class TestTrack : public MultiTrackView::CompositeTrack {
public:
    TestTrack(MultiTrackView::View& view, int id, std::vector<std::string>& journal)
        : m_view(view), m_journal(journal)
    {
        m_id = id;
        m_displayName = "track " + std::to_string(id);
    }

    // Appends a row and recomputes the track's height through setCollapsed, which keeps the
    // current fold state. The returned reference survives later calls, because a growing vector
    // moves the owning pointers and not the rows.
    MultiTrackView::MarkerTrack& addRow(int height = MultiTrackView::MarkerTrack::kDefaultRowHeight)
    {
        m_subTracks.push_back(std::make_unique<MultiTrackView::MarkerTrack>(0, this, m_view));
        m_subTracks.back()->rowHeight = height;
        setCollapsed(m_isCollapsed);
        return *m_subTracks.back();
    }

    const QX::Color* getColour() const override { return nullptr; }
    bool isHighlighted() const override { return false; }
    bool acceptsClicks() const override { return isRuler; }
    void draw(platform::ui::Canvas&, const ClientRect&) override {}
    void drawOverlay(platform::ui::Canvas&, const ClientRect&) override {}
    void onMarkerContextMenu(MultiTrackView::Marker&, const ClientPoint&) override {}
    void onContextMenu(const ClientPoint&, int) override {}
    // The request is noted before the decision to return nothing, so previews and moves without a
    // command show up in the journal too. Markers a and b on track 1 give "asked track 1 move a
    // b", and the command is named "track 1 move a b".
    std::unique_ptr<Command> createMoveCommand(const std::vector<MultiTrackView::Marker*>& markers,
                                               bool preview) override
    {
        std::string labels;
        for (const MultiTrackView::Marker* marker : markers)
            labels += " " + marker->label;
        const std::string name = m_displayName + (preview ? " preview" : " move") + labels;
        m_journal.push_back("asked " + name);
        if (preview || !makesCommands)
            return nullptr;
        return std::make_unique<NotingCommand>(m_journal, name);
    }
    void onRightButtonDown(const MouseMessage&) override {}
    void onClick(const MouseMessage&) override {}
    void onMarkerDoubleClick(MultiTrackView::Marker&, const MouseMessage&) override {}

    MultiTrackView::MarkerTrack* subTrackAtPoint(const ClientPoint& point) const override
    {
        for (const auto& row : m_subTracks) {
            if (row->rowRect.contains(point))
                return row.get();
        }
        return nullptr;
    }
    MultiTrackView::MarkerTrack* getSubTrackAt(int index) const override
    {
        // The sign is checked first, so the cast to an unsigned index cannot wrap.
        return index >= 0 && index < getSubTrackCount() ? m_subTracks[static_cast<std::size_t>(index)].get()
                                                         : nullptr;
    }
    int getSubTrackCount() const override { return static_cast<int>(m_subTracks.size()); }
    int indexOfSubTrack(const MultiTrackView::MarkerTrack* row) const override
    {
        for (int index = 0; index < getSubTrackCount(); ++index) {
            if (m_subTracks[static_cast<std::size_t>(index)].get() == row)
                return index;
        }
        // A row that is not in this track gives 0, the same as the first row.
        return 0;
    }
    // Keeps m_height in step with the fold state: the tallest row when collapsed, the sum of the
    // rows otherwise. Rows of 14 and 20 give 20 collapsed and 34 expanded; without rows the height
    // is 0 either way.
    void setCollapsed(bool collapsed) override
    {
        m_isCollapsed = collapsed;
        m_height = 0;
        for (const auto& row : m_subTracks)
            m_height = collapsed ? std::max(m_height, row->rowHeight) : m_height + row->rowHeight;
    }

    bool isRuler = false;
    bool makesCommands = true;

private:
    // Kept because rows added later are built with it.
    MultiTrackView::View& m_view;
    std::vector<std::string>& m_journal;
};

} // namespace timelinetest
