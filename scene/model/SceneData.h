#pragma once

#include "base/core/ContainerEventDispatcher.h"
#include "base/core/LoadableFromXMLStrictCompatible.h"
#include "base/core/SearchableMap.h"
#include "base/expr/values/SymbolPtrMap.h"
#include "scene/model/CharacterEditContext.h"
#include "scene/model/EngineData.h"
#include "scene/model/PoseData.h"
#include "scene/model/SceneNote.h"
#include "scene/model/TriggeredEventInterface.h"
#include "scene/model/ViewportLayout.h"
#include "scene/nodes/AnimationData.h"
#include "scene/nodes/TransformNode.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QXFileIO;
class ProgressClient;

namespace QXData {

class BackGroundData;
class CharacterData;
class GraphEngineData;

// The scene document: everything a scene file holds and the program keeps
// between simulation runs. One instance lives for the whole run; a new,
// opened or reverted scene clears and re-loads it.
class SceneData : public LoadableFromXMLStrictCompatible, public AnimationData {
public:
    using Characters = CharacterEditContext::Characters;
    using Events = std::vector<std::unique_ptr<TriggeredEventInterface>>;
    using EventNames = SearchableMap<TriggeredEventInterface*, GetNameFromAttribute<TriggeredEventInterface*>>;
    // Scripts reach the listed events by name through it.
    using EventSymbols = SymbolPtrMap<EventNames>;
    using EventDispatcher = ContainerEventDispatcher<Events, TriggeredEventInterface>;
    using Poses = std::map<std::string, std::unique_ptr<PoseData>>;
    using IOOptions = std::map<std::string, std::unique_ptr<QXFileIO>>;
    using Ranges = std::vector<std::pair<float, float>>;

    static constexpr int currentReleaseVersion = 18;
    static constexpr int currentCharacterVersion = 5;
    // Scenes older than this start a character at level 0 from frame 0
    // when it has an incarnation event.
    static constexpr int incarnationRuleReleaseVersion = 13;
    static constexpr const char* backgroundName = "background";
    static constexpr const char* eventsNodeName = "Events";
    static constexpr const char* unknownCpuType = "Unknown";
    static constexpr const char* elementName = "Scene";
    static constexpr const char* emptySceneText = "<Scene/>";
    // The format whose settings mirror those of "ASF" on every request.
    static constexpr const char* amcFormatName = "AMC";
    static constexpr const char* asfFormatName = "ASF";

    SceneData();
    SceneData(const SceneData&) = delete;
    SceneData& operator=(const SceneData&) = delete;
    ~SceneData() override;

    // The scene the constructor made current; null once it is destroyed.
    static SceneData* getCurrentScene();

    // Registers the scene's creator under "SceneData" in the factory of
    // managed documents: it makes a new empty scene, also from a scene
    // source. Part of the model's registration routine; runs once.
    static void registerDocumentCreator();

    // The base name of new events of a kind code; "" outside the table.
    static const char* getEventBaseName(int kind);

    // LoadableFromXMLBase
    void loadFromElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;
    // ManagedFileDataObject
    bool load(const std::string& path) override;

    // A new, empty scene: "<Scene/>" loaded through the text loader.
    void loadEmptyScene();

    // Drops events, import and export settings and channels and resets the
    // nodes and the viewport layout; characters, poses, engine settings,
    // note and versions stay for the reader to replace.
    void clear();

    // Characters. "background" always names the environment.
    CharacterData* findCharacter(const std::string& name) const;
    CharacterData& getCharacter(const std::string& name) const;
    CharacterData* findCharacterByDisplayName(const std::string& name) const;
    void insertCharacter(const std::string& name, std::unique_ptr<CharacterData> character);
    void eraseCharacter(const std::string& name);
    // Switches the named character's effectors to its "Default" calibration;
    // nothing when there is no such character.
    void applyDefaultCalibration(const std::string& characterName);
    const Characters& getCharacters() const { return m_characters; }
    BackGroundData& getBackground() const { return *m_background; }

    // Poses and import/export settings.
    void addPose(const std::string& name, std::unique_ptr<PoseData> pose);
    PoseData& getPose(const std::string& name) const;
    void erasePose(const std::string& name);
    const Poses& getPoses() const { return m_poses; }
    void addIOOptions(const std::string& formatName, std::unique_ptr<QXFileIO> io);
    QXFileIO* getFileIOOptions(const std::string& formatName);
    const IOOptions& getIOOptions() const { return m_ioOptions; }

    // Events.
    // A new event of the kind with a unique name, registered and parented
    // under the events node but not yet in the list; null, with nothing
    // registered, for a kind the event factory does not make.
    std::unique_ptr<TriggeredEventInterface> createEvent(int kind, int startFrame, int endFrame, int priority,
                                                         CharacterData* character);
    // Puts the event into the list in run order.
    void addEvent(std::unique_ptr<TriggeredEventInterface> event);
    // Takes the event out of the list and hands its ownership back to the
    // caller; null when it is not in the list.
    std::unique_ptr<TriggeredEventInterface> removeEvent(TriggeredEventInterface* event);
    // Destroys every event and forgets every event name.
    void clearEvents();
    void sortEvents();
    std::string makeUniqueEventName(const std::string& name) const;
    // DuplicateNameException ("TriggeredEventData") for a taken name.
    void registerEventName(const std::string& name, TriggeredEventInterface* event);
    // The listed event registered under the name, or null.
    TriggeredEventInterface* findEvent(const std::string& name) const;
    // Event kinds call it when an event's name has changed: an event
    // registered under its old name is registered under its new one instead.
    // A new name that another listed event is registered under stays with
    // that event.
    void eventRenamed(TriggeredEventInterface& event, const std::string& oldName);
    bool containsEvent(const TriggeredEventInterface* event) const;
    void updateEventOverlaps(const CharacterData* character);
    void updateAnimationEventSplits();
    void rescaleEventFrames(float newRate, float oldRate);
    void getPhysicsLevelRanges(const CharacterData* character, int level, Ranges& ranges,
                               bool transitionsOnly) const;
    int getLastEventFrame() const;
    bool hasIncarnationEvent(const CharacterData* character) const;
    CharacterData* getEventCharacter(TriggeredEventInterface& event) const;
    void removeObjectNameFromEvents(const std::string& name);
    const Events& getEvents() const { return m_events; }
    const EventNames& getEventNames() const { return m_eventsByName; }
    // The listed events as children by name; the World publishes it as
    // "Events".
    EventSymbols& getEventSymbols() { return m_eventSymbols; }
    EventDispatcher& getEventDispatcher() { return *m_eventDispatcher; }
    TransformNode& getEventsNode() { return m_eventsNode; }

    // The note.
    void getNote(bool& showOnOpen, std::string& text) const;
    void setNote(bool showOnOpen, const std::string& text);

    EngineData& getEngine() { return m_engine; }
    ViewportLayout& getViewportLayout() { return m_viewportLayout; }
    CharacterEditContext& getEditContext() { return *m_editContext; }
    GraphEngineData* getGraphData() const { return m_graphData; }
    void setGraphData(GraphEngineData* data) { m_graphData = data; }
    ProgressClient* getProgress() const { return m_progress; }
    void setProgress(ProgressClient* progress) { m_progress = progress; }
    bool hasEngineSettings() const { return m_hasEngineSettings; }
    bool getUseDefaultGround() const { return m_useDefaultGround; }
    void setUseDefaultGround(bool use) { m_useDefaultGround = use; }
    int getCharacterVersion() const { return m_characterVersion; }
    int getReleaseVersion() const { return m_releaseVersion; }
    const std::string& getCpuType() const { return m_cpuType; }

private:
    // Run before the name index and the dispatcher go.
    void releaseEventNode(TriggeredEventInterface& event);
    // The entry's event when it is listed and still carries the name; null
    // otherwise.
    TriggeredEventInterface* listedUnder(TriggeredEventInterface* entry, const std::string& name) const;

    Characters m_characters;
    std::unique_ptr<BackGroundData> m_background;
    SceneNote m_note;
    std::unique_ptr<CharacterEditContext> m_editContext;
    Events m_events;
    EventNames m_eventsByName;
    EventSymbols m_eventSymbols;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    TransformNode m_eventsNode;
    EngineData m_engine;
    ViewportLayout m_viewportLayout;
    GraphEngineData* m_graphData = nullptr;
    IOOptions m_ioOptions;
    Poses m_poses;
    bool m_hasEngineSettings = false;
    bool m_useDefaultGround = false;
    int m_characterVersion = currentCharacterVersion;
    int m_releaseVersion = currentReleaseVersion;
    std::string m_cpuType = unknownCpuType;
    ProgressClient* m_progress = nullptr;
};

// Sets the modified flag of the current scene, when there is one.
void markSceneModified();

} // namespace QXData
