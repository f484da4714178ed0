#pragma once

#include "app/views/timeline/CompositeMarkerTrack.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QXData {
class CharacterData;
class TriggeredEventData;
}

class MainFrameInterface;
class OrvSEngine;
class OrvSMode;
class World;

namespace MultiTrackView {

class TriggeredEventView;

// One character's band of the event view: a row per event priority, the
// bands of its physics levels and transition windows behind the markers,
// and the menus that make, enable and delete its events and rows. The
// character is found again by its id in the World on every use and may be
// gone; then the track draws nothing of its own and its menus do nothing
// that needs it.
class CompositeEventTrack : public CompositeMarkerTrack {
public:
    // The event menu.
    static constexpr int kToggleEnabledId = 111;
    static constexpr int kSendToBackId = 105;
    static constexpr int kBringToFrontId = 106;
    static constexpr int kLoadPoseId = 109;
    static constexpr int kSavePoseId = 108;
    static constexpr int kDeleteSelectedEventsId = 110;
    // The track menu: its title, then the header's items...
    static constexpr int kTitleId = -1;
    static constexpr int kShowCharacterId = 117;
    static constexpr int kHideCharacterId = 118;
    static constexpr int kAddRowId = 111;
    static constexpr int kDeleteRowId = 112;
    static constexpr int kExpandId = 113;
    static constexpr int kCollapseId = 114;
    static constexpr int kExpandAllId = 115;
    static constexpr int kCollapseAllId = 116;
    static constexpr int kExitEditingId = 132;
    static constexpr int kEditInSceneId = 131;
    // ...or the event area's.
    static constexpr int kCreateActivePoseId = 102;
    static constexpr int kCreateBehaviourId = 101;
    static constexpr int kCreateConstraintId = 104;
    static constexpr int kCreateForceId = 109;
    static constexpr int kCreateSeverId = 108;
    static constexpr int kCreateAnimationId = 103;
    static constexpr int kCreateMotionTransferId = 105;
    static constexpr int kCreateSimulationId = 106;
    static constexpr int kCreateTransitionId = 107;
    static constexpr int kDeleteAllEventsId = 110;
    static constexpr int kCreateSingleKeyId = 121;
    static constexpr int kCreateAllKeysId = 122;
    static constexpr int kCreateAllKeysWithSimulationId = 123;
    static constexpr int kCreateAllKeysAllId = 124;
    static constexpr int kCreateAllKeysWithSimulationAllId = 125;
    static constexpr int kDeleteAllKeysId = 127;
    static constexpr int kDeleteKeyRangeId = 130;
    static constexpr int kDeleteKeyAtFrameId = 129;
    static constexpr int kDeleteKeysFromFrameId = 128;
    static constexpr int kZoomToFitId = 119;

    // The frames a new event spans by kind.
    static constexpr int kLongEventFrames = 60;
    static constexpr int kTransitionEventFrames = 15;
    // The engine event that tells the views the current frame moved.
    static constexpr int kFrameBufferEngineEvent = 5;
    // Marker kind of a desired-pose event.
    static constexpr int kDesiredPoseMarkerKind = 4;
    // Physics levels with bands, and the full level, which has edges only.
    static constexpr int kFullPhysicsLevel = 6;
    // Added before rounding a marker's frame.
    static constexpr double kFrameRoundingBias = 1e-11;
    // An open end of a band.
    static constexpr float kOpenEnd = 3.4028235e38f;
    // The narrowest key of the single-line channel display, in pixels.
    static constexpr int kMinKeyWidth = 2;
    // The first key of the single-line display is compared with this edge.
    static constexpr int kNoKeyDrawn = -1;
    // Physics level of the simulation event that opens the keyed motion.
    static constexpr int kKeyedStartPhysicsLevel = 0;
    // deleteKeys' end that means "to the last key".
    static constexpr int kToLastKey = -1;

    // Pose files.
    static constexpr const char* kPoseFileFilter = "kestrova PE Poses (*.kpp)|*.kpp|All Files (*.*)|*.*||";
    static constexpr const char* kPoseFileExtension = "KPP";

    static constexpr const char* kDeleteTrackQuestion =
        "Are you sure you want to delete all the timeline events on this track?";
    static constexpr const char* kDeleteAllEventsQuestion = "Are you sure you want to delete all the timeline events?";
    static constexpr const char* kDeleteKeysQuestion = "Are you sure you want to delete all the keys?";
    static constexpr const char* kDeleteKeyAtFrameText = "Delete Key At Frame ";
    static constexpr const char* kDeleteKeysFromFrameText = "Delete Keys From Frame ";

    CompositeEventTrack(int characterId, const std::string& name, TriggeredEventView& view, int rowCount);
    ~CompositeEventTrack() override;

    // The main frame that imports animation and edits characters; null for
    // none. Not owned.
    void setMainFrame(MainFrameInterface* frame) { m_mainFrame = frame; }

    // The row, made with every row above it when it is past the last; none
    // past the most rows a timeline holds.
    MarkerTrack* getSubTrackForRow(int row);
    // A new empty row at the index; the events below move down with it in
    // one undo step. None when the track holds the most rows already.
    void insertRow(int index);
    // The row at the index goes and is destroyed; the events below move up
    // in one undo step.
    void deleteRow(int index);

    const QX::Color* getColour() const override;
    bool isHighlighted() const override;
    void drawOverlay(platform::ui::Canvas& canvas, const ClientRect& rect) override;
    void onMarkerContextMenu(Marker& marker, const ClientPoint& point) override;
    void onContextMenu(const ClientPoint& point, int frame) override;
    std::unique_ptr<Command> createMoveCommand(const std::vector<Marker*>& markers, bool preview) override;
    void onMarkerDoubleClick(Marker& marker, const MouseMessage& message) override;

private:
    QXData::CharacterData* character() const;
    void renumberFrom(int index);
    void rowsEdited();
    void drawPhysicsLevelBands(platform::ui::Canvas& canvas, const ClientRect& rect, int level, bool transitions);
    void drawChannelDisplay(platform::ui::Canvas& canvas, const ClientRect& rect);
    // Simulation events at the first and the last keyed frame.
    void addKeySimulationEvents(QXData::CharacterData& keyed);
    void savePose(QXData::TriggeredEventData* event);
    void loadPose(QXData::TriggeredEventData* event);
    bool isBackMost(const Marker& marker) const;
    bool isFrontMost(const Marker& marker) const;
    void runHeaderItem(int id, int row);
    void runEventAreaItem(int id, int row, int frame);
    QXData::TriggeredEventData* createEvent(int kind, int start, int end, int row, bool select);

    TriggeredEventView* m_eventView;
    MainFrameInterface* m_mainFrame = nullptr;
    std::vector<std::pair<float, float>> m_ranges;
};

} // namespace MultiTrackView
