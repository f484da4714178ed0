/*
 * Holds the application's runtime engine, tools, modes, undo history, preferences and events
 * together behind one object. Construction builds the parts in order of need, and opening a
 * document loads a file project first and then has the current mode load the runtime.
 * loadRuntimeEngine empties the old world, reads the settings, makes the renderer and announces
 * the result. Events run through a table indexed by event id, whose entries point at dispatchers
 * owned here or borrowed from the runtime engine and its scene. Borrowed pointers have to be
 * dropped before their owners go, which sets much of the order in the teardown code.
 */
#include "runtime/OrvSEngine.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/FileUtils.h"
#include "base/core/commands/EventDispatcher.h"
#include "base/core/commands/EventDispatcherWithArgs.h"
#include "base/core/persist/FileProject.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/util/Log.h"
#include "base/core/util/PathUtils.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/StringUtils.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/UnitsWithProperties.h"
#include "behaviours/BehaviourCompatibilityTable.h"
#include "behaviours/BehaviourData.h"
#include "behaviours/TopLevelState.h"
#include "base/expr/values/SymbolResolver.h"
#include "events/TriggeredEventData.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/RelationshipData.h"
#include "runtime/CharacterCounter.h"
#include "runtime/EngineEventListener.h"
#include "runtime/EvolutionRunControl.h"
#include "runtime/FSMEditorEventListener.h"
#include "runtime/GraphEngine.h"
#include "runtime/GraphEngineData.h"
#include "runtime/IdleUpdateListener.h"
#include "runtime/PreferencesLocation.h"
#include "runtime/PropertySelectionEngineInterface.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/SynchronizedEventDispatcher.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/VersionControlManager.h"
#include "runtime/ViewManagerInterface.h"
#include "runtime/modes/OrvSModeManager.h"
#include "platform/os/MessageHook.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/editing/MirrorTool.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/RenderObjectOption.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/ViewportInput.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

// The View menu switches the types the kinds themselves report: one list.
static_assert(OrvSEngine::MassObjects == QXData::MetaBodyData::kRenderableType);
// These numbers go as they are to the view manager and, in hideCharacter, to setVisibilityOfKind.
// A kind whose number changed on one side would switch the wrong objects, so a mismatch stops the
// build instead.
static_assert(OrvSEngine::CollisionObjects == QXData::CollisionModelData::kRenderableType);
static_assert(OrvSEngine::FluidObjects == QXData::FluidObjectData::kRenderableType);
static_assert(OrvSEngine::Joints == QXData::RelationshipData::kRenderableType);
static_assert(OrvSEngine::GraphicalObjects == QXData::GraphicData::kRenderableType);
static_assert(OrvSEngine::Markers == QXData::Marker::kRenderableType);
static_assert(OrvSEngine::Events == QXData::TriggeredEventData::kRenderableType);
static_assert(OrvSEngine::JointLimits == QXData::Constraint::kRenderableType);
static_assert(OrvSEngine::CharacterCubes == QXData::CharacterData::kRenderableType);
static_assert(OrvSEngine::Bones == RenderGlobals::kBonesRenderableType);

// Frames, ranges and the timeline's events, run as commands, are in
// OrvSEngineTimeline.cpp.

namespace {

// Does not own the engine. It is set at the start of the constructor and cleared when construction
// fails or the destructor has finished shutting down.
OrvSEngine* orvsEngineInstance = nullptr;

using EngineLoadedDispatcher = EventDispatcher<EngineEventListener, &EngineEventListener::onEngineLoaded>;
using EngineUnloadingDispatcher = EventDispatcher<EngineEventListener, &EngineEventListener::onEngineUnloading>;
using EngineShutdownDispatcher = EventDispatcher<EngineEventListener, &EngineEventListener::onEngineShutdown>;
using IdleUpdateDispatcher =
    EventDispatcherWithArgs<IdleUpdateEventSource, IdleUpdateListener, &IdleUpdateListener::onIdleUpdate>;
// Fired on whichever thread moved the frame (the timer, the strobe, the
// user-interface thread) while the panes come and go on the user-interface
// thread: a pane that leaves is not called once it has left.
using FrameBufferDispatcher =
    SynchronizedEventDispatcher<FrameBufferEventListener, &FrameBufferEventListener::onFrameBufferChanged>;
using FsmEditorDispatcher = EventDispatcher<FSMEditorEventListener, &FSMEditorEventListener::fsmEditorChanged>;
using GraphViewDispatcher = EventDispatcher<GraphViewEventListener, &GraphViewEventListener::graphSettingsChanged>;

using SceneEventObserver = ContainerObserver<QXData::TriggeredEventInterface>;

// The file's extension in upper case, the form file kinds are compared in.
std::string upperCaseExtension(const std::string& path)
{
    std::string drive, directory, name, extension;
    splitPath(path, drive, directory, name, extension);
    toUpperCase(extension);
    return extension;
}

// The comparison is exact, so the argument must already be in upper case, as upperCaseExtension
// returns it.
bool isSceneExtension(const std::string& extension)
{
    return extension == FileTypes::kSceneType || extension == FileTypes::kFullSceneType;
}

} // namespace

// --- Construction and the instance -------------------------------------------

// Reads the runtime engine's settings from the root of the project's engine
// document.
class OrvSEngine::EngineSettingsReader : public LoadableFromXML {
public:
    // Keeps a reference, so the engine must outlive the reader; loadRuntimeEngine uses the reader
    // as a local for a single load.
    explicit EngineSettingsReader(RuntimeEngine& engine) : m_engine(engine) {}

    void loadFromElement(AdvXMLParser::Element& root) override { m_engine.loadFromXML(root); }

private:
    RuntimeEngine& m_engine;
};

// The order of the steps matters: the event table must exist before borrowed dispatchers are
// entered in it, and wireTools needs the schema, the command history and the scene's dispatcher.
// If a step throws, the destructor does not run; the language destroys the members made so far,
// and the handler withdraws the pointers kept outside the object.
OrvSEngine::OrvSEngine()
{
    // Set before any part is made, so a part that calls getInstance while being built finds the
    // engine and not null. Members further down may still be empty at that moment.
    orvsEngineInstance = this;
    try {
        m_modeManager = std::make_unique<OrvSModeManager>(*this);
        m_commandHistory = std::make_unique<CommandHistory>();
        m_commandHistory->addListener(this);
        // Fills the whole table afresh, so it must come before the RuntimeStop and SceneEvents
        // entries are written or it would wipe them.
        createDispatchers();

        m_runtimeEngine = std::make_unique<RuntimeEngine>();
        m_runtimeEngine->addFrameBufferListener(this);
        // A borrowed entry: the dispatcher belongs to the runtime engine, and unloadRuntime clears
        // the slot before that engine is destroyed.
        m_eventTable[RuntimeStop] = &m_runtimeEngine->getStopDispatcher();

        loadSchema();

        FileProject& project = FileProject::getInstance();
        m_compatibilityTable = std::make_unique<BehaviourCompatibilityTable>();
        m_compatibilityTable->load(project.getImportPath(kCompatibilityImportType, kCompatibilityImportName), true);
        // BehaviourData is given a raw pointer through a static call, while this object owns the
        // table. Both the handler below and the destructor therefore set it back to null.
        QXData::BehaviourData::setCompatibilityTable(m_compatibilityTable.get());

        m_graphEngine = std::make_unique<GraphEngine>(nullptr);
        m_graphSettings = std::make_unique<QXData::GraphEngineData>();
        // The graph engine gets a raw pointer to the settings, so the destructor releases the
        // graph engine before them.
        m_graphEngine->setGraphEngineData(m_graphSettings.get());
        m_runtimeEngine->addRuntimeEngineListener(m_graphEngine.get());
        m_runtimeEngine->addStartSimulationListener(m_graphEngine.get());

        // The dispatcher lives in the scene. The same pointer is kept in m_sceneEvents for the
        // selection calls and in the table for listeners who ask by id, and the two are cleared
        // together in unloadRuntime.
        m_sceneEvents = &m_runtimeEngine->getWorld()->getScene().getEventDispatcher();
        m_eventTable[SceneEvents] = m_sceneEvents;

        wireTools();

        m_versionControl = std::make_unique<VersionControlManager>();
        loadVersionControl();
        // Comes last, so that the engine is not reachable through EngineEvents until its parts
        // exist. It also means the handler below has no such registration to withdraw.
        EngineEvents::setInstance(this);
    } catch (...) {
        // Nothing may point at an engine that was never made.
        if (m_commandHistory)
            m_commandHistory->removeListener(this);
        orvsEngineInstance = nullptr;
        QXData::BehaviourData::setCompatibilityTable(nullptr);
        throw;
    }
}

// Works from the outside in: preferences are saved, the strobe thread is ended, listeners are
// dropped, the runtime is shut down, global pointers are withdrawn, and then the members are
// released. Saving and shutting down have separate try blocks, so a failure in the first does not
// skip the second.
OrvSEngine::~OrvSEngine()
{
    try {
        saveVersionControl();
    } catch (const std::exception& e) {
        // A destructor cannot pass the failure on; the user sees it on the
        // console and the next session starts from the file as it was.
        printConsoleLine(std::string("The version-control preferences were not saved: ") + e.what());
    }

    if (m_runtimeEngine) {
        // A look-ahead pass announces its frames through this engine's
        // frame-buffer event from the strobe thread, outside the renderer
        // lock: the thread ends before the lists are emptied.
        m_runtimeEngine->stopStrobeThread();
    }
    if (m_runtimeEngine && m_runtimeEngine->getRenderer()) {
        // Emptying the events fired on the engine's own threads waits for
        // their calls in progress, whose listeners may take the renderer
        // lock: so not inside the renderer lock.
        const auto firedOnEngineThreads = [](int id) { return id == FrameBuffer || id == RuntimeStop; };
        // First of two passes over the same table; this one takes FrameBuffer and RuntimeStop, and
        // the pass under the renderer lock takes the remaining ids. Slots without a dispatcher are
        // skipped in both.
        for (int id = 0; id < EngineEventCount; ++id)
            if (firedOnEngineThreads(id) && m_eventTable[id])
                m_eventTable[id]->removeAllListeners();
        // The thread that draws frames may be reading the other lists.
        RendererLock lock(*m_runtimeEngine->getRenderer());
        for (int id = 0; id < EngineEventCount; ++id)
            if (!firedOnEngineThreads(id) && m_eventTable[id])
                m_eventTable[id]->removeAllListeners();
    }
    // This list belongs to TopLevelState and is not in the event table, so the passes above do not
    // reach it.
    QXData::TopLevelState::getStateListDispatcher().removeAllListeners();

    try {
        // Detached, the mode manager switches no mode while the runtime
        // goes down.
        std::unique_ptr<OrvSModeManager> detached = std::move(m_modeManager);
        // Puts the mode manager back when the block is left, also when shutdown throws. It is
        // declared after the pointer it moves from, so it is destroyed first and that pointer is
        // still valid. While shutdown runs m_modeManager is null, which is why unloadRuntime tests
        // it.
        struct Reattach {
            std::unique_ptr<OrvSModeManager>& slot;
            std::unique_ptr<OrvSModeManager>& detached;
            ~Reattach() { slot = std::move(detached); }
        } reattach{m_modeManager, detached};
        shutdown();
    } catch (const std::exception& e) {
        printConsoleLine(std::string("Error while shutting the engine down: ") + e.what());
    }

    // Withdrawn only if this engine is still the registered one, so another instance set in the
    // meantime is left in place.
    if (EngineEvents::getInstance() == this)
        EngineEvents::setInstance(nullptr);
    orvsEngineInstance = nullptr;
    QXData::BehaviourData::setCompatibilityTable(nullptr);

    // The table's raw pointers go before the dispatchers they point at.
    m_eventTable.clear();
    m_ownedDispatchers.clear();

    if (m_commandHistory)
        m_commandHistory->removeListener(this);
    // Some of these are already empty after unloadRuntime, and resetting an empty pointer does
    // nothing. If shutdown threw part of the way, the resets release what it left behind.
    m_commandHistory.reset();
    m_schema.reset();
    m_compatibilityTable.reset();
    m_propertySelection.reset();
    m_graphEngine.reset();
    m_graphSettings.reset();
    m_versionControl.reset();
    m_viewManager.reset();
    m_modeManager.reset();
    m_runtimeEngine.reset();
}

// Gives null before an engine is constructed, after a failed construction and after destruction,
// so callers must test the result.
OrvSEngine* OrvSEngine::getInstance()
{
    return orvsEngineInstance;
}

void OrvSEngine::setInteractive(bool interactive)
{
    UserInterfaceFlag::set(interactive);
}

// The choice is kept by RenderObjectOption and not in a member, so it is not tied to the life of
// this engine.
void OrvSEngine::setRenderObjectsEnabled(bool enabled)
{
    RenderObjectOption::set(enabled);
}

bool OrvSEngine::areRenderObjectsEnabled()
{
    return RenderObjectOption::isOn();
}

// Builds two lists indexed by the same event id: the owners of the dispatchers made here, and the
// table of plain pointers that the firing and listening calls use. Ids without an owner here, such
// as SceneEvents and RuntimeStop, start as null in the table and are filled in by the constructor.
void OrvSEngine::createDispatchers()
{
    m_eventTable.assign(EngineEventCount, nullptr);
    m_ownedDispatchers.resize(EngineEventCount);
    m_ownedDispatchers[EngineLoaded] = std::make_unique<EngineLoadedDispatcher>();
    m_ownedDispatchers[EngineUnloading] = std::make_unique<EngineUnloadingDispatcher>();
    m_ownedDispatchers[EngineShutdown] = std::make_unique<EngineShutdownDispatcher>();
    auto idle = std::make_unique<IdleUpdateDispatcher>();
    idle->setDefaultSource(this);
    m_ownedDispatchers[IdleUpdate] = std::move(idle);
    m_ownedDispatchers[FrameBuffer] = std::make_unique<FrameBufferDispatcher>();
    m_ownedDispatchers[FsmEditor] = std::make_unique<FsmEditorDispatcher>();
    m_ownedDispatchers[GraphView] = std::make_unique<GraphViewDispatcher>();
    for (int id = 0; id < EngineEventCount; ++id)
        if (m_ownedDispatchers[id])
            m_eventTable[id] = m_ownedDispatchers[id].get();
}

// --- Schema and preferences --------------------------------------------------

namespace {

// Shared by loadSchema and installedDataProblem, so a fault in the schema reads the same at
// start-up and in the check made beforehand.
void loadInstalledSchema(XMLSchema& schema)
{
    const std::string path =
        FileProject::getInstance().getImportPath(OrvSEngine::kSchemaImportType, OrvSEngine::kSchemaImportName);
    try {
        schema.load(path);
    } catch (const QXException& e) {
        // Errors of the schema's own rules do not name the file.
        const std::string message = e.what();
        // A message that already names the file is passed on unchanged, so the path is not printed
        // twice.
        if (message.find(path) != std::string::npos)
            throw;
        // With the path "data/rules.xml" and the message "unknown type", the new text is
        // "data/rules.xml: unknown type".
        throw QXException(path + ": " + message);
    }
}

} // namespace

void OrvSEngine::loadSchema()
{
    m_schema = std::make_unique<XMLSchema>();
    loadInstalledSchema(*m_schema);
}

// Returns an empty string when the installed files can be read, otherwise the text of the first
// problem met: the system project, then the schema, then the new-scene configuration. The schema
// and project loaded here are locals, so the check keeps nothing. Exceptions other than
// QXException are not turned into text and pass to the caller.
std::string OrvSEngine::installedDataProblem()
{
    std::string problem = FileProject::systemProjectProblem();
    if (!problem.empty())
        return problem;
    try {
        XMLSchema schema;
        loadInstalledSchema(schema);
        // Read as a new scene reads it, into a project of its own: current
        // while it lives, as none is before the first document.
        FileProject configuration;
        configuration.load(
            FileProject::getInstance().getProjectFilePath(kConfigurationProjectFileType, kNewSceneConfiguration));
    } catch (const QXException& e) {
        problem = e.what();
    }
    return problem;
}

// Has three outcomes: with no file the freshly made defaults stay, a readable file is loaded, and
// a damaged one is reported and replaced by defaults. A standard exception from the load or from
// the rewrite does not leave this method, so the constructor that calls it goes on.
void OrvSEngine::loadVersionControl()
{
    const std::string path =
        FileProject::getInstance().getImportPath(kVersionControlImportType, kVersionControlImportName);
    // PreferencesLocation decides which file is really read, so the log line and the warning name
    // this path and not the project's.
    const std::string read = PreferencesLocation::forReading(path);
    if (!fileExists(read)) {
        // Nothing saved yet: the defaults, written at the end of the run.
        Log::getInstance().write(std::string(kNoVersionControlFileLogLine) + read);
        return;
    }
    try {
        m_versionControl->load(read);
    } catch (const std::exception& e) {
        // A damaged file must not keep the program from starting: the person
        // is told which file and why, and the defaults replace it at once,
        // so the next start is quiet.
        std::string fault = e.what();
        if (fault.find(read) == std::string::npos)
            fault = read + ": " + fault;
        platform::os::showMessage(kVersionControlLoadFailedCaption,
                                  std::string(kVersionControlLoadFailedText) + fault + "\r\n" +
                                      kVersionControlRevertText,
                                  platform::os::MessageIcon::Warning);
        // A new object is made because the failed load may have filled part of the old one.
        m_versionControl = std::make_unique<VersionControlManager>();
        // A failed write is only reported; the destructor tries to save again at the end of the
        // run.
        try {
            saveVersionControl();
        } catch (const std::exception& written) {
            printConsoleLine(std::string("The version-control preferences were not saved: ") + written.what());
        }
    }
}

// Does nothing when there is no manager. Failures to write pass to the caller: the destructor and
// loadVersionControl catch them, savePreferences does not.
void OrvSEngine::saveVersionControl()
{
    if (!m_versionControl)
        return;
    const std::string path =
        FileProject::getInstance().getImportPath(kVersionControlImportType, kVersionControlImportName);
    m_versionControl->save(PreferencesLocation::forWriting(path));
}

void OrvSEngine::savePreferences()
{
    // Headless builds have no view manager, so there are no view
    // preferences to write.
    if (m_viewManager) {
        // unloadRuntime releases the view manager, so the view preferences have to be saved before
        // shutdown; afterwards this branch is skipped.
        const std::string path = FileProject::getInstance().getImportPath(kPreferencesImportType, kPreferencesImportName);
        m_viewManager->save(PreferencesLocation::forWriting(path));
    }
    saveVersionControl();
}

// --- Loading and unloading the runtime ---------------------------------------

void OrvSEngine::wireTools()
{
    // May be null. In that case no property selection is made, and the selection methods further
    // down test for that and do nothing.
    ToolEngineInterface* tools = m_runtimeEngine->getToolEngine();
    if (tools) {
        // Takes the schema and the command history by reference, so both must exist by now and
        // must outlive the property selection.
        m_propertySelection = RuntimeCreators::createPropertySelectionEngine(*tools, *m_schema, *m_commandHistory);
        tools->setSceneEventsDispatcher(m_sceneEvents);
        tools->addSelectionListener(m_runtimeEngine.get());
    }
    // getToolEngine, getRenderer and getScene answer null until this flag is set. It is raised
    // before the engine registers as the tools' client, so a call coming back through that
    // registration finds them working.
    m_initialised = true;
    m_runtimeEngine->setToolEngineClient(this);
    if (tools) {
        World& world = *m_runtimeEngine->getWorld();
        // Raw pointers to the world's units, the runtime engine and the scene's engine, all
        // reached through the runtime engine.
        const std::vector<PropertySource*> sources{&world.getUnitsSource(), m_runtimeEngine.get(),
                                                   &world.getScene().getEngine()};
        tools->setGlobalPropertySources(sources);
    }
}

// Rebuilds the world inside the existing runtime engine from whatever FileProject currently holds,
// so the caller must have loaded the project first. The threads are stopped and the old selection,
// listeners and history are dealt with before the reset; settings, renderer and announcements
// follow it.
void OrvSEngine::loadRuntimeEngine()
{
    // Lets onEvolutionFinished switch modes again; it ignores the end of a run while this flag is
    // set.
    m_shuttingDown = false;
    m_runtimeEngine->stop();
    m_runtimeEngine->stopStrobeThread();
    // The selection refers to objects of the old document, so it is dropped while they still
    // exist. The same holds for listeners to EngineUnloading, who are told before the reset and
    // can still look at the old scene.
    deselectAll();
    fireEvent(EngineUnloading, 0);
    // Recorded commands may refer to objects that the reset takes away, and undoing one afterwards
    // would reach for them.
    m_commandHistory->clear();
    m_runtimeEngine->reset();
    // The schema object is kept from one document to the next, but its lists drawn from the file
    // project must follow the project now loaded.
    m_schema->refreshFileProjectEnumerations();

    World& world = *m_runtimeEngine->getWorld();
    world.setSymbolSource(GraphEngine::kScriptName, m_graphEngine.get());
    if (m_propertySelection)
        m_propertySelection->resetDisplay();
    QXData::SceneData& scene = world.getScene();
    scene.setGraphData(m_graphSettings.get());

    EngineSettingsReader reader(*m_runtimeEngine);
    reader.load(FileProject::getInstance().getProjectFilePath(kEngineProjectFileType, std::string()));
    // Made after the engine settings have been read and before connectRenderer, which returns at
    // once when there is no renderer.
    m_runtimeEngine->createRenderer();
    connectRenderer();
    scene.setProgress(nullptr);
    // By now the renderer is connected and the view manager and character count are up to date, so
    // listeners can use them. The strobe thread starts only after they have been told.
    fireEvent(EngineLoaded, 0);
    m_runtimeEngine->startStrobeThread();
    // Looked up at each load because it is reached through the world; null means that this set-up
    // has no evolution. The registration is what brings onEvolutionFinished to this class.
    if (EvolutionRunControl* evolution = getEvolution())
        evolution->addEvolutionListener(this);
}

void OrvSEngine::connectRenderer()
{
    // Without a renderer nothing below happens, including the view manager and the character
    // count. A renderer whose getInput gives null, as NullRenderer's does, skips just the input
    // hookup and still gets both.
    Renderer* renderer = m_runtimeEngine->getRenderer();
    if (!renderer)
        return;
    World& world = *m_runtimeEngine->getWorld();
    if (ViewportInput* input = renderer->getInput()) {
        // The input may implement this interface, the observer below, both or neither; the two
        // casts are independent. unloadRuntime takes the client out of the mode manager again.
        if (auto* client = dynamic_cast<ModeManager<OrvSMode>::Client*>(input))
            m_modeManager->addClient(client);
        if (auto* observer = dynamic_cast<SceneEventObserver*>(input))
            world.getScene().getEventDispatcher().addListener(observer);
    }
    // The view manager is made on the first load and reads its preferences then. Later loads keep
    // it, with the user's settings as they stand, and hand it the new characters. If the creator
    // returned null, the next load asks again.
    if (!m_viewManager) {
        m_viewManager = RuntimeCreators::createViewManager(world.getCharacters());
        if (m_viewManager) {
            const std::string path =
                FileProject::getInstance().getImportPath(kPreferencesImportType, kPreferencesImportName);
            m_viewManager->load(PreferencesLocation::forReading(path));
        }
    } else {
        m_viewManager->setCharacters(world.getCharacters());
    }
    CharacterCounter::set(static_cast<int>(world.getCharacters().size()));
}

// The flag goes up before evolution is stopped, so a run that ends because of it does not send the
// mode manager into edit mode. EngineShutdown is fired while the runtime still exists, so its
// listeners can still use it.
void OrvSEngine::shutdown()
{
    m_shuttingDown = true;
    fireEvent(EngineShutdown, 0);
    stopEvolution();
    if (m_runtimeEngine)
        m_runtimeEngine->stop();
    unloadRuntime();
}

void OrvSEngine::unloadRuntime()
{
    // The mode is left while the runtime engine is still there, since a mode may work on it when
    // it ends. During destruction the manager is detached and this step is skipped.
    if (m_modeManager)
        m_modeManager->setMode(OrvSModeManager::NOT_LOADED_MODE);
    if (m_runtimeEngine) {
        // The renderer's input and the scene's dispatcher go with the
        // runtime engine: nothing may keep pointing at them.
        if (Renderer* renderer = m_runtimeEngine->getRenderer())
            if (auto* client = dynamic_cast<ModeManager<OrvSMode>::Client*>(renderer->getInput()))
                if (m_modeManager)
                    m_modeManager->removeClient(client);
        // With null in the slots, firing these events or adding and removing their listeners
        // quietly does nothing from here on.
        m_eventTable[SceneEvents] = nullptr;
        m_eventTable[RuntimeStop] = nullptr;
        m_sceneEvents = nullptr;
    }
    // Built on a reference to the tool engine, which is reached through the runtime engine, so it
    // goes first.
    m_propertySelection.reset();
    m_runtimeEngine.reset();
    m_viewManager.reset();
    // Closes the accessors: getRenderer tests just this flag before it uses m_runtimeEngine, so
    // the flag must not stay true once the engine is gone.
    m_initialised = false;
}

// --- Files and documents -----------------------------------------------------

void OrvSEngine::openFile(const std::string& path)
{
    // Chooses between two ways to load. A project file replaces the current project as it is,
    // while a scene file is placed into the import configuration by activateScene. Anything else
    // is logged and refused before the current document is touched.
    const std::string extension = upperCaseExtension(path);
    if (extension == FileTypes::kProjectType) {
        FileProject::getInstance().load(path);
        getCurrentMode()->loadRuntimeEngine();
    } else if (isSceneExtension(extension)) {
        activateScene(path);
    } else {
        Log::getInstance().write(kUnsupportedOpenLogStart + path + kUnsupportedOpenLogEnd);
        throw QXException(kUnsupportedFileTypeMessage);
    }
}

void OrvSEngine::saveFile(const std::string& path)
{
    // Writes no scene data itself. For a scene it records the new path in the project, then the
    // current mode prepares the save. An unsupported extension throws before either happens, and
    // with no runtime loaded the call does nothing.
    if (!m_initialised)
        return;
    const std::string extension = upperCaseExtension(path);
    if (extension == FileTypes::kProjectType) {
        printConsoleLine(kProjectSaveLine);
    } else if (isSceneExtension(extension)) {
        FileProject::getInstance()
            .findFile(FileProject::PROJECT_FILES, kSceneProjectFileType, kSceneProjectFileName)
            .path = path;
    } else {
        throw QXException(kUnsupportedFileTypeMessage);
    }
    getCurrentMode()->prepareForSave();
}

void OrvSEngine::activateScene(const std::string& path)
{
    const std::string absolute = toFullPath(path);
    loadSceneImportProject();
    // Must follow the configuration load, which replaces the project's file lists and would
    // discard a path set earlier. findFile is assigned through, so the entry in the project itself
    // changes and the mode's load then finds the scene there.
    FileProject::getInstance().findFile(FileProject::PROJECT_FILES, kSceneProjectFileType, kSceneProjectFileName).path =
        absolute;
    getCurrentMode()->loadRuntimeEngine();
}

void OrvSEngine::newSceneDocument()
{
    loadNewSceneProject();
    getCurrentMode()->loadRuntimeEngine();
}

void OrvSEngine::newCharacterEditingDocument()
{
    loadCharacterEditingProject();
    getCurrentMode()->loadRuntimeEngine();
}

void OrvSEngine::loadSceneImportProject()
{
    loadConfiguration(kSceneImportConfiguration);
}

void OrvSEngine::loadNewSceneProject()
{
    loadConfiguration(kNewSceneConfiguration);
}

void OrvSEngine::loadCharacterEditingProject()
{
    loadConfiguration(kCharacterEditingConfiguration);
}

void OrvSEngine::loadConfiguration(const char* name)
{
    FileProject& project = FileProject::getInstance();
    // The path is taken before the load replaces the lists it is in.
    const std::string path = project.getProjectFilePath(kConfigurationProjectFileType, name);
    project.load(path);
}

// --- Engine events -----------------------------------------------------------

void OrvSEngine::fireEvent(int id, int argument)
{
    // An id outside the table makes at() throw std::out_of_range, whereas a known id with an empty
    // slot is ignored. After unloadRuntime, for example, firing SceneEvents has no effect.
    if (BaseEventDispatcher* dispatcher = m_eventTable.at(id))
        dispatcher->dispatch(argument);
}

// May return null for a valid id, so callers must test the result before using it.
BaseEventDispatcher* OrvSEngine::getEventDispatcher(int id)
{
    return m_eventTable.at(id);
}

void OrvSEngine::addEventListener(int id, BaseEventListener* listener)
{
    // When the slot is empty the listener is dropped and not remembered for later, so it has to be
    // added again once a dispatcher is there.
    if (BaseEventDispatcher* dispatcher = m_eventTable.at(id))
        dispatcher->addBaseListener(listener);
}

void OrvSEngine::removeEventListener(int id, BaseEventListener* listener)
{
    if (BaseEventDispatcher* dispatcher = m_eventTable.at(id))
        dispatcher->removeBaseListener(listener);
}

void OrvSEngine::onFrameBufferChanged()
{
    // Passes the runtime engine's news on to the listeners of this engine's own FrameBuffer event,
    // on the thread that brought it.
    fireEvent(FrameBuffer, 0);
}

// --- Evolution ---------------------------------------------------------------

bool OrvSEngine::isEvolutionAvailable() const
{
    return getEvolution() != nullptr;
}

void OrvSEngine::startEvolution()
{
    if (EvolutionRunControl* evolution = getEvolution()) {
        // The graph engine is handed over before the start is announced, so whoever reacts to the
        // announcement finds it in place.
        evolution->setGraphEngine(m_graphEngine.get());
        evolution->announceStart();
    }
}

void OrvSEngine::stopEvolution()
{
    if (EvolutionRunControl* evolution = getEvolution())
        evolution->requestStop();
}

void OrvSEngine::resumeEvolution()
{
    if (EvolutionRunControl* evolution = getEvolution())
        evolution->announceResume();
}

EvolutionRunControl* OrvSEngine::getEvolution() const
{
    // Both tests matter: the flag is false until wireTools has run and again after unloading, and
    // the engine pointer is dereferenced below. The cast gives null when the world has no evolve
    // engine or has one of another type, and callers take that as evolution being unavailable.
    if (!m_initialised || !m_runtimeEngine)
        return nullptr;
    return dynamic_cast<EvolutionRunControl*>(m_runtimeEngine->getWorld()->getEvolveEngine());
}

void OrvSEngine::onEvolutionFinished()
{
    // While shutting down the mode manager may be detached and null, so the flag also guards the
    // pointer.
    if (!m_shuttingDown)
        m_modeManager->setMode(OrvSModeManager::EDIT_MODE);
}

// --- Modes -------------------------------------------------------------------

void OrvSEngine::sceneModified()
{
    QXData::markSceneModified();
    if (ToolEngineInterface* tools = m_runtimeEngine ? m_runtimeEngine->getToolEngine() : nullptr)
        tools->refreshActiveTool();
}

void OrvSEngine::documentChanged()
{
    // Marks the scene and stops there; sceneModified also refreshes the active tool.
    QXData::markSceneModified();
}

void OrvSEngine::refreshMode()
{
    getCurrentMode()->rebuildGraphics();
}

void OrvSEngine::refreshRenderObjects()
{
    getCurrentMode()->rebuildRenderObjects();
}

OrvSMode* OrvSEngine::getCurrentMode()
{
    // Needs the mode manager in place, so it must not be called while the destructor has it
    // detached.
    return m_modeManager->getCurrentMode();
}

// --- Undo and redo -----------------------------------------------------------

void OrvSEngine::undo()
{
    // Held to the end of the method, so no strobe pass runs while the command changes the scene.
    // redo does the same.
    const RuntimeEngine::StrobeExclusion noPass(m_runtimeEngine.get());
    m_commandHistory->undo();
    requestRedraw();
}

void OrvSEngine::redo()
{
    const RuntimeEngine::StrobeExclusion noPass(m_runtimeEngine.get());
    m_commandHistory->redo();
    requestRedraw();
}

// --- Selection ---------------------------------------------------------------

void OrvSEngine::deselectAll()
{
    // The properties on show and the tools' own state are kept apart, so both are cleared. The
    // tool state is reset even when no properties were selected.
    if (m_propertySelection && m_propertySelection->isAnythingSelected())
        m_propertySelection->clearSelection();
    if (ToolEngineInterface* tools = m_runtimeEngine ? m_runtimeEngine->getToolEngine() : nullptr)
        tools->resetToolState();
}

void OrvSEngine::changeSelection(const std::vector<PropertySource*>& objects, EditingSelection::Change change)
{
    // The other selection methods that replace, add or remove scene objects end here. The scene's
    // dispatcher goes along as the one for changes to these objects.
    if (m_propertySelection)
        m_propertySelection->changeSelection(objects, change, m_sceneEvents);
}

void OrvSEngine::selectSingle(PropertySource* object)
{
    // The braces make a list of one even for a null pointer, so null does not mean an empty
    // selection; deselectAll is there for that.
    changeSelection({object}, EditingSelection::Change::Replace);
}

void OrvSEngine::addToSelection(PropertySource* object)
{
    changeSelection({object}, EditingSelection::Change::Add);
}

void OrvSEngine::removeFromSelection(PropertySource* object)
{
    changeSelection({object}, EditingSelection::Change::Remove);
}

void OrvSEngine::selectObjects(const std::vector<PropertySource*>& objects, EditingSelection::Change change)
{
    changeSelection(objects, change);
}

void OrvSEngine::selectByName(const std::string& name)
{
    SymbolSource* found = SymbolResolver::getCurrent().resolveSource(name, nullptr, nullptr, false);
    // A name that resolves to nothing, or to something without properties, leaves the selection as
    // it was.
    if (auto* object = dynamic_cast<PropertySource*>(found))
        selectSingle(object);
}

UnsortedSet<PropertySource*> OrvSEngine::getSelectionProperties() const
{
    if (!m_propertySelection)
        return {};
    return m_propertySelection->getShownObjects();
}

void OrvSEngine::showGraphViewProperties()
{
    // The graph settings are shown like any selected object, but with the GraphView dispatcher in
    // place of the scene's, so edits to them concern the graph view's listeners.
    if (m_initialised && m_propertySelection)
        m_propertySelection->changeSelection({m_graphSettings.get()}, EditingSelection::Change::Replace,
                                             m_eventTable.at(GraphView));
}

void OrvSEngine::editDisabledCollisionPairs()
{
    ToolEngineInterface* tools = getToolEngine();
    if (!tools || !m_propertySelection)
        return;
    std::vector<QXData::CharacterData*> characters;
    for (ObjectNode* object : tools->getSelection().getSelectedObjectNodes()) {
        // Climbs from the selected node, itself included, to the nearest character and stops
        // there, so an outer character around a nested one is not collected. Two bodies of A and
        // one of B give the list A, B.
        for (ObjectNode* node = object; node; node = node->getParent()) {
            if (auto* character = dynamic_cast<QXData::CharacterData*>(node)) {
                if (std::find(characters.begin(), characters.end(), character) == characters.end())
                    characters.push_back(character);
                break;
            }
        }
    }
    // The first character found in selection order is the one shown: with A, B it is A. If no
    // selected node lies under a character, the property display stays unchanged.
    if (!characters.empty())
        m_propertySelection->changeSelection({&characters.front()->getDisabledCollisionPairs()},
                                             EditingSelection::Change::Replace, nullptr);
}

void OrvSEngine::addPropertySelectionListener(PropertySelectionListener* listener)
{
    if (m_propertySelection)
        m_propertySelection->addPropertySelectionListener(listener);
}

void OrvSEngine::removePropertySelectionListener(PropertySelectionListener* listener)
{
    if (m_propertySelection)
        m_propertySelection->removePropertySelectionListener(listener);
}

void OrvSEngine::addToolSelectionListener(SelectionListener* listener)
{
    if (ToolEngineInterface* tools = getToolEngine())
        tools->addSelectionListener(listener);
}

void OrvSEngine::removeToolSelectionListener(SelectionListener* listener)
{
    if (ToolEngineInterface* tools = getToolEngine())
        tools->removeSelectionListener(listener);
}

void OrvSEngine::addSelectionListener(SecondarySelectionStatusListener* listener)
{
    if (ToolEngineInterface* tools = getToolEngine())
        tools->addSecondarySelectionStatusListener(listener);
}

void OrvSEngine::removeSelectionListener(SecondarySelectionStatusListener* listener)
{
    if (ToolEngineInterface* tools = getToolEngine())
        tools->removeSecondarySelectionStatusListener(listener);
}

void OrvSEngine::setSecondarySelectionTarget(HasDependentSelection* owner)
{
    ToolEngineInterface* tools = getToolEngine();
    // A null owner is ignored here and does not clear the target; endSecondarySelection does that.
    if (!tools || !owner)
        return;
    tools->getSelection().setSecondarySelectionTarget(owner);
    requestRedraw();
}

void OrvSEngine::endSecondarySelection()
{
    if (ToolEngineInterface* tools = getToolEngine())
        tools->getSelection().setSecondarySelectionTarget(nullptr);
}

void OrvSEngine::clearSecondarySelection()
{
    // Unlike endSecondarySelection, which just drops the target, this goes through the tool engine
    // and passes the scene's dispatcher along.
    if (ToolEngineInterface* tools = getToolEngine())
        tools->clearSecondarySelection(m_sceneEvents);
}

// --- Display -----------------------------------------------------------------

void OrvSEngine::hideCharacter(QXData::CharacterData* character)
{
    if (!character)
        return;
    // Only the kinds listed are switched off. Markers, events and joint limits are not among them
    // and keep their setting.
    for (int type : {MassObjects, CollisionObjects, FluidObjects, Relationships, Joints, GraphicalObjects,
                     CharacterCubes, Bones})
        character->setVisibilityOfKind(false, type);
    sceneModified();
    refreshRenderObjects();
}

void OrvSEngine::showCharacter(QXData::CharacterData* character)
{
    if (!character)
        return;
    // Not the exact reverse of hideCharacter: one recursive call replaces the list of kinds, so
    // parts hidden one by one before may be shown too.
    character->setVisibilityRecursive(true);
    sceneModified();
    refreshRenderObjects();
}

void OrvSEngine::toggleRenderableTypeVisible(int type)
{
    if (!m_initialised || !m_viewManager)
        return;
    Renderer* renderer = getRenderer();
    if (!renderer) {
        // With no renderer the choice is still recorded in the view manager, so
        // isRenderableTypeVisible reports it.
        m_viewManager->setRenderableTypeVisible(type, !m_viewManager->isRenderableTypeVisible(type));
        return;
    }
    // The lock covers both the flip and the copy to the renderer, so a thread drawing under the
    // same lock does not see one without the other.
    RendererLock lock(*renderer);
    m_viewManager->setRenderableTypeVisible(type, !m_viewManager->isRenderableTypeVisible(type));
    renderer->setVisibleRenderableTypes(m_viewManager->getVisibility());
    renderer->requestRedraw();
}

bool OrvSEngine::isRenderableTypeVisible(int type) const
{
    return m_initialised && m_viewManager && m_viewManager->isRenderableTypeVisible(type);
}

void OrvSEngine::applyRenderableVisibility()
{
    if (!m_viewManager)
        return;
    // Collects the joints among the selected objects and ignores other kinds. The list may be
    // empty, and the view manager is called all the same.
    ViewManagerInterface::Joints joints;
    if (ToolEngineInterface* tools = getToolEngine())
        for (ObjectNode* object : tools->getSelection().getSelectedObjectNodes())
            if (auto* joint = dynamic_cast<QXData::RelationshipData*>(object))
                joints.push_back(joint);
    m_viewManager->toggleHidden(joints);
}

// --- Character editing -------------------------------------------------------

bool OrvSEngine::mirror(MirrorOperation operation)
{
    // Returns false without mirroring when there is no renderer, no loaded runtime or no character
    // being edited. The selection tool may already have been chosen by then.
    Renderer* renderer = m_runtimeEngine ? m_runtimeEngine->getRenderer() : nullptr;
    if (!renderer || !m_initialised)
        return false;
    // Leaving the pose tool ends its posing run, which takes the engine's
    // lock: that happens before the renderer's lock, which ranks above it.
    getCurrentMode()->selectSelectionTool();
    RendererLock lock(*renderer);
    // Tested again because the runtime may have been unloaded while the tool was changed or the
    // lock was awaited.
    if (!m_initialised)
        return false;
    World& world = *m_runtimeEngine->getWorld();
    QXData::CharacterEditContext& context = world.getScene().getEditContext();
    QXData::CharacterData* character = context.getCurrent();
    if (!character)
        return false;
    {
        // Groups the commands of apply and syncExtras into one undo step. The inner block closes
        // the macro before the scene is synchronised and the simulation rebuilt.
        CommandHistory::MacroScope macro(*m_commandHistory, MirrorTool::kMacroName);
        ToolEngineInterface* tools = getToolEngine();
        // The cast relies on MirrorOperation and MirrorTool::Mode having the same numbers, so a
        // change to one enumeration must be made in the other.
        MirrorTool tool(static_cast<MirrorTool::Mode>(operation), m_schema.get(), *m_commandHistory,
                        tools ? &tools->getSelection() : nullptr);
        tool.setCharacter(*character);
        tool.apply();
        tool.syncExtras();
    }
    sceneModified();
    context.synchronise();
    sceneModified();
    // Still under the renderer lock, so a thread that draws under it waits until the simulation
    // matches the mirrored character.
    world.rebuildSimulation();
    renderer->requestRedraw();
    return true;
}

void OrvSEngine::setActiveEditCharacter(int index, bool select)
{
    if (!m_initialised)
        return;
    QXData::CharacterEditContext& context = m_runtimeEngine->getWorld()->getScene().getEditContext();
    if (!context.isActive())
        return;
    // Chosen before the member changes, so the tool in use does not carry on with the previous
    // character.
    getCurrentMode()->selectSelectionTool();
    context.selectPairMember(index);
    QXData::CharacterData* character = context.getCurrent();
    ToolEngineInterface* tools = getToolEngine();
    // An index that leaves no current character ends the call here, and the tools keep the
    // character they had.
    if (!character || !tools)
        return;
    tools->clearPoseToolSelection();
    tools->setEditedCharacter(character);
    // Stays empty when select is false or the character has no render object, and passing the
    // empty list then clears the viewport selection.
    std::vector<Renderable*> shown;
    if (select && character->getRenderObject())
        shown.push_back(character->getRenderObject());
    tools->setViewportSelection(shown);
}

void OrvSEngine::switchActiveEditCharacter(bool select)
{
    if (!m_initialised)
        return;
    QXData::CharacterEditContext& context = m_runtimeEngine->getWorld()->getScene().getEditContext();
    if (!context.isActive() || !context.getCharacter(0) || !context.getCharacter(1))
        return;
    // The pair has the indices 0 and 1: when 0 is active the call moves to 1, otherwise to 0. Both
    // members were checked above, so the target exists.
    setActiveEditCharacter(context.isActiveCharacter(0) ? 1 : 0, select);
}

// --- Scene notes -------------------------------------------------------------

void OrvSEngine::getSceneNotes(bool& showOnOpen, std::string& text) const
{
    // With no scene loaded neither argument is written, so callers should give them starting
    // values.
    if (QXData::SceneData* scene = getScene())
        scene->getNote(showOnOpen, text);
}

void OrvSEngine::setSceneNotes(bool showOnOpen, const std::string& text)
{
    if (QXData::SceneData* scene = getScene()) {
        scene->setNote(showOnOpen, text);
        // Marks the scene directly, without sceneModified, so the active tool is not refreshed for
        // a change of text.
        scene->setDirty(true);
    }
}

// --- Helpers -----------------------------------------------------------------

Renderer* OrvSEngine::getRenderer() const
{
    // Relies on m_initialised being true only while the runtime engine exists, and does not test
    // the pointer itself.
    return m_initialised ? m_runtimeEngine->getRenderer() : nullptr;
}

void OrvSEngine::requestRedraw()
{
    // Tests the engine pointer and not m_initialised, unlike getRenderer. No renderer means there
    // is nothing to redraw.
    if (Renderer* renderer = m_runtimeEngine ? m_runtimeEngine->getRenderer() : nullptr)
        renderer->requestRedraw();
}

ToolEngineInterface* OrvSEngine::getToolEngine() const
{
    return m_initialised && m_runtimeEngine ? m_runtimeEngine->getToolEngine() : nullptr;
}

QXData::SceneData* OrvSEngine::getScene() const
{
    // The scene belongs to the runtime engine's world, so the pointer must not be kept across
    // unloadRuntime.
    return m_initialised && m_runtimeEngine ? &m_runtimeEngine->getWorld()->getScene() : nullptr;
}
