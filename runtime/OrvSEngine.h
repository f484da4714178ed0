#pragma once

#include "base/core/commands/CommandHistoryChangedListener.h"
#include "base/core/containers/UnsortedSet.h"
#include "physics/joints/EngineEvents.h"
#include "runtime/EvolutionEventListener.h"
#include "runtime/FrameBufferEventListener.h"
#include "runtime/IdleUpdateEventSource.h"
#include "runtime/ToolEngineClient.h"
#include "scene/model/editing/EditingSelection.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QXData {
class CharacterData;
class GraphEngineData;
class SceneData;
class TriggeredEventData;
} // namespace QXData
class BaseEventDispatcher;
class BaseEventListener;
class HasDependentSelection;
class PropertySelectionListener;
class PropertySource;
class SecondarySelectionStatusListener;
class SelectionListener;
class BehaviourCompatibilityTable;
class CommandHistory;
class EvolutionRunControl;
class GraphEngine;
class OrvSMode;
class OrvSModeManager;
class PropertySelectionEngineInterface;
class Renderer;
class RuntimeEngine;
class ToolEngineInterface;
class VersionControlManager;
class ViewManagerInterface;
class XMLSchema;

// The one object through which the user interface reaches the simulation
// runtime. It owns the runtime engine, the mode manager with its modes, the
// graph engine and its settings, the schema, the behaviour compatibility
// table, the version-control preferences, the editing tools' property
// selection and view manager (when the tools library is there) and the
// command history; it keeps the engine event table and brings the runtime
// up after a document was read and down again. One per process; every
// operation runs on the user-interface thread.
class OrvSEngine : public ToolEngineClient,
                   public FrameBufferEventListener,
                   public IdleUpdateEventSource,
                   public EvolutionEventListener,
                   public CommandHistoryChangedListener,
                   public EngineEvents {
public:
    // The engine event table's entries.
    enum EngineEventId {
        SceneEvents = 0,
        EngineLoaded = 1,
        EngineUnloading = 2,
        EngineShutdown = 3,
        IdleUpdate = 4,
        FrameBuffer = 5,
        FsmEditor = 6,
        GraphView = 7,
        RuntimeStop = 8,
        EngineEventCount = 9
    };

    // The imports the engine reads when it is built and writes when it goes.
    static constexpr const char* kSchemaImportType = "XML";
    static constexpr const char* kSchemaImportName = "xmlSchema";
    static constexpr const char* kCompatibilityImportType = "CharacterManager";
    static constexpr const char* kCompatibilityImportName = "behaviourCompatibilityTable";
    static constexpr const char* kVersionControlImportType = "VersionControl";
    static constexpr const char* kVersionControlImportName = "versionControl";
    // What a version-control preferences file that cannot be read is told
    // with: the caption, then the text, the fault naming the file, and the
    // last line.
    static constexpr const char* kVersionControlLoadFailedCaption = "ERROR";
    static constexpr const char* kVersionControlLoadFailedText = "Version control preferences file failed to load!\r\n";
    static constexpr const char* kVersionControlRevertText = "kestrova will revert to defaults.";
    static constexpr const char* kNoVersionControlFileLogLine =
        "No version-control preferences saved yet; using the defaults instead of ";
    static constexpr const char* kPreferencesImportType = "Preferences";
    static constexpr const char* kPreferencesImportName = "preferences";
    // The project file the runtime engine's settings are read from (the
    // first of the type).
    static constexpr const char* kEngineProjectFileType = "Engine";
    // The project file a scene document is read from and saved to.
    static constexpr const char* kSceneProjectFileType = "Scene";
    static constexpr const char* kSceneProjectFileName = "scene01";
    // The configuration projects, each a project file of this type naming a
    // project that replaces the current one.
    static constexpr const char* kConfigurationProjectFileType = "Project";
    static constexpr const char* kSceneImportConfiguration = "kestrovaImportAnimation";
    static constexpr const char* kNewSceneConfiguration = "kestrovaScene";
    static constexpr const char* kCharacterEditingConfiguration = "kestrovaCharacterEditing";
    // What a file of a kind this program neither opens nor saves gets.
    static constexpr const char* kUnsupportedFileTypeMessage = "Unsupported file type";
    // The run-log line of a refused open is this, the path and the reason.
    static constexpr const char* kUnsupportedOpenLogStart = "Failed to load ";
    static constexpr const char* kUnsupportedOpenLogEnd = " because it is an unsupported file type";
    // The standard-output line of a project file's save.
    static constexpr const char* kProjectSaveLine = "Saving dependent files in FileProject (but not the actual .qxp file)";

    // Builds the engine in its fixed order (see the source); the runtime is
    // not loaded yet and mode 0 is current. Errors of the files read here
    // reach the caller.
    OrvSEngine();
    // Writes the version-control preferences, empties the listener lists,
    // shuts the runtime down and deletes the owned parts in order.
    ~OrvSEngine() override;
    OrvSEngine(const OrvSEngine&) = delete;
    OrvSEngine& operator=(const OrvSEngine&) = delete;

    // The engine, or null when none exists.
    static OrvSEngine* getInstance();
    // Why the installed files every new scene is built from (the path
    // table, the schema, the new scene's project) cannot be read, naming
    // the file and the fault; empty when they can. Nothing can stand in for
    // them, so a program asks before it makes its first window (and its
    // first document: the check's own project is current while it reads).
    static std::string installedDataProblem();
    // Sets the process-wide user-interface flag.
    static void setInteractive(bool interactive);
    // The process-wide render-object option: whether scene nodes make their
    // display objects and the runtime's ticks draw. Off until set.
    static void setRenderObjectsEnabled(bool enabled);
    static bool areRenderObjectsEnabled();

    // Brings the runtime up for the document just read (its steps are in
    // the source). Loading again repeats the whole sequence.
    void loadRuntimeEngine();
    // Document files, by their upper-case extension: a project file (QXP)
    // is loaded into the current file project, a scene (KPS, KNS) is
    // activated; any other kind is logged and refused with a QXException.
    // The current mode then loads the runtime.
    void openFile(const std::string& path);
    // Nothing while the engine is not initialised. A scene's entry is
    // pointed at the path, a project's entries stay; then the current mode
    // prepares the save and writes the project's loaded files. Other kinds
    // are refused with a QXException before anything changes.
    void saveFile(const std::string& path);
    // The scene configuration replaces the file project, its scene entry is
    // pointed at the absolute path and the current mode loads the runtime.
    // A configuration without that entry throws NotFoundException.
    void activateScene(const std::string& path);
    // The configuration replaces the file project, then the current mode
    // loads the runtime.
    void newSceneDocument();
    void newCharacterEditingDocument();
    // The current file project loads the configuration entry's project;
    // NotFoundException when neither it nor the system project names one.
    void loadSceneImportProject();
    void loadNewSceneProject();
    void loadCharacterEditingProject();
    // Writes the view preferences (when the tools made a view manager) and
    // the version-control preferences where the preferences are kept.
    void savePreferences();
    // Fires EngineShutdown, stops evolution and the runtime, then unloads.
    void shutdown();
    // Mode 0, then the property selection, the runtime engine and the view
    // manager are deleted; the engine is no longer initialised.
    void unloadRuntime();

    // Dispatches entry id with the argument as its code. An id outside the
    // table is refused with std::out_of_range.
    void fireEvent(int id, int argument) override;
    BaseEventDispatcher* getEventDispatcher(int id) override;
    // Appends the listener to entry id's base listeners unless it is there;
    // nothing for an empty entry. Not owned.
    void addEventListener(int id, BaseEventListener* listener);
    // Removes the listener's first occurrence.
    void removeEventListener(int id, BaseEventListener* listener);

    // The View menu's renderable types.
    enum RenderableType {
        MassObjects = 0,
        CollisionObjects = 1,
        FluidObjects = 2,
        Relationships = 3,
        Joints = 4,
        GraphicalObjects = 5,
        Markers = 7,
        Events = 9,
        JointLimits = 10,
        CharacterCubes = 11,
        Bones = 12
    };
    // The mirror operations of the character-editing menu.
    enum MirrorOperation {
        MirrorLeftToRight = 0,
        MirrorRightToLeft = 1,
        MirrorSelectedLeftToRight = 2,
        MirrorSelectedRightToLeft = 3
    };
    // The macros the event deletions make.
    static constexpr const char* kDeleteAllEventsMacro = "Delete all events";
    static constexpr const char* kDeleteTrackEventsMacro = "Delete character track events";

    // Frames and ranges. goToFrame runs always; a negative frame is frame 0.
    void goToFrame(int frame);
    void setUsePlaybackRange(bool use);
    void setUseSaveRange(bool use);
    // {start, end}; {0, 0} before the engine is initialised.
    std::pair<int, int> getPlaybackRangeIndices() const;
    std::pair<int, int> getSaveRange() const;

    // Each followed by a redraw request when there is a renderer.
    void undo();
    void redo();

    // Timeline events. createEvent hands its arguments to the scene
    // document and submits the new event's creation; null before the engine
    // is initialised or for a kind that makes no event. The setters submit
    // their command only for a given event whose values change.
    QXData::TriggeredEventData* createEvent(int kind, int startFrame, int endFrame, int priority,
                                            QXData::CharacterData* character);
    void setEventStartFrame(QXData::TriggeredEventData* event, int frame);
    void setEventEnabled(QXData::TriggeredEventData* event, bool enabled);
    void setEventFrameRange(QXData::TriggeredEventData* event, int startFrame, int endFrame, int priority);
    // Every event of the scene in one undoable step, with the look-ahead
    // held back and asked for again afterwards (also when there was none).
    void deleteAllEvents();
    // The character's events of exactly that priority (its track), in one
    // undoable step.
    void deleteCharacterTrackEvents(QXData::CharacterData* character, int priority);

    // Selection, through the property selection while the editing tools
    // are there; the scene's events dispatcher is the one the views follow.
    void selectSingle(PropertySource* object);
    void addToSelection(PropertySource* object);
    void removeFromSelection(PropertySource* object);
    void selectObjects(const std::vector<PropertySource*>& objects, EditingSelection::Change change);
    // Selects what the current resolver finds under the name when it is a
    // property source.
    void selectByName(const std::string& name);
    // When anything is selected the property selection empties it; then the
    // tool engine clears its own selection.
    void deselectAll();
    // Empty without the editing tools.
    UnsortedSet<PropertySource*> getSelectionProperties() const;
    // Selects the graph settings for the graph view's dispatcher.
    void showGraphViewProperties();
    // Selects the disabled collision pairs of the first character holding a
    // selected object.
    void editDisabledCollisionPairs();
    void addPropertySelectionListener(PropertySelectionListener* listener);
    void removePropertySelectionListener(PropertySelectionListener* listener);
    void addToolSelectionListener(SelectionListener* listener);
    void removeToolSelectionListener(SelectionListener* listener);
    void addSelectionListener(SecondarySelectionStatusListener* listener);
    void removeSelectionListener(SecondarySelectionStatusListener* listener);
    // Target editing ("Edit Target Objects") for the owner; a redraw
    // follows.
    void setSecondarySelectionTarget(HasDependentSelection* owner);
    void endSecondarySelection();
    void clearSecondarySelection();

    // Display. Hiding or showing a character changes what is drawn, not
    // what was simulated: the render objects are made again and the
    // recording, the frame shown and its pose stay.
    void hideCharacter(QXData::CharacterData* character);
    void showCharacter(QXData::CharacterData* character);
    // Toggles the type in the view manager under the renderer lock and
    // hands the renderer the whole set.
    void toggleRenderableTypeVisible(int type);
    bool isRenderableTypeVisible(int type) const;
    // Toggles the shown limits of the selected joints.
    void applyRenderableVisibility();

    // Character editing. mirror answers whether a character was mirrored
    // (one "Mirror Tool" step).
    bool mirror(MirrorOperation operation);
    bool mirrorLeftToRight() { return mirror(MirrorLeftToRight); }
    bool mirrorRightToLeft() { return mirror(MirrorRightToLeft); }
    bool mirrorSelectedLeftToRight() { return mirror(MirrorSelectedLeftToRight); }
    bool mirrorSelectedRightToLeft() { return mirror(MirrorSelectedRightToLeft); }
    // Makes pair member 0 or 1 the edited character; with select its render
    // object becomes the viewport selection.
    void setActiveEditCharacter(int index, bool select);
    // The other pair member.
    void switchActiveEditCharacter(bool select);

    // The scene's notes and whether they are shown when it is opened.
    void getSceneNotes(bool& showOnOpen, std::string& text) const;
    // Marks the scene modified.
    void setSceneNotes(bool showOnOpen, const std::string& text);
    // Evolution, each only while evolution is available (the engine is
    // initialised and the World holds evolution settings): a run is started
    // with the engine's graph engine, asked to stop, or resumed.
    bool isEvolutionAvailable() const;
    void startEvolution();
    void stopEvolution();
    void resumeEvolution();

    // The look-ahead settings of the runtime engine; each setter replaces
    // one field. Before the engine is initialised the getters answer 0 (or
    // false) and the setters change nothing.
    int getStrobeRange() const;
    void setStrobeRange(int range);
    int getStrobeInterval() const;
    // 0 is stored as 1.
    void setStrobeInterval(int interval);
    bool isStrobeEnabled() const;
    void setStrobeEnabled(bool enabled);

    // The playback and save ranges (0-based frame indices). A setter submits
    // its undoable command only when initialised and the value changes.
    bool usesPlaybackRange() const;
    bool usesSaveRange() const;
    void setPlaybackStartFrame(int frameIndex);
    void setPlaybackEndFrame(int frameIndex);
    void setSaveStartFrame(int frame);
    void setSaveEndFrame(int frame);

    // The physics ticks of one simulation step.
    int getStepTicks() const { return m_stepTicks; }
    void setStepTicks(int ticks) { m_stepTicks = ticks; }

    // ToolEngineClient.
    void sceneModified() override;
    void refreshMode() override;
    // The current mode's render objects made again, the recording kept:
    // after a change of the display options or of a character's visibility.
    void refreshRenderObjects();
    // FrameBufferEventListener: fires the FrameBuffer event.
    void onFrameBufferChanged() override;
    // IdleUpdateEventSource; never null once the engine exists.
    OrvSMode* getCurrentMode() override;
    // EvolutionEventListener: to EditMode unless shutting down.
    void onEvolutionFinished() override;
    // CommandHistoryChangedListener: every edit that the command history
    // does, undoes or redoes leaves the scene with unsaved changes.
    void historyChanged() override {}
    void documentChanged() override;

    bool isInitialised() const { return m_initialised; }
    bool isShuttingDown() const { return m_shuttingDown; }
    RuntimeEngine* getRuntimeEngine() const { return m_runtimeEngine.get(); }
    OrvSModeManager* getModeManager() const { return m_modeManager.get(); }
    CommandHistory& getCommandHistory() const { return *m_commandHistory; }
    GraphEngine& getGraphEngine() const { return *m_graphEngine; }
    QXData::GraphEngineData& getGraphSettings() const { return *m_graphSettings; }
    XMLSchema& getXMLSchema() const { return *m_schema; }
    const BehaviourCompatibilityTable& getCompatibilityTable() const { return *m_compatibilityTable; }
    // Null while the tools library has registered none.
    PropertySelectionEngineInterface* getPropertySelectionEngine() const { return m_propertySelection.get(); }
    ViewManagerInterface* getViewManager() const { return m_viewManager.get(); }
    VersionControlManager& getVersionControlManager() const { return *m_versionControl; }
    // The scene document's timeline-event dispatcher (entry 0).
    BaseEventDispatcher* getSceneEventsDispatcher() const { return m_sceneEvents; }

private:
    class EngineSettingsReader;

    void createDispatchers();
    void loadSchema();
    void loadVersionControl();
    void saveVersionControl();
    void loadConfiguration(const char* name);
    void wireTools();
    void connectRenderer();
    // The runtime engine's renderer, when the engine is initialised.
    Renderer* getRenderer() const;
    void requestRedraw();
    ToolEngineInterface* getToolEngine() const;
    QXData::SceneData* getScene() const;
    // Through the property selection with the scene's events dispatcher.
    void changeSelection(const std::vector<PropertySource*>& objects, EditingSelection::Change change);
    // The evolve engine behind the World's evolution settings, when
    // evolution is available.
    EvolutionRunControl* getEvolution() const;

    bool m_initialised = false;
    bool m_shuttingDown = false;
    int m_stepTicks = 0;
    std::unique_ptr<RuntimeEngine> m_runtimeEngine;
    std::unique_ptr<OrvSModeManager> m_modeManager;
    std::unique_ptr<ViewManagerInterface> m_viewManager;
    std::unique_ptr<VersionControlManager> m_versionControl;
    std::unique_ptr<QXData::GraphEngineData> m_graphSettings;
    std::unique_ptr<GraphEngine> m_graphEngine;
    std::unique_ptr<PropertySelectionEngineInterface> m_propertySelection;
    std::unique_ptr<BehaviourCompatibilityTable> m_compatibilityTable;
    std::unique_ptr<XMLSchema> m_schema;
    std::unique_ptr<CommandHistory> m_commandHistory;
    // The dispatchers the engine made (entries 1 to 7); the others stay
    // empty.
    std::vector<std::unique_ptr<BaseEventDispatcher>> m_ownedDispatchers;
    std::vector<BaseEventDispatcher*> m_eventTable;
    BaseEventDispatcher* m_sceneEvents = nullptr;
};
