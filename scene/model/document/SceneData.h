#pragma once

#include "base/core/commands/ContainerEventDispatcher.h"
#include "base/core/persist/LoadableFromXMLStrictCompatible.h"
#include "base/core/containers/SearchableMap.h"
#include "base/expr/values/SymbolPtrMap.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/services/GraphSettingsInterface.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/document/SceneNote.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/model/document/ViewportLayout.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "scene/nodes/tree/TransformNode.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FileIOInterface;
class NodeRename;

namespace QXData {

class BackGroundData;
class CharacterData;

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
    using IOOptions = std::map<std::string, std::unique_ptr<FileIOInterface>>;
    using Ranges = std::vector<std::pair<float, float>>;

    static constexpr int kCurrentReleaseVersion = 18;
    static constexpr int kCurrentCharacterVersion = 5;
    // Scenes older than this start a character at level 0 from frame 0
    // when it has an incarnation event.
    static constexpr int kIncarnationRuleReleaseVersion = 13;
    static constexpr const char* kBackgroundName = "background";
    static constexpr const char* kEventsNodeName = "Events";
    static constexpr const char* kUnknownCpuType = "Unknown";
    static constexpr const char* kElementName = "Scene";
    static constexpr const char* kEmptySceneText = "<Scene/>";
    // The format whose settings mirror those of "ASF" on every request.
    static constexpr const char* kAmcFormatName = "AMC";
    static constexpr const char* kAsfFormatName = "ASF";

    // Release thresholds of the older layouts the reader accepts.
    // Events are kept in one "Events" element from this release on.
    static constexpr int kEventsElementReleaseVersion = kCurrentReleaseVersion;
    // From this release a behaviour is named by "behaviourName" and sever
    // events are stored as "SeverEvent".
    static constexpr int kBehaviourNameReleaseVersion = 5;
    // From this release the scene's characterVersion is read and a
    // referenced character's own nodes come from the scene.
    static constexpr int kCharacterVersionReleaseVersion = 4;
    // Scenes of this release number their physics levels the old way.
    static constexpr int kOldPhysicsLevelsReleaseVersion = 1;
    // The character version of scenes older than characterVersionReleaseVersion.
    static constexpr int kOldCharacterVersion = 3;
    // Physics levels: the old number of full physics and its new one; the
    // level of the start event the incarnation upgrade adds.
    static constexpr int kOldFullPhysicsLevel = 5;
    static constexpr int kFullPhysicsLevel = 6;
    static constexpr int kCollisionOnlyPhysicsLevel = 2;
    static constexpr int kStartPhysicsLevel = 0;
    // The old single behaviour: its frames and the character text it is made with.
    static constexpr int kPrimaryBehaviourEndFrame = 20;
    static constexpr const char* kPrimaryBehaviourCharacter = "Zorv2: Arms Windmill 2.0";
    // Project file types and the environment's file name.
    static constexpr const char* kBackgroundFileType = "Background";
    static constexpr const char* kCharacterFileType = "Character";
    static constexpr const char* kCharacterImportFileType = "CharacterImport";
    // The event element tags; each names a kind in ClassFactory<TriggeredEventInterface>,
    // where the events library registers its kinds. Old scenes store sever
    // events as oldSeverEventTag.
    static constexpr const char* kTransitionEventTag = "TransitionEvent";
    static constexpr const char* kIncarnationEventTag = "IncarnationEvent";
    static constexpr const char* kBehaviourEventTag = "SecondaryBehaviour";
    static constexpr const char* kForceEventTag = "ForceEvent";
    static constexpr const char* kConstraintEventTag = "TertiaryBehaviour";
    static constexpr const char* kSeverEventTag = "SeverEvent";
    static constexpr const char* kOldSeverEventTag = "BehaviourEvent";
    static constexpr const char* kRigEventTag = "RigEvent";
    static constexpr const char* kDesiredPoseEventTag = "DesiredPoseEvent";
    static constexpr const char* kAnimationEventTag = "AnimationEvent";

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

    // What a scene file is refused for before anything open is given up:
    // a number that is not finite (refuseNonFiniteNumbers), a viewport
    // layout that cannot be applied (ViewportLayout::loadFromXML). Throws
    // InvalidXMLException naming the first.
    static void refuseBeforeLoad(const AdvXMLParser::Element& scene);

    // LoadableFromXMLBase: the scene file, checked by refuseBeforeLoad first.
    // A read that fails after that leaves what was read so far in the
    // document.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;

    // Reads one character of the scene file and inserts it.
    void importCharacter(AdvXMLParser::Element& element, int releaseVersion);
    // Each object of the map, in key order, writes itself into a group child
    // (when a group name is given, else into the parent), or into a new
    // child named by the item name; the progress steps after each. Nothing,
    // not even the group, for an empty map.
    template <typename Map>
    static void saveMap(const Map& map, AdvXMLParser::Element& parent, const char* groupName,
                        const char* itemName, ProgressClient* progress);
    // Each event in order writes its kind's element under the element.
    void saveEvents(AdvXMLParser::Element& eventsElement) const;
    // Appends one new event per child of the container whose tag is the
    // tag, read from that child, in document order; an absent container
    // adds nothing. UnregisteredTypeException when no kind is registered
    // for the tag.
    static void loadEventsOfKind(const AdvXMLParser::Element& container, const std::string& tag, Events& events,
                                 bool clearFirst);
    // Scenes older than the incarnation rule: a character whose incarnation
    // events switch on physics but none of which starts at frame 0 gets a
    // start event at level 0 there.
    void upgradeIncarnationEvents();
    // The load from a named child of the root stays as inherited.
    using LoadableFromXMLStrictCompatible::load;
    // ManagedFileDataObject: the whole scene file. Parse errors raise
    // InvalidXMLException naming the file; every other error of the reader
    // propagates unchanged.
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
    // Takes the character out of the document and hands it over;
    // NotFoundException when there is none of that name.
    std::unique_ptr<CharacterData> releaseCharacter(const std::string& name);
    // Switches the named character's effectors to its "Default" calibration;
    // nothing when there is no such character.
    void applyDefaultCalibration(const std::string& characterName);
    const Characters& getCharacters() const { return m_characters; }
    // The character has a new name: the character list, its stored pose,
    // the keys of its parts and the events that name it follow. A record of the old name that belongs
    // to another character, or a new name another record holds already,
    // is left alone.
    void characterRenamed(CharacterData& character, const std::string& oldName);
    // A body part or joint of the character has a new name: every
    // character's nodes and records that keep it by name (a joint's body
    // parts, rig nodes, sensors, effectors, virtual muscles), the
    // character's stored pose and the events follow it.
    void partRenamed(CharacterData& character, const NodeRename& rename);
    BackGroundData& getBackground() const { return *m_background; }

    // Poses and import/export settings.
    void addPose(const std::string& name, std::unique_ptr<PoseData> pose);
    PoseData& getPose(const std::string& name) const;
    void erasePose(const std::string& name);
    const Poses& getPoses() const { return m_poses; }
    void addIOOptions(const std::string& formatName, std::unique_ptr<FileIOInterface> io);
    FileIOInterface* getFileIOOptions(const std::string& formatName);
    bool hasFileIOOptions(const std::string& formatName) const { return m_ioOptions.count(formatName) != 0; }
    void eraseFileIOOptions(const std::string& formatName);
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
    // The graph settings, not owned; while attached they are saved as
    // "GraphView" and read from it (or from the null element when the file
    // has none).
    GraphSettingsInterface* getGraphData() const { return m_graphData; }
    void setGraphData(GraphSettingsInterface* data) { m_graphData = data; }
    ProgressClient* getProgress() const { return m_progress; }
    void setProgress(ProgressClient* progress) { m_progress = progress; }
    bool hasEngineSettings() const { return m_hasEngineSettings; }
    bool getUseDefaultGround() const { return m_useDefaultGround; }
    void setUseDefaultGround(bool use) { m_useDefaultGround = use; }
    int getCharacterVersion() const { return m_characterVersion; }
    int getReleaseVersion() const { return m_releaseVersion; }
    const std::string& getCpuType() const { return m_cpuType; }

private:
    // Reading steps of the scene file.
    void loadEnvironment(AdvXMLParser::Element& scene);
    void loadCharacters(AdvXMLParser::Element& scene);
    void loadPoses(AdvXMLParser::Element& scene);
    // Answers the length of the text the events were read from.
    int loadEvents(AdvXMLParser::Element& scene);
    void indexEvents();
    void loadIOSessions(AdvXMLParser::Element& scene);
    void loadCharacterFromProjectFile(const std::string& path, const std::string& name);
    bool loadReferencedCharacter(CharacterData& character, AdvXMLParser::Element& element);
    // The sum of what a save advances its progress by.
    int saveProgressRange() const;
    void showProgress(const std::string& text) const;
    void advanceProgress(int amount, const std::string& text) const;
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
    GraphSettingsInterface* m_graphData = nullptr;
    IOOptions m_ioOptions;
    Poses m_poses;
    bool m_hasEngineSettings = false;
    bool m_useDefaultGround = false;
    int m_characterVersion = kCurrentCharacterVersion;
    int m_releaseVersion = kCurrentReleaseVersion;
    std::string m_cpuType = kUnknownCpuType;
    ProgressClient* m_progress = nullptr;
};

template <typename Map>
void SceneData::saveMap(const Map& map, AdvXMLParser::Element& parent, const char* groupName, const char* itemName,
                        ProgressClient* progress)
{
    if (map.empty())
        return;
    AdvXMLParser::Element& group = groupName ? parent.addElement(groupName) : parent;
    for (const auto& [key, object] : map) {
        object->saveToXML(itemName ? group.addElement(itemName) : group);
        if (progress)
            progress->step();
    }
}

// Sets the modified flag of the current scene, when there is one.
void markSceneModified();

} // namespace QXData
