#pragma once

#include "base/core/commands/ContainerEventDispatcher.h"
#include "base/core/commands/ListenerList.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/containers/SearchableMap.h"
#include "base/expr/properties/ExpressionTargets.h"
#include "base/expr/properties/UnitSettings.h"
#include "base/expr/script/ExpressionEntryList.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrData.h"
#include "scene/model/services/BehaviourInterface.h"
#include "scene/model/services/EvaluationTask.h"
#include "scene/model/services/EvolveEngineInterface.h"
#include "scene/model/services/StateMachineInterface.h"
#include "scene/model/document/WorldPrepareListener.h"
#include "scene/model/document/RefreshGraphicsClient.h"
#include "scene/nodes/tree/IdentityNode.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class NodeRename;
class PhysicsAdapter;
class ProgressClient;
class UnitsWithProperties;

namespace QXData {
class CharacterData;
class PoseData;
class MetaBodyData;
class SceneData;
} // namespace QXData

// The one live scene: the root of the scene graph, owner of the scene
// document and of the frame buffer that records the simulated frames. It
// lists the characters with their slots (and so their colours), holds the
// symbols scripts reach through it, and runs one simulation tick in a fixed
// order. It reaches physics, behaviours, evolution, events and the renderer
// only through the interfaces the scene declares.
class World : public IdentityNode,
              public LoadableFromXML,
              public WorldAccessor,
              public Properties::ExpressionTargets {
public:
    using Characters = std::vector<QXData::CharacterData*>;
    using CharacterDispatcher = ContainerEventDispatcher<Characters, QXData::CharacterData>;
    using CharacterSlot = std::pair<QXData::CharacterData*, std::int32_t>;

    // Run states: empty, loaded, transforms updated, prepared for editing,
    // physical, events started, simulating.
    enum SimulationState {
        EMPTY = 0,
        LOADED = 1,
        TRANSFORMS_UPDATED = 2,
        PREPARED = 3,
        PHYSICAL = 4,
        EVENTS_STARTED = 5,
        SIMULATING = 6
    };

    // The kind words of the World's own exceptions.
    static constexpr const char* kSlotKind = "int";
    static constexpr const char* kSymbolSourceKind = "SymbolSource";
    static constexpr const char* kVariableKind = "ValuePtrData";
    static constexpr const char* kWorldVariableKind = "ValuePtr";
    // The child symbol that names the current task's interpreters.
    static constexpr const char* kInterpretersName = "Interpreters";
    // The symbol under which the evolution settings are kept.
    static constexpr const char* kEvolutionName = "Evolution";
    // The symbol that is the channels' shared clock.
    static constexpr const char* kChannelFrameTimeName = "ChannelFrameTime";
    // The World file's children.
    static constexpr const char* kSensorsElementName = "Sensors";
    static constexpr const char* kSensorElementName = "WorldSensor";
    static constexpr const char* kVariablesElementName = "ry";
    static constexpr const char* kVariableElementName = "wx";
    // The project's entries that set-up reads: file types, and the names of
    // the World file and of the individual to run.
    static constexpr const char* kBehaviourFileType = "State";
    static constexpr const char* kEvolveEngineFileType = "EvolveEngine";
    static constexpr const char* kWorldFileType = "World";
    static constexpr const char* kWorldFileName = "world";
    static constexpr const char* kSceneFileType = "Scene";
    static constexpr const char* kIndividualFileType = "Individual";
    static constexpr const char* kIndividualFileName = "run";
    // The placeholder of a behaviour's code that names its character, and
    // the name it is set to.
    static constexpr const char* kCharacterPlaceholder = "$character";
    static constexpr const char* kDefaultCharacterName = "character01";
    // Shown when a bake begins.
    static constexpr const char* kCreateKeysText = "Preparing to create keys...";

    // Makes this the World of the program: the accessor, the frame-buffer
    // positions and the channels' clock point at it until it goes.
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // Steps down to the empty state and clears every program-wide pointer
    // that points at it.
    ~World() override;

    // The World, or null while there is none.
    static World* getInstance();

    // Publishes the nine script names of the class; once per process (a
    // repeat throws DuplicateNameException on the first name).
    static void registerSymbols();

    // The runtime engine's physics adapter; not owned.
    PhysicsAdapter* getPhysics() const { return m_physics; }
    void setPhysics(PhysicsAdapter* physics) { m_physics = physics; }
    QXData::SceneData& getScene() const { return *m_scene; }
    FrameBuffer& getFrameBuffer() { return m_frameBuffer; }
    // The simulation and playback cursors of the frame buffer.
    FrameBufferIterator& getSimulationCursor() { return m_frameBuffer.getRecordIterator(); }
    FrameBufferIterator& getPlaybackCursor() { return m_frameBuffer.getVisibleIterator(); }
    RendererHandle& getRenderer() { return m_rendererHandle; }
    ExpressionEntryList& getExpressionManager() { return *m_expressionManager; }
    UnitSettings& getUnits() { return m_units; }
    UnitsWithProperties& getUnitsSource() { return *m_unitsSource; }
    CharacterDispatcher& getCharacterDispatcher() { return *m_characterDispatcher; }
    int getSimulationState() const { return m_simulationState; }
    void setChannelFrameOffset(std::int32_t offset) { m_channelFrameOffset = offset; }
    std::int32_t getChannelFrameOffset() const { return m_channelFrameOffset; }

    // Each listener is told, in the order added, when a run is prepared;
    // not owned.
    void addPrepareListener(WorldPrepareListener* listener) { m_prepareListeners.push_back(listener); }
    // Clients told, in the order added, after the scene's graphics were
    // rebuilt; each is listed once, not owned, and removed before it goes.
    void addRefreshGraphicsClient(RefreshGraphicsClient* client);
    void removeRefreshGraphicsClient(RefreshGraphicsClient* client);
    void notifyRefreshGraphicsClients();

    // Fills the World from the current project: its behaviours, evolution
    // settings, World file, scene (an empty one without a "Scene" file) and
    // individual to run; the environment and then the scene's characters in
    // name order are listed, each with a pose. A World that is not empty
    // steps down to empty first. The World is then loaded. A missing World
    // file, or a missing "Background" file for a scene without its own
    // environment, throws NotFoundException naming the project entry. Parts
    // whose creator is not installed are left out.
    void setUpFromDocument();

    // Walks the run states one step at a time to the state asked for; see
    // lowerSimulationState and raiseSimulationState for what each step does.
    void setSimulationState(int state);

    // Characters.
    const Characters& getCharacters() const { return m_characters; }
    // The caller guarantees the index.
    QXData::CharacterData* getCharacterAt(int index) const { return m_characters[index]; }
    // The scene document's character of that name ("background" names the
    // environment); null, or NotFoundException ("character"), when missing.
    QXData::CharacterData* findCharacter(const std::string& name) override;
    QXData::CharacterData& getCharacter(const std::string& name) const;
    QXData::CharacterData* findCharacterByDisplayName(const std::string& name) const;
    // Lists the character, hangs it under the World (not owned), gives it
    // the next slot, keeps it as a symbol under its name, stores the World
    // in it (which gives it its slot's colour), and adds an empty pose of
    // its name when the scene document has none. A character that has a slot already is
    // refused with DuplicateNameException ("int", its address) before
    // anything changes.
    void addCharacter(QXData::CharacterData* character);
    // Removes the scene document's character of that name with its events,
    // channels, pose, symbol and slot; false, with nothing changed, when the
    // document has no such character. A character without a slot, or one
    // the document cannot erase (the environment), throws before anything
    // changes.
    bool removeCharacter(const std::string& name);
    // Removes the character as removeCharacter does and hands it back
    // instead of deleting it (null when the document has no such
    // character), so that an undone addition can be redone.
    std::unique_ptr<QXData::CharacterData> releaseCharacter(const std::string& name);
    // The character's slot; NotFoundException ("int", its address) when it
    // has none.
    std::int32_t lookupOrThrow(const QXData::CharacterData* character) const;
    // The character's slot, or -1.
    std::int32_t findCharacterSlot(const QXData::CharacterData* character) const;
    // The character with that slot, or null.
    QXData::CharacterData* getCharacterForSlot(std::int32_t slot) const;
    // Tells the character dispatcher's listeners that the list changed.
    void notifyCharactersChanged();
    // The body part a new sever event names: the first character's (in
    // name order) first joint below the root, that joint's body; the root's
    // own body when nothing hangs below it; null without characters.
    QXData::MetaBodyData* getDefaultBody() const;
    // Counts an editing tool checks against the physics world's limits.
    int countInertialBodies() const;
    int countCollisionSurfaces() const;
    int getMaxNumBodies() const;
    int getMaxNumCollisionSurfaces() const;

    // Symbols.
    // The named child source, then "Interpreters" of the current task (else
    // the evolution's task), then a direct child node.
    SymbolSource* getChildSymbol(const std::string& name) override;
    // A world variable of that name (a proxy of its value) before the
    // class's script names.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    void getChildNames(std::vector<std::string>& names) override;
    void getSymbolNames(std::vector<std::string>& names) override;
    // Stores the source under the name, replacing what was there.
    void setSymbolSource(const std::string& name, SymbolSource* source);
    // Scripts no longer resolve the name; nothing when it is not there.
    void removeSymbolSource(const std::string& name);
    // Lists the world sensor and keeps it under the name; a taken name is
    // refused with DuplicateNameException ("SymbolSource") and the sensor
    // stays with the caller.
    void addSensor(std::unique_ptr<SymbolSource>&& sensor, const std::string& name);
    const std::vector<std::unique_ptr<SymbolSource>>& getSensors() const { return m_sensors; }
    // A world variable definition; a taken name throws DuplicateNameException
    // ("ValuePtrData").
    void addVariable(const QXData::ValuePtrData& variable);
    // Rebuilds the variables' run-time values, which scripts then find by
    // name; a run start does it.
    void createWorldSymbols();

    // Behaviours, state machines and tasks.
    // Lists the behaviour (owned) and keeps it under its name.
    void addBehaviour(std::unique_ptr<BehaviourInterface>&& behaviour);
    const std::vector<std::unique_ptr<BehaviourInterface>>& getBehaviours() const { return m_behaviours; }
    // One state machine for every behaviour that is neither skipped nor run
    // by an event, each initialised; a run start does it.
    void createStateMachines();
    std::size_t getNumStateMachines() const { return m_stateMachines.size(); }
    // Replaces the evolution settings (owned) and keeps them as
    // "Evolution".
    void setEvolveEngine(std::unique_ptr<EvolveEngineInterface>&& engine);
    EvolveEngineInterface* getEvolveEngine() const { return m_evolveEngine.get(); }
    // The task now current: the given one; without one the default task,
    // else the evolution's, else none.
    EvaluationTask* setCurrentTask(EvaluationTask* task);
    // Replaces the project's own task (owned) and makes it current.
    void setDefaultTask(std::unique_ptr<EvaluationTask>&& task);
    EvaluationTask* getDefaultTask() const { return m_defaultTask.get(); }
    EvaluationTask* getCurrentTask() const { return m_currentTask; }

    // Frames, time and physics.
    std::int32_t getSimulationTickNumber() const { return m_tickNumber; }
    // The cursor's frame index less one; 0 on frames 0 and 1.
    std::int32_t getSimulationFrameNumber();
    std::int32_t getPlaybackFrameNumber();
    float getSimulationFrameTime();
    // (frame number + offset) × frame period, from the playback cursor while
    // a camera evaluates, else from the simulation cursor.
    float getChannelFrameTimeWithOffset();
    float getSimulationFrameRate() const;
    // 0 without a physics adapter.
    float getPhysicsTimeStep() const;
    float getSimulationTime() const;
    // Only before a run's first physics step; nothing without an adapter.
    void setGravity(float y);
    void setFriction(float friction);
    // The script function "getCollisionWithSensor": the first name's body
    // part's collision answer for the second; the null value when the first
    // names no body part.
    ExprParser::ValuePtr getCollisionWithSensor(const std::string& bodyName, const std::string& otherName);

    // Channels and viewports.
    float getChannelValue(const std::string& name) override;
    void setChannelValue(const std::string& name, float value) override;
    // The renderer's viewports into the scene's layout, and back; nothing
    // without a renderer.
    void storeViewportLayout();
    void applyViewportLayout();

    // Poses and channels.
    // Bakes the recorded motion of every character that is not drawn
    // through the renderer's cached list into new channels of the scene
    // document, replacing the channels its nodes had; the progress client
    // (may be null) gets the number of joints as its range.
    void createKeys(ProgressClient* progress);
    // Every animation channel starts its evaluation afresh and re-selects
    // its interpolation.
    void prepareAnimationChannels();
    // Each character's pose at frame 1 into the scene document's pose of its
    // name; NotFoundException ("pose") for a character without one. A frame
    // 1 a run recorded and nobody edited since gives the scene's own pose
    // instead. The simulation cursor keeps its position.
    void storeCharacterPoses();
    // Each pose of the scene document applied to its character at frame 1;
    // NotFoundException for a pose whose character is not in the scene.
    void applyStoredPoses();
    // The list gets one new pose per character, first to last, holding its
    // pose at the simulation cursor; the caller owns them.
    void captureCharacterPoses(std::vector<std::unique_ptr<QXData::PoseData>>& poses);
    // Each pose applied to the character of its name at the simulation
    // cursor; NotFoundException for a name not in the scene.
    void applyPoses(const std::vector<std::unique_ptr<QXData::PoseData>>& poses);

    // Run.
    // The step to the prepared state: render objects, frame-buffer bindings
    // of behaviours and variables, the prepare listeners, the physics debug
    // graphic.
    void prepareRun();
    // A root compound under which the characters (last to first), the
    // events and the World's other child nodes make their render objects;
    // it becomes the World's own render object. The nodes' transforms are
    // bound to the frame buffer on the way unless `bindFrames` is false.
    void buildRenderObjects(bool bindFrames = true);
    // The render objects and the physics debug graphic made again from the
    // scene with the renderer's settings as they are now, the recorded
    // frames and their bindings kept (the display options changed how
    // shapes are drawn). Before the World is prepared there is nothing to
    // make again: the preparation makes them.
    void rebuildRenderObjects();
    // The character's transforms and transition factor are recorded in the
    // World's frame buffer from now on.
    void bindToRecording(QXData::CharacterData& character);
    // Physics reset, characters back to their pose, events sorted and
    // refreshed.
    void restartRun();
    // Characters, task, world symbols, events, expressions and state
    // machines made ready for a run; the World is then simulating.
    void startRun();
    // Physics reset and every character back to its state at the cursor.
    void stopRun();
    // Below the prepared state nothing; else down to loaded and up to
    // prepared again, both cursors on frame 1.
    void rewind();
    // After the scene's data changed: the run objects built again from it,
    // as rewind does.
    void rebuildSimulation();
    void tick();
    void resetSimulation();
    void showBehavioursAtPlaybackFrame();
    // From the simulating state on, and while editing frames that a keyed
    // import or a run kept recorded, the characters take their state from
    // the visible frame. On the live frame they take back their own
    // transforms, which a recorded frame shown before replaced.
    void applyBufferedFrame();
    // The recorded frames stay to be shown while editing or posing: keys an
    // import put there, or a run's frames kept when editing resumed. The
    // view shows them until the World leaves the prepared and physical
    // states (a run, a new scene), which ends what they were recorded for.
    void showRecordedFrames() { m_showsRecordedFrames = m_simulationState == PREPARED || m_simulationState == PHYSICAL; }

    // ObjectNode: back to the empty state.
    void reset() override;
    // The World file: its sensors and variables; the World is then loaded.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    // LoadableFromXML
    void loadFromElement(AdvXMLParser::Element& element) override { loadFromXMLElement(element); }

    // WorldAccessor
    ObjectNode* getWorldNode() override { return this; }
    RendererHandle* getRendererHandle() override { return &m_rendererHandle; }
    PhysicsAdapter* getPhysicsAdapter() override { return m_physics; }
    QXData::AnimationData* getAnimationData() override;
    int getAngleUnit() override { return m_units.getAngleUnit(); }
    QXData::CharacterData* getEnvironmentCharacter() override;
    FrameBufferIterator* getFrameBufferDispatcher() override { return &getSimulationCursor(); }
    bool hasCharacterNamed(const std::string& name) override;
    bool hasCharacterWithDisplayName(const std::string& name) override;
    int getCharacterSlot(const QXData::CharacterData& character) override { return findCharacterSlot(&character); }
    void forgetCharacterName(const std::string& name) override;
    void registerCharacterName(QXData::CharacterData& character) override;
    void characterRenamed(QXData::CharacterData& character, const std::string& oldName) override;
    void partRenamed(QXData::CharacterData& character, const NodeRename& rename) override;
    void characterDisplayNameChanged(QXData::CharacterData&) override { notifyCharactersChanged(); }
    void deleteCharacter(const std::string& name) override { removeCharacter(name); }
    bool isCharacterEditingInactive() override;
    bool isEditingCharacterPair() override;

    // Properties::ExpressionTargets: the World's own entries.
    ExprParser::ValuePtr findExpressionText(const std::string& targetPath) override;

private:
    // Clears every program-wide pointer that points at this World.
    void releaseProgramWidePointers();
    void lowerSimulationState(int state);
    void raiseSimulationState(int state);
    // The physics debug graphic under the World's render object, when there
    // are both a renderer and physics.
    void addPhysicsDebugGraphic();
    void loadSensors(AdvXMLParser::Element& element);
    void loadVariables(AdvXMLParser::Element& element, const char* entryTag);
    std::vector<CharacterSlot>::const_iterator findSlotEntry(const QXData::CharacterData* character) const;
    static std::int32_t frameNumberOf(const FrameBufferIterator& cursor);
    // Whether the pose, captured at frame 1, is what a run recorded there:
    // each of its buffered joints unchanged since.
    bool isPoseAsRecorded(QXData::CharacterData& character, const QXData::PoseData& pose) const;
    // The character's pose in the scene, read at the live frame.
    void captureScenePose(QXData::CharacterData& character, QXData::PoseData& pose, FrameBufferIterator& live);

    std::int32_t m_channelFrameOffset = 0;
    std::int32_t m_tickNumber = -1;
    std::int32_t m_simulationState = EMPTY;
    bool m_showsRecordedFrames = false;
    PhysicsAdapter* m_physics = nullptr;
    FrameBuffer m_frameBuffer;
    Characters m_characters;
    SearchableMap<SymbolSource*> m_symbolSources;
    RendererHandle m_rendererHandle;
    EvaluationTask* m_currentTask = nullptr;
    std::unique_ptr<EvaluationTask> m_defaultTask;
    std::unique_ptr<QXData::SceneData> m_scene;
    std::unique_ptr<EvolveEngineInterface> m_evolveEngine;
    std::unique_ptr<ExpressionEntryList> m_expressionManager;
    SearchableMap<QXData::ValuePtrData> m_variables;
    SearchableMap<ExprParser::ValuePtr> m_worldSymbols;
    std::vector<std::unique_ptr<BehaviourInterface>> m_behaviours;
    std::vector<std::unique_ptr<StateMachineInterface>> m_stateMachines;
    std::vector<std::unique_ptr<SymbolSource>> m_sensors;
    std::vector<CharacterSlot> m_characterSlots;
    std::unique_ptr<CharacterDispatcher> m_characterDispatcher;
    UnitSettings m_units;
    std::unique_ptr<UnitsWithProperties> m_unitsSource;
    std::vector<WorldPrepareListener*> m_prepareListeners;
    ListenerList<RefreshGraphicsClient> m_refreshGraphicsClients;
};
