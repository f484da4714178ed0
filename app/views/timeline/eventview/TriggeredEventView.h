#pragma once

// The folder app/views/timeline/eventview holds the event view as its tracks
// see it (`TriggeredEventView`), a character's event track
// (`CompositeEventTrack`: rows by priority, physics-level and transition
// bands, the channel display of the character's keys, the event and track
// menus with the pose files of desired-pose events and the key items, the
// undoable marker moves), the range question it asks through
// (`KeyRangeQuestion`, answered by `app/dialogs`), the "Event View" and
// "Indicator" preference pages (`EventViewPrefs`, `EventViewIndicator`); what
// it asks of the engine, its mode and the editing tools (`EventViewEngine`,
// answered by `OrvSEventViewEngine`), the marker kinds by event type with
// their classes, colours and labels (`EventMarkerKinds`), the preferences
// file's elements (`EventViewPreferencesXml`; fuzz entry point
// `timeline_preferences`) and the "Event View Options" tool sheet
// (`TriggeredEventViewPrefs`).

#include "app/views/timeline/View.h"
#include "app/views/timeline/eventview/EventMarkerKinds.h"
#include "base/core/commands/ContainerObserver.h"
#include "base/core/containers/SearchableMap.h"
#include "base/core/persist/Color.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/expr/properties/PropertySelectionListener.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MainFrameInterface;
class World;

namespace QXData {
class CharacterData;
class SceneData;
class TriggeredEventData;
class TriggeredEventInterface;
}

namespace MultiTrackView {

class CompositeEventTrack;
class EventViewEngine;
class Marker;
class TriggeredEventViewPrefs;

// The timeline window of the timeline editor: the time ruler on top and one
// track per character of the live scene, with a marker per timeline event,
// kept in step with the scene's characters and events (undo and redo
// included) and with the object selection in both directions. Its display
// preferences live in a small XML file of their own, edited in the "Event
// View Options" sheet. The engine is reached through an EventViewEngine.
// GUI thread only, except followSimulation (see there).
class TriggeredEventView : public View,
                           public ContainerObserver<QXData::CharacterData>,
                           public ContainerObserver<QXData::TriggeredEventInterface>,
                           public PropertySelectionListener,
                           public LoadableFromXML {
public:
    // Colours by their material names, beside the view's own slots.
    static constexpr const char* kReticuleColour = "Reticule";
    static constexpr const char* kBufferedFramesColour = "Buffered Frames";
    static constexpr const char* kChannelColourName = "Channel";
    static constexpr const char* kSavedFramesColour = "Saved Frames";
    static constexpr const char* kLoopRangeColour = "Loop Range";
    static constexpr const char* kStrobeColour = "TL: strobe";
    static constexpr const char* kMarkerSelectedColour = "Marker Selected";
    static constexpr const char* kMocapActiveColour = "TL: Mocap Active";
    static constexpr const char* kIncarnationColour = "Incarnation";
    // The second strobe colour is the strobe's at half opacity.
    static constexpr float kSecondStrobeAlpha = 0.5f;
    // Frames past the buffer's end that following a simulation shows, in
    // pixels at the current zoom.
    static constexpr int kFollowMarginPixels = 8;

    // The preferences file: its root element and its entry in the project.
    static constexpr const char* kElementName = "TriggeredEventView";
    static constexpr const char* kPreferencesFileType = "TimeLine";
    static constexpr const char* kPreferencesFileName = "userTimeLine";
    static constexpr const char* kSaveFailedMessage = "Saving preferences failed: \n";

    // Zoom to fit: the last frame of interest widened by 5% (a float
    // factor, as the stored zoom always had), never below the minimum end.
    static constexpr float kZoomToFitFactor = 1.05f;
    static constexpr int kZoomToFitMinimumEnd = 300;
    // The hosting frame's minimum height is the ruler's plus this.
    static constexpr int kMinimumHeightMargin = 9;

    // Over the engine facade.
    TriggeredEventView();
    // Over another engine: tests. The engine outlives the view.
    explicit TriggeredEventView(EventViewEngine& engine);
    ~TriggeredEventView() override;

    // The window exists: the time ruler becomes the first track (kept out
    // of collapse-all) and the preferences sheet's window is made. 0, or -1
    // when the window could not be made.
    int OnCreate() override;

    // Points every named colour slot at the colour of the material of that
    // name in the renderer's current material list; nothing without a list.
    void loadColours();
    const QX::Color& getDefaultColour() const { return m_defaultColour; }
    // The colour looked up under a name by the last loadColours (the
    // default grey before), or null for a name the view does not read.
    const QX::Color* findColour(const std::string& name) const;
    // The colour of a kind index (EventMarkerKinds); kind 10 is the
    // reticule's.
    const QX::Color* getKindColour(int kind) const;
    const QX::Color* getSecondStrobeColour() const { return m_secondStrobeColour; }

    // Whether the runtime neither simulates nor plays back, as the time
    // ruler last learnt it. GUI thread only.
    bool isIdle() const { return m_idle; }
    void setIdle(bool idle) { m_idle = idle; }
    // Shows frames -1 to the buffer's end and a margin, and repaints. The
    // ruler calls it from its refresh on the GUI thread.
    void followSimulation(int bufferedFrames);

    // The event shown by the marker, or null.
    virtual QXData::TriggeredEventData* findEvent(const Marker& marker) const;
    // The marker of the event, or null.
    Marker* findMarker(const QXData::TriggeredEventInterface* event) const;
    void bindEvent(const Marker& marker, QXData::TriggeredEventData* event);
    void unbindEvent(const Marker& marker);

    const QX::Color& getChannelColour() const { return m_channelColour; }
    void setChannelColour(const QX::Color& colour) { m_channelColour = colour; }
    // The channel display's style: ViewPreferences::kChannelBlock and on.
    int getChannelStyle() const { return preferences().channelStyle; }

    // The character's track, or null.
    CompositeEventTrack* findCharacterTrack(const QXData::CharacterData* character) const;
    // The main frame the character tracks import and edit through; not
    // owned, may be null.
    void setMainFrame(MainFrameInterface* frame);

    // Shows the whole of the scene: frames 0 to the last frame of interest
    // (loop and save range ends, events' ends, buffered frames), widened.
    virtual void zoomToFit();
    // The end frame zoomToFit shows for a last frame of interest.
    static int zoomToFitEnd(int lastFrame);

    // The preferences sheet: shown with its bottom left corner at the
    // screen point, or hidden.
    void showPreferences(const ScreenPoint& point);
    void hidePreferences();
    TriggeredEventViewPrefs& preferencesSheet() { return *m_prefs; }
    // Writes the preferences file (to the state folder when its own folder
    // cannot take it); failures reach the caller.
    void saveToFile();
    std::string preferencesFilePath() const;

    // The tool tip's lines of a marker, and the colour it is drawn in now.
    const QX::Color* getToolTip(Marker& marker, std::vector<std::string>& lines);

    // View hooks.
    void fitRange() override { zoomToFit(); }
    Size getPreferredSize() const override;
    void onHeaderClick(const ClientPoint& point, unsigned flags) override;
    void onSelectionChanged(unsigned flags, const std::vector<Marker*>& markers) override;
    void onWheel(unsigned flags, int notches, int x, int y) override;
    int getTooltipLines(Marker& marker, std::vector<std::string>& lines) override;

    // The character container.
    void containerChanged(int code) override;
    void containerRefreshed() override;
    void elementAdded(QXData::CharacterData* character, bool flag) override;
    void elementRemoved(QXData::CharacterData* character) override;
    // The event container.
    void elementAdded(QXData::TriggeredEventInterface* event, bool flag) override;
    void elementRemoved(QXData::TriggeredEventInterface* event) override;

    // Pulls the object selection into the view.
    void propertySelectionChanged(const UnsortedSet<PropertySource*>* selection) override;

    // The preferences file's element.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override { return kElementName; }

    // Brings every track and marker in line with the scene and repaints.
    void refresh();

private:
    void registerWithScene();
    void unregisterFromScene();
    void loadPreferencesFile();
    void fillColourTable(const std::function<const QX::Color*(const char*)>& colourOf);
    void refreshMarker(Marker& marker, QXData::TriggeredEventData& event);
    void describeTrack(CompositeEventTrack& track, QXData::CharacterData& character);
    QXData::CharacterData* characterOfTrack(const CompositeTrack& track) const;
    World* world() const;

    EventViewEngine* m_engine;
    // Lets a call queued onto the GUI thread find out that the view went.
    std::shared_ptr<TriggeredEventView*> m_alive = std::make_shared<TriggeredEventView*>(this);
    // The scene the view registered with, to withdraw from the same one.
    World* m_registeredWorld = nullptr;
    QXData::SceneData* m_registeredScene = nullptr;
    bool m_propertyListenerRegistered = false;
    MainFrameInterface* m_mainFrame = nullptr;

    // Event <-> marker; the markers belong to their rows.
    std::map<const Marker*, QXData::TriggeredEventData*> m_events;
    std::map<const QXData::TriggeredEventInterface*, Marker*> m_markers;

    SearchableMap<const QX::Color*> m_colourTable;
    std::array<const QX::Color*, EventMarkerKinds::kColourCount> m_kindColours{};
    const QX::Color* m_strobeColour = nullptr;
    const QX::Color* m_secondStrobeColour = nullptr;
    QX::Color m_channelColour;
    QX::Color m_defaultColour{0.5f, 0.5f, 0.5f, 1.0f};
    bool m_idle = true;
    std::unique_ptr<TriggeredEventViewPrefs> m_prefs;
    // The numbers of the preferences file read last that were refused.
    std::vector<InvalidXMLException> m_refusedPreferences;
};

} // namespace MultiTrackView
