#pragma once

// The folder app/views/timeline/ruler holds the time ruler, the event view's
// top track (`TimeRuler`): its rows for the strobe, the buffered frames, the
// save and the loop range, the row that paints the frame scale and the band of
// buffered frames (`TimeRulerMarkerTrack`) with its steps (`RulerScale`), the
// current-frame and incarnation markers (`TriggeredEventMarkers::Reticule`,
// `TriggeredEventMarkers::IncarnationMarker`), and what it asks of the engine
// and the current mode (`RulerEngine`, answered by `OrvSRulerEngine`); the
// frame-buffer and runtime-stop events reach it on any thread and it queues
// its refresh onto the GUI thread (`GuiThread`).

#include "app/views/timeline/CompositeMarkerTrack.h"
#include "base/core/commands/BaseEventListener.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MultiTrackView {

class RulerEngine;
class TimeRulerMarkerTrack;
class TriggeredEventView;

// The top track of the event view: the frame scale with the band of
// buffered frames and the current frame (the reticule), the strobe look-ahead,
// the save range and the loop range, one row each. Clicks scrub, dragging a
// marker changes its range, and two menus reset the ranges and the zoom.
//
// The ruler listens to the engine's frame-buffer and runtime-stop events from
// construction to destruction. Those arrive on whatever thread fires them
// (the runtime's timer and strobe threads among them): there the ruler only
// queues the refresh onto the GUI thread, which reads the engine, moves the
// markers, sets the view's idle flag and repaints. Fired on the GUI thread,
// the refresh runs at once, so a click sees the reticule already moved.
// Everything else runs on the GUI thread.
class TimeRuler : public CompositeMarkerTrack {
public:
    // The engine events the ruler follows (OrvSEngine::FrameBuffer and
    // ::RuntimeStop).
    static constexpr int kFrameBufferEvent = 5;
    static constexpr int kRuntimeStopEvent = 8;

    // The rows, top to bottom, by their tags.
    static constexpr int kStrobeRowTag = 1;
    static constexpr int kBufferedFramesRowTag = 3;
    static constexpr int kSaveRangeRowTag = 2;
    static constexpr int kLoopRangeRowTag = 4;
    static constexpr const char* kStrobeRowName = "Strobe";
    static constexpr const char* kBufferedFramesRowName = "Buffered Frames";
    static constexpr const char* kSaveRangeRowName = "Save Range";
    static constexpr const char* kLoopRangeRowName = "Loop Range";

    // The markers' kinds.
    static constexpr int kReticuleKind = 0;
    static constexpr int kStrobeKind = 1;
    static constexpr int kSaveRangeKind = 2;
    static constexpr int kLoopRangeKind = 3;

    // The marker menu...
    static constexpr int kGoToStartId = 101;
    static constexpr int kGoToEndId = 102;
    static constexpr int kResetSaveRangeId = 103;
    static constexpr int kResetLoopRangeId = 104;
    static constexpr const char* kGoToStartCaption = "Go To &Start";
    static constexpr const char* kGoToEndCaption = "Go To &End";
    static constexpr const char* kResetRangeCaption = "Reset Range";
    // ...and the ruler's own.
    static constexpr int kZoomToFitId = 101;
    static constexpr int kResetSaveRangeMenuId = 102;
    static constexpr int kResetLoopRangeMenuId = 103;
    static constexpr const char* kZoomToFitCaption = "Zoom To Fit";
    static constexpr const char* kResetSaveRangeCaption = "Reset Save Range";
    static constexpr const char* kResetLoopRangeCaption = "Reset Loop Range";

    // The ruler of the view (the view passes kRulerTrackId and an empty
    // name), over the engine facade.
    TimeRuler(int id, const std::string& name, TriggeredEventView& view);
    // The same over another engine: tests.
    TimeRuler(int id, const std::string& name, TriggeredEventView& view, RulerEngine& engine);
    // Stops listening first; a refresh still queued then finds no ruler.
    ~TimeRuler() override;

    // Plain clicks in the time area reach onClick.
    bool isClickable() const { return true; }
    bool acceptsClicks() const override { return isClickable(); }

    // The rows at the track's place; the "Buffered Frames" row paints the
    // scale. Marker colours are read from the view's slots at each paint.
    void draw(platform::ui::Canvas& canvas, const ClientRect& rect) override;
    // The ruler is no character's track: nothing is stored in one.
    void setCollapsed(bool collapsed) override;

    void onMarkerContextMenu(Marker& marker, const ClientPoint& point) override;
    void onContextMenu(const ClientPoint& point, int frame) override;
    // Hands the markers to onMarkersMoved, which makes the engine's commands
    // itself; the view gets none.
    std::unique_ptr<Command> createMoveCommand(const std::vector<Marker*>& markers, bool preview) override;
    // The engine follows the moved markers: the reticule moves the current
    // frame, the strobe sets the look-ahead's length, the save and loop
    // markers set their ranges and switch them on. The commands make one
    // "Move markers" step; the frame-buffer event is fired after it (when
    // the commands have run) for the reticule and the strobe, and for the
    // ranges only at the release. Returns 0.
    int onMarkersMoved(const std::vector<Marker*>& markers, bool dragging);
    // In the time area: the frame under the pointer becomes the current one.
    // Left of it: the pane takes the tracks' height.
    void onClick(const MouseMessage& message) override;
    void onMarkerDoubleClick(Marker&, const MouseMessage&) override {}

    // The refresh (GUI thread): markers from the engine, the idle flag,
    // following a running simulation, a repaint.
    void frameBufferChanged();
    // The runtime stopped (GUI thread): the view is idle.
    void runtimeEngineStopped();

    Marker* getReticule() const { return m_reticule; }
    Marker* getStrobeMarker() const { return m_strobe; }
    Marker* getSaveRangeMarker() const { return m_saveRange; }
    Marker* getLoopRangeMarker() const { return m_loopRange; }
    TimeRulerMarkerTrack* getBufferedFramesRow() const { return m_bufferedFrames; }

private:
    // One of the ruler's engine listeners: on the GUI thread it runs its
    // handler, elsewhere it queues it there.
    class EngineEventPart : public BaseEventListener {
    public:
        EngineEventPart(std::weak_ptr<TimeRuler*> ruler, void (TimeRuler::*handler)())
            : m_ruler(std::move(ruler)), m_handler(handler)
        {
        }
        void onEvent(int code) override;

    private:
        std::weak_ptr<TimeRuler*> m_ruler;
        void (TimeRuler::*m_handler)();
    };

    void buildRows();
    void pointMarkersAtColours();
    // The last buffered frame, 0 while nothing is buffered.
    int lastBufferedFrame() const;
    void resetSaveRange();
    void resetLoopRange();
    bool movesNeedCommands(const std::vector<Marker*>& markers);

    TriggeredEventView* m_eventView;
    RulerEngine* m_engine;
    TimeRulerMarkerTrack* m_bufferedFrames = nullptr;
    Marker* m_reticule = nullptr;
    Marker* m_strobe = nullptr;
    Marker* m_saveRange = nullptr;
    Marker* m_loopRange = nullptr;
    // Lives as long as the ruler; queued refreshes hold it weakly.
    std::shared_ptr<TimeRuler*> m_alive;
    EngineEventPart m_frameBufferPart;
    EngineEventPart m_runtimeStopPart;
};

} // namespace MultiTrackView
