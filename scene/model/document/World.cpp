/*
 * Takes a simulated world up and down a ladder of states, from empty through loaded, prepared and
 * physical to simulating. setUpFromDocument fills it from the project's files; setSimulationState
 * then climbs or descends rung by rung, making render objects, physics and event state and undoing
 * them in reverse. startRun readies a run and tick advances it by one step. The record and
 * playback cursors share one frame buffer, from which poses, channel times and frame numbers are
 * derived. Expressions reach the World by name through registered getters, symbol sources and
 * World variables.
 */
#include "scene/model/document/World.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/expr/properties/UnitsWithProperties.h"
#include "base/expr/bindings/Function2Type.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/document/CameraEvaluationScope.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/services/PhysicsAdapter.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/WorldSensorReader.h"
#include "scene/model/services/WorldSetUpCreators.h"
#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/tree/Channel.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "scene/nodes/tree/RealChannel.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <algorithm>
#include <utility>
#include <vector>

// The World's characters and their slots are kept in WorldCharacters.cpp.

namespace {

// Names the World made last. When an older World is destroyed after a newer one was made, the
// pointer stays on the newer one.
World* instance = nullptr;

} // namespace

// --- Construction and the instance -------------------------------------------

World::World()
    : m_expressionManager(std::make_unique<ExpressionEntryList>()),
      m_characterDispatcher(std::make_unique<CharacterDispatcher>())
{
    // From here on other code can reach this World, although m_scene is null until it is made
    // below.
    instance = this;
    WorldAccessor::setInstance(this);
    m_rendererHandle.frameBuffer = &m_frameBuffer;
    FrameBufferPositions::setCurrent(&getSimulationCursor());
    FrameBufferPositions::setViewed(&getPlaybackCursor());
    try {
        m_scene = std::make_unique<QXData::SceneData>();
        // registerSymbols binds this name to getChannelFrameTimeWithOffset, so the channels take
        // their time from this World's cursors.
        QXData::Channel::setSharedClock(getSymbol(kChannelFrameTimeName));
        m_unitsSource = std::make_unique<UnitsWithProperties>(&m_units);
        setSimulationState(EMPTY);
    } catch (...) {
        // Nothing may point at a World that was never made.
        releaseProgramWidePointers();
        throw;
    }
}

World::~World()
{
    // Another buffer may have been set since prepareRun set this one; only the World's own is
    // withdrawn.
    if (QXData::ValuePtrData::getVariableFrameBuffer() == &m_frameBuffer)
        QXData::ValuePtrData::setVariableFrameBuffer(nullptr);
    // The walk down detaches the characters too, but only in its last step. Doing it here covers a
    // walk that throws before it gets there.
    for (QXData::CharacterData* character : m_characters)
        character->setWorld(nullptr);
    try {
        setSimulationState(EMPTY);
    } catch (const std::exception& e) {
        // A destructor cannot pass it on; what is left goes with the members.
        printConsoleLine(std::string("The World could not step down: ") + e.what());
    }
    // Has to run while m_scene still exists, because the project's scene entry is compared with
    // it.
    releaseProgramWidePointers();
    // The state machines run over the behaviours: they go first.
    m_stateMachines.clear();
}

// Apart from the clock, which becomes a constant 0, a pointer is cleared only where it still names
// this World or a part of it. After a constructor that failed before making the scene, m_scene is
// null, and the last test matches only an entry that holds no content anyway.
void World::releaseProgramWidePointers()
{
    // The clock handle is bound to this World.
    QXData::Channel::setSharedClock(ExprParser::ValuePtr(0.0f));
    if (FrameBufferPositions::getCurrent() == &getSimulationCursor())
        FrameBufferPositions::setCurrent(nullptr);
    if (FrameBufferPositions::getViewed() == &getPlaybackCursor())
        FrameBufferPositions::setViewed(nullptr);
    if (WorldAccessor::getInstance() == this)
        WorldAccessor::setInstance(nullptr);
    if (instance == this)
        instance = nullptr;
    // The scene entry must not keep a scene that goes with this World.
    if (FileProject::File* scene =
            FileProject::getInstance().findFileInProject(FileProject::PROJECT_FILES, kSceneFileType, std::string());
        scene && scene->content == m_scene.get())
        scene->content = nullptr;
}

World* World::getInstance()
{
    return instance;
}

// Enters the getters and setters that expressions may use in the table of the class, not of one
// World. getSymbol later looks a name up there and passes the World it is meant for.
void World::registerSymbols()
{
    using namespace ExprParser;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<World>());
    addBinding(table, "TickNumber", ReadMethodType<World, std::int32_t, &World::getSimulationTickNumber>::instance());
    addBinding(table, "FrameNumber", ReadMethodType<World, std::int32_t, &World::getSimulationFrameNumber>::instance());
    addBinding(table, "FrameTime", ReadMethodType<World, float, &World::getSimulationFrameTime>::instance());
    // The constructor asks for this symbol by the same constant to make the shared clock.
    addBinding(table, kChannelFrameTimeName,
               ReadMethodType<World, float, &World::getChannelFrameTimeWithOffset>::instance());
    addBinding(table, "TimeStep", ReadMethodType<World, float, &World::getPhysicsTimeStep>::instance());
    addBinding(table, "SetGravity", WriteMethodType<World, float, &World::setGravity>::instance());
    addBinding(table, "SetFriction", WriteMethodType<World, float, &World::setFriction>::instance());
    addBinding(table, "SimulationFrameRate", ReadMethodType<World, float, &World::getSimulationFrameRate>::instance());
    addBinding(table, "getCollisionWithSensor",
               Function2Type<World, ValuePtr, std::string, std::string, &World::getCollisionWithSensor>::instance());
}

// --- Run states --------------------------------------------------------------

void World::setSimulationState(int state)
{
    // The present state and numbers outside EMPTY to SIMULATING are ignored. A request can also
    // end without effect: from EMPTY no climb starts, so a caller that relies on a higher state
    // has to load a World first.
    if (state == m_simulationState || state < EMPTY || state > SIMULATING)
        return;
    if (state < m_simulationState)
        lowerSimulationState(state);
    else
        raiseSimulationState(state);
    // Posing from a frame shown runs physics without leaving the frames.
    if (m_simulationState != PREPARED && m_simulationState != PHYSICAL)
        m_showsRecordedFrames = false;
}

// Every block sets the new state before it compares it with the goal, so a throw further down
// leaves the state at the last step completed. From SIMULATING to PREPARED, for example, the first
// three blocks run and the walk returns before poses are stored or the buffer is emptied.
void World::lowerSimulationState(int state)
{
    // Each step down undoes one step up; the walk falls through to the
    // state asked for.
    if (m_simulationState == SIMULATING) {
        m_stateMachines.clear();
        if (m_currentTask)
            m_currentTask->releaseAfterSimulation();
        m_simulationState = EVENTS_STARTED;
        if (state == m_simulationState)
            return;
    }
    if (m_simulationState == EVENTS_STARTED) {
        for (const auto& event : m_scene->getEvents())
            event->stopSimulation();
        m_simulationState = PHYSICAL;
        if (state == m_simulationState)
            return;
    }
    if (m_simulationState == PHYSICAL) {
        // The characters leave the physics before it is destroyed, the reverse of the climb, which
        // creates it before they enter.
        for (QXData::CharacterData* character : m_characters)
            character->disincarnate(&getSimulationCursor());
        if (m_physics)
            m_physics->destroy();
        m_simulationState = PREPARED;
        if (state == m_simulationState)
            return;
    }
    if (m_simulationState == PREPARED) {
        // Without recorded frames the poses are read from the live frame,
        // which must be the scene's and not a frame shown in it.
        m_frameBuffer.restoreLiveTMs();
        // Must come before the buffer is emptied below, since edited poses are read from its
        // frames. The next climb gives the stored poses back through applyPose.
        storeCharacterPoses();
        m_rendererHandle.deleteRenderables();
        releaseRenderObject();
        m_frameBuffer.clear();
        m_simulationState = TRANSFORMS_UPDATED;
        if (state == m_simulationState)
            return;
    }
    // Nothing is undone on this step; the next climb refreshes the transforms again.
    if (m_simulationState == TRANSFORMS_UPDATED) {
        m_simulationState = LOADED;
        if (state == m_simulationState)
            return;
    }
    if (m_simulationState == LOADED) {
        // m_characters holds plain pointers to characters the scene owns. Listeners are told and
        // the lists emptied before the scene is cleared, so that none of them is left pointing at
        // a character that is gone.
        m_characterDispatcher->notifyElementsRemoved(m_characters);
        m_characterDispatcher->dispatch(0);
        for (QXData::CharacterData* character : m_characters)
            character->setWorld(nullptr);
        m_characters.clear();
        m_characterSlots.clear();
        m_scene->clear();
        m_stateMachines.clear();
        m_sensors.clear();
        // The entries are bare pointers into the sensors and behaviours and must go along with
        // them. m_variables is not emptied here; loadVariables does that when the next World file
        // is read.
        m_symbolSources.clear();
        m_behaviours.clear();
        m_simulationState = EMPTY;
        ObjectNode::reset();
    }
}

void World::raiseSimulationState(int state)
{
    // There is no step up from the empty state: reading the World file
    // leaves it.
    if (m_simulationState == EMPTY)
        return;
    // As on the way down, each block takes one step and returns when the goal is reached,
    // otherwise falling through to the next.
    if (m_simulationState == LOADED) {
        for (QXData::CharacterData* character : m_characters)
            character->refreshTransforms();
        m_simulationState = TRANSFORMS_UPDATED;
        if (state == m_simulationState)
            return;
    }
    if (m_simulationState == TRANSFORMS_UPDATED) {
        // Render objects and bindings have to be made with the cursor at the start, on the live
        // frame, so that they follow the nodes' own transforms. WorldLiveTransformsScope takes the
        // same position when objects are rebuilt later.
        getSimulationCursor().goToStart();
        m_frameBuffer.copyRecordCursorToPlayCursor();
        // Raises the state to PREPARED itself, which is why this block has no assignment before
        // its test of the goal.
        prepareRun();
        prepareAnimationChannels();
        {
            // The cursor's move must reach the nodes' own transforms, not
            // the ones buffered for the frame it leaves.
            AnimatableTransform::OwnTransformScope ownTransforms;
            getSimulationCursor().goToLastFrame();
        }
        m_frameBuffer.copyRecordCursorToPlayCursor();
        // Comes after the cursor's move, so that the scene's poses are written at the frame the
        // World goes on from and not at the start.
        for (QXData::CharacterData* character : m_characters)
            character->applyPose(m_scene->getPose(character->getName()), &getSimulationCursor());
        if (state == m_simulationState)
            return;
    }
    if (m_simulationState == PREPARED) {
        if (m_physics)
            m_physics->create(m_scene->getEngine());
        // From last to first: the environment, which setUpFromDocument adds first, is incarnated
        // after the characters.
        for (auto it = m_characters.rbegin(); it != m_characters.rend(); ++it)
            (*it)->incarnate(&getSimulationCursor());
        m_simulationState = PHYSICAL;
        if (state == m_simulationState)
            return;
    }
    if (m_simulationState == PHYSICAL) {
        for (const auto& event : m_scene->getEvents())
            event->startSimulation();
        m_simulationState = EVENTS_STARTED;
        if (state == m_simulationState)
            return;
    }
    // Only the number changes here. The work of starting a run is in startRun, which raises the
    // state on its own.
    if (m_simulationState == EVENTS_STARTED)
        m_simulationState = SIMULATING;
}

void World::reset()
{
    setSimulationState(EMPTY);
}

// --- The World file ----------------------------------------------------------

void World::loadFromXMLElement(AdvXMLParser::Element& element)
{
    // The state is set directly because the climb refuses to leave EMPTY. If reading throws, the
    // state stays what it was, though sensors read before the failure are already added.
    loadSensors(element.getElement(kSensorsElementName));
    loadVariables(element.getElement(kVariablesElementName), kVariableElementName);
    m_simulationState = LOADED;
}

void World::loadSensors(AdvXMLParser::Element& element)
{
    // Sensors are added to the ones present, whereas loadVariables starts from an empty list.
    // Loading the same file twice without emptying the World in between therefore throws on the
    // first sensor name that repeats. Without an installed reader the sensor elements are skipped.
    WorldSensorReader* reader = WorldSensorReader::getInstance();
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() != kSensorElementName || !reader)
            continue;
        std::unique_ptr<SymbolSource> sensor = reader->load(*it);
        if (sensor)
            addSensor(std::move(sensor), it->getAttribute("name").getValue());
    }
}

void World::loadVariables(AdvXMLParser::Element& element, const char* entryTag)
{
    // Emptied first, so that the variables of the World loaded before neither remain nor clash
    // with the new ones.
    m_variables.clear();
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() != entryTag)
            continue;
        QXData::ValuePtrData variable{std::string(), std::string(), std::string()};
        variable.loadFromElement(*it);
        addVariable(variable);
    }
}

// --- Set-up from the project -------------------------------------------------

void World::setUpFromDocument()
{
    // The scene below is read afresh: characters listed now would be left
    // hanging under the World once the document replaces them.
    setSimulationState(EMPTY);
    // Behaviours enter the symbol sources before the World file is read. If a sensor in that file
    // has the name of a behaviour, it is the sensor that is refused as a duplicate.
    FileProject& project = FileProject::getInstance();

    // Each part is made and read completely before the World takes it, so a
    // file that fails to read leaves nothing half-read behind. Without an
    // installed creator the program has no such part (a build without that
    // library), and the World goes on without it.
    if (WorldSetUpCreators::BehaviourCreator create = WorldSetUpCreators::getBehaviourCreator()) {
        // All of them before the first is taken: a later file that fails
        // leaves none behind.
        std::vector<std::unique_ptr<BehaviourInterface>> read;
        for (const auto& [name, file] : project.getFiles(FileProject::PROJECT_FILES, kBehaviourFileType))
            read.push_back(create(file.getAbsolutePath(std::string())));
        for (std::unique_ptr<BehaviourInterface>& behaviour : read) {
            // The reference stays good after the move below, because only the pointer to the
            // behaviour changes hands and not the object itself.
            SymbolSource& source = behaviour->getSymbolSource();
            addBehaviour(std::move(behaviour));
            if (SymbolSource::Aliases* aliases = source.getAliases())
                aliases->getOrCreate(kCharacterPlaceholder) = kDefaultCharacterName;
        }
    }
    // Only the first file of this type is used, even if the project lists several.
    const FileProject::Files& evolution = project.getFiles(FileProject::PROJECT_FILES, kEvolveEngineFileType);
    if (WorldSetUpCreators::EvolveEngineCreator create = WorldSetUpCreators::getEvolveEngineCreator();
        create && !evolution.empty())
        setEvolveEngine(create(evolution.begin()->second.getAbsolutePath(std::string())));

    // Reading the World file leaves the empty state.
    load(project.getProjectFilePath(kWorldFileType, kWorldFileName));

    // Read through its entry, so that the entry holds the scene as its
    // content and a save of the project's files writes it back.
    if (FileProject::File* scene = project.findFileInProject(FileProject::PROJECT_FILES, kSceneFileType, std::string()))
        scene->loadInto(*m_scene);
    else
        m_scene->loadFromString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene releaseVersion=\"" +
                                std::to_string(QXData::SceneData::kCurrentReleaseVersion) + "\"/>\n");

    m_characters.clear();
    m_characterSlots.clear();
    // The environment first, so that it has slot 0; each character gets its
    // symbol, its slot's colour and an empty pose when the scene has none.
    addCharacter(&m_scene->getBackground());
    for (const auto& [name, character] : m_scene->getCharacters())
        addCharacter(character.get());
    QXData::SceneData::EventDispatcher& events = m_scene->getEventDispatcher();
    // The events are announced after the characters have been added, so a listener can already
    // find those by name.
    for (const auto& event : m_scene->getEvents())
        events.notifyElementAdded(event.get(), true);
    events.dispatch(0);

    if (const FileProject::File* individual =
            project.findFileInProject(FileProject::PROJECT_FILES, kIndividualFileType, kIndividualFileName)) {
        // setDefaultTask also makes the task the current one.
        if (WorldSetUpCreators::IndividualCreator create = WorldSetUpCreators::getIndividualCreator())
            setDefaultTask(create(individual->getAbsolutePath(std::string())));
    }
}

// --- Symbols -----------------------------------------------------------------

SymbolSource* World::getChildSymbol(const std::string& name)
{
    // Named sources win. The interpreters then come from the current task or, when there is none,
    // from the engine's task, and are null if the engine has no task. With neither a current task
    // nor an engine, even that name goes on to the nodes below the World.
    if (SymbolSource** source = m_symbolSources.find(name))
        return *source;
    if (name == kInterpretersName) {
        if (m_currentTask)
            return m_currentTask->getInterpreterSymbols();
        if (m_evolveEngine) {
            EvaluationTask* task = m_evolveEngine->getTask();
            return task ? task->getInterpreterSymbols() : nullptr;
        }
    }
    return ObjectNode::getChildSymbol(name);
}

ExprParser::ValuePtr World::getSymbol(const std::string& name)
{
    // World variables come before the registered bindings. Once createWorldSymbols has run, a
    // variable called "TimeStep" hides the getter of that name.
    if (ExprParser::ValuePtr* value = m_worldSymbols.find(name)) {
        ExprParser::ValuePtr proxy;
        proxy.makeProxy(*value);
        return proxy;
    }
    ExprParser::ValuePtr out;
    return ReflectionRegistry::getInstance().getSymbol(out, this, name, nullptr);
}

void World::getChildNames(std::vector<std::string>& names)
{
    for (const auto& [name, source] : m_symbolSources)
        names.push_back(name);
    // Listed whenever an engine is set, even while it has no task and getChildSymbol gives null
    // for the name.
    if (m_evolveEngine)
        names.push_back(kInterpretersName);
}

void World::getSymbolNames(std::vector<std::string>& names)
{
    // The variables' names are taken from their definitions and not from m_worldSymbols, so they
    // are listed before a run has built the values.
    ReflectionRegistry::getInstance().collectSymbolNames(getStaticTypeName<World>(), names);
    for (const auto& [name, variable] : m_variables)
        names.push_back(name);
}

void World::setSymbolSource(const std::string& name, SymbolSource* source)
{
    // Erasing first makes this a replacement, where addSensor refuses a name in use. The source is
    // not owned: whoever owns it has to call removeSymbolSource before it is destroyed.
    m_symbolSources.erase(name);
    m_symbolSources.add(name, source, false);
}

void World::removeSymbolSource(const std::string& name)
{
    m_symbolSources.erase(name);
}

void World::addSensor(std::unique_ptr<SymbolSource>&& sensor, const std::string& name)
{
    // Checked before the sensor is moved in, so a duplicate name changes neither list. m_sensors
    // owns the sensor, while m_symbolSources only points to it.
    if (m_symbolSources.find(name))
        throw DuplicateNameException(kSymbolSourceKind, name);
    m_symbolSources.add(name, sensor.get(), true);
    m_sensors.push_back(std::move(sensor));
}

void World::addVariable(const QXData::ValuePtrData& variable)
{
    // The second variable of the same name throws. When that happens in loadVariables, the ones
    // read before it stay in the list.
    if (m_variables.find(variable.getName()))
        throw DuplicateNameException(kVariableKind, variable.getName());
    m_variables.add(variable.getName(), variable, true);
}

void World::createWorldSymbols()
{
    // startRun calls this, so each run begins with values built anew from the definitions and not
    // with what the last run left in them.
    m_worldSymbols.clear();
    for (auto& [name, variable] : m_variables) {
        ExprParser::ValuePtr value;
        variable.createValue(value, this, true);
        if (m_worldSymbols.find(name))
            throw DuplicateNameException(kWorldVariableKind, name);
        m_worldSymbols.add(name, value, true);
    }
}

// --- Behaviours, state machines and tasks ------------------------------------

void World::addBehaviour(std::unique_ptr<BehaviourInterface>&& behaviour)
{
    // Fetched before the move leaves the argument empty. Of two behaviours with one name, the
    // later answers to it, since setSymbolSource replaces, yet both stay in m_behaviours.
    SymbolSource& source = behaviour->getSymbolSource();
    m_behaviours.push_back(std::move(behaviour));
    setSymbolSource(source.getName(), &source);
}

void World::createStateMachines()
{
    // All machines are made before the first is initialised, so initialize can count on the others
    // being there. A behaviour that is skipped or marked as in use gets none.
    m_stateMachines.clear();
    for (const auto& behaviour : m_behaviours)
        if (!behaviour->isSkipped() && !behaviour->isInUse())
            m_stateMachines.push_back(behaviour->createStateMachine());
    for (const auto& machine : m_stateMachines)
        machine->initialize();
}

void World::setEvolveEngine(std::unique_ptr<EvolveEngineInterface>&& engine)
{
    // The old settings' task goes with them.
    if (m_evolveEngine && m_currentTask && m_currentTask == m_evolveEngine->getTask())
        m_currentTask = nullptr;
    // Taken out while the old engine still exists, because the entry points into it. Passing null
    // thus removes the engine and its symbol together.
    m_symbolSources.erase(kEvolutionName);
    m_evolveEngine = std::move(engine);
    if (m_evolveEngine)
        setSymbolSource(kEvolutionName, &m_evolveEngine->getSymbolSource());
}

EvaluationTask* World::setCurrentTask(EvaluationTask* task)
{
    // Falls back from the task given to the default task and then to the engine's. Null comes back
    // only when none of the three exists. The pointer is not owned, so a task passed in has to
    // outlive its use here.
    if (!task)
        task = m_defaultTask.get();
    if (!task && m_evolveEngine)
        task = m_evolveEngine->getTask();
    m_currentTask = task;
    return m_currentTask;
}

void World::setDefaultTask(std::unique_ptr<EvaluationTask>&& task)
{
    // The current task may be the old default, which the assignment below destroys. Afterwards the
    // new default is current even if some other task was before, and passing null leaves no
    // current task.
    if (m_currentTask == m_defaultTask.get())
        m_currentTask = nullptr;
    m_defaultTask = std::move(task);
    m_currentTask = m_defaultTask.get();
}

// --- Poses and channels ------------------------------------------------------

void World::prepareAnimationChannels()
{
    // Called on the climb to PREPARED, before the cursor moves to the last frame. startRun updates
    // the interpolators once more, but does not reset the channels' cursors.
    for (const auto& [name, channel] : m_scene->getChannels()) {
        channel->resetCursor();
        channel->updateInterpolator();
    }
}

void World::createKeys(ProgressClient* progress)
{
    if (progress)
        progress->setText(kCreateKeysText);
    // The first pass only counts joints for the progress range, so that the range is set before
    // any baking reports to it. A character without a root adds nothing.
    std::size_t joints = 0;
    for (QXData::CharacterData* character : m_characters) {
        if (QXData::StoredJoint* root = character->getRoot()) {
            std::vector<QXData::StoredJoint*> subtree;
            root->collectSubtree(subtree);
            joints += subtree.size();
        }
    }
    if (progress)
        progress->setRange(0, static_cast<int>(joints));
    for (QXData::CharacterData* character : m_characters) {
        // A character drawn from the cache keeps the channels it has. For the others the old
        // channels are deleted first, so that earlier keys do not mix with the baked ones.
        if (character->isDrawnCached())
            continue;
        character->deleteChannelsRecursive(m_scene.get());
        character->bake(m_scene.get(), true, &getSimulationCursor(), progress);
    }
}

void World::storeCharacterPoses()
{
    // Stores for each character the pose of the first recorded frame if somebody edited it, and
    // otherwise the pose the run started from. The choice needs two passes: frame 1 is captured
    // for all, then the unedited ones are captured again from the live frame.
    FrameBufferIterator& cursor = getSimulationCursor();
    FrameBufferIteratorGuard kept(cursor);
    cursor.goToFrame(FrameBuffer::kFirstRecordedFrame);
    std::vector<QXData::CharacterData*> unedited;
    for (QXData::CharacterData* character : m_characters) {
        QXData::PoseData& pose = m_scene->getPose(character->getName());
        pose.clear();
        character->capturePose(pose, &cursor);
        // If the cursor is still on the live frame, nothing was recorded and the pose just
        // captured is already the scene's own.
        if (!cursor.isOnLiveFrame() && isPoseAsRecorded(*character, pose))
            unedited.push_back(character);
    }
    if (unedited.empty())
        return;
    // A run records frame 1 after its first physics steps, so it is not the
    // pose the run started from. Where nobody edited it since, the scene's
    // own pose stays the stored one: running and saving must not move it.
    cursor.goToStart();
    for (QXData::CharacterData* character : unedited)
        captureScenePose(*character, m_scene->getPose(character->getName()), cursor);
}

// True only if at least one joint of the pose has an entry in the buffer and each such joint still
// has the transform first recorded. With twenty buffered joints, one moved by hand gives false,
// and the whole pose of frame 1 is stored. With no buffered joint the answer is also false, so the
// captured pose stands.
bool World::isPoseAsRecorded(QXData::CharacterData& character, const QXData::PoseData& pose) const
{
    bool recorded = false;
    for (const auto& entry : pose.relationships) {
        const QXData::StoredJoint* joint = character.findRelationship(entry.first);
        // A joint outside the buffer reads the same at every frame.
        if (!joint || joint->getBufferIndex() < 0)
            continue;
        if (!m_frameBuffer.isFirstRecordedTMAsKept(joint->getBufferIndex()))
            return false;
        recorded = true;
    }
    return recorded;
}

// The cursor passed in has to stand on the live frame; storeCharacterPoses moves it there first.
void World::captureScenePose(QXData::CharacterData& character, QXData::PoseData& pose, FrameBufferIterator& live)
{
    pose.clear();
    character.capturePose(pose, &live);
    // While a recorded frame is shown in the objects, the scene's transforms
    // are the ones the buffer keeps for them.
    for (const auto& entry : pose.relationships) {
        const QXData::StoredJoint* joint = character.findRelationship(entry.first);
        if (!joint)
            continue;
        // Null means that the buffer keeps no separate transform for this joint, and the captured
        // one stands. The find cannot fail, as the name comes from the same map.
        if (const QX::Matrix4* scene = m_frameBuffer.getKeptLiveTM(joint->getBufferIndex()))
            *pose.relationships.find(entry.first) = *scene;
    }
    if (const QX::Matrix4* scene = m_frameBuffer.getKeptLiveTM(character.getBufferIndex()))
        pose.characterTM = *scene;
}

void World::applyStoredPoses()
{
    // Writes to frame 1, the frame storeCharacterPoses reads, so poses applied here are what a
    // later step down finds there.
    FrameBufferIterator& cursor = getSimulationCursor();
    FrameBufferIteratorGuard kept(cursor);
    cursor.goToFrame(1);
    for (const auto& [name, pose] : m_scene->getPoses())
        getCharacter(name).applyPose(*pose, &cursor);
}

// Reads at the frame the record cursor stands on and leaves the scene's own poses alone, unlike
// storeCharacterPoses. The list belongs to the caller, who can hand it to applyPoses.
void World::captureCharacterPoses(std::vector<std::unique_ptr<QXData::PoseData>>& poses)
{
    poses.clear();
    for (QXData::CharacterData* character : m_characters) {
        auto pose = std::make_unique<QXData::PoseData>();
        character->capturePose(*pose, &getSimulationCursor());
        // applyPoses finds the character by this name.
        pose->characterName = character->getName();
        poses.push_back(std::move(pose));
    }
}

void World::applyPoses(const std::vector<std::unique_ptr<QXData::PoseData>>& poses)
{
    // Writes at the frame the record cursor stands on now, which need not be the one the poses
    // were captured at.
    for (const auto& pose : poses)
        getCharacter(pose->characterName).applyPose(*pose, &getSimulationCursor());
}

// --- Frames, time and physics ------------------------------------------------

std::int32_t World::frameNumberOf(const FrameBufferIterator& cursor)
{
    // Position 0 in the buffer is the live frame and the recorded ones begin at 1, so position 1
    // is frame number 0 and position 5 is number 4. The live frame also gives 0; the result alone
    // does not tell the two apart.
    const int index = cursor.getFrameNumber();
    return index > 0 ? index - 1 : 0;
}

std::int32_t World::getSimulationFrameNumber()
{
    return frameNumberOf(getSimulationCursor());
}

std::int32_t World::getPlaybackFrameNumber()
{
    return frameNumberOf(getPlaybackCursor());
}

float World::getSimulationFrameTime()
{
    // The first recorded frame has time 0. With a period of 0.02, position 6 is frame number 5 and
    // gives 0.1.
    return getSimulationCursor().getFramePeriod() * static_cast<float>(getSimulationFrameNumber());
}

float World::getChannelFrameTimeWithOffset()
{
    // While a camera is evaluated, the channels follow the frame being viewed; otherwise they
    // follow the frame being simulated.
    const FrameBufferIterator& cursor =
        CameraEvaluationScope::isActive() ? getPlaybackCursor() : getSimulationCursor();
    std::int32_t frame = frameNumberOf(cursor);
    // A frame being recorded is filled while the cursor still stands on the
    // one before: the channels give their values at the new frame's time.
    if (!CameraEvaluationScope::isActive() && m_frameBuffer.getFillingFrameNumber() != FrameBuffer::kLiveFrame)
        frame = m_frameBuffer.getFillingFrameNumber() - 1;
    // The offset counts frames and is added before the scaling. While position 4 is being filled,
    // with an offset of 2 and a period of 0.5, the time is (3 + 2) * 0.5 = 2.5.
    return static_cast<float>(frame + m_channelFrameOffset) * cursor.getFramePeriod();
}

float World::getSimulationFrameRate() const
{
    return m_scene->getEngine().m_simulationFrameRate;
}

float World::getPhysicsTimeStep() const
{
    // Zero without physics, so a caller must test the value before dividing by it.
    return m_physics ? m_physics->getTimeStep() : 0.0f;
}

float World::getSimulationTime() const
{
    return m_physics ? m_physics->getSimulationTime() : 0.0f;
}

void World::setGravity(float y)
{
    // Without physics the value is dropped and not kept for a physics made later. The same holds
    // for setFriction.
    if (m_physics)
        m_physics->setGravityY(y);
}

void World::setFriction(float friction)
{
    if (m_physics)
        m_physics->setDefaultFriction(friction);
}

ExprParser::ValuePtr World::getCollisionWithSensor(const std::string& bodyName, const std::string& otherName)
{
    // The cast gives null both for a name without a source and for a source that is no body.
    // Either way the expression gets a null value.
    auto* body =
        dynamic_cast<QXData::MetaBodyData*>(SymbolResolver::getCurrent().resolveSource(bodyName, nullptr, nullptr, false));
    if (!body) {
        ExprParser::ValuePtr none;
        none.makeNull();
        return none;
    }
    return body->getCollisionWithSensor(otherName);
}

// --- Channels and viewports --------------------------------------------------

float World::getChannelValue(const std::string& name)
{
    // A missing channel and one of another kind both read as 0, so a 0 does not show that the
    // channel exists.
    auto* channel = dynamic_cast<QXData::RealChannel*>(m_scene->findChannel(name));
    return channel ? channel->getValue() : 0.0f;
}

void World::setChannelValue(const std::string& name, float value)
{
    // Sets a key frame, so the value becomes part of the channel's animation. A missing channel or
    // one of another kind is ignored.
    if (auto* channel = dynamic_cast<QXData::RealChannel*>(m_scene->findChannel(name)))
        channel->setKeyFrame(value);
}

void World::storeViewportLayout()
{
    // The renderer's settings go straight into the layout the scene holds, so the next save of the
    // scene includes them.
    m_rendererHandle.getViewportSettings(m_scene->getViewportLayout());
}

void World::applyViewportLayout()
{
    m_rendererHandle.setViewportSettings(m_scene->getViewportLayout());
}

// --- Run ---------------------------------------------------------------------

void World::tick()
{
    // The order within a step is fixed: character expressions and effectors, the World's
    // expressions, state machines, events and physics last. What the earlier parts set in a tick
    // thus acts in that tick's physics step.
    ++m_tickNumber;
    for (QXData::CharacterData* character : m_characters) {
        character->getExpressionManager().evaluateAll();
        if (Character* runtime = character->getRuntimeCharacter())
            runtime->updateEffectors();
    }
    m_expressionManager->evaluateAll();
    for (const auto& machine : m_stateMachines)
        machine->tick();
    // Taken once, so that both passes over the events get the same number.
    const int frame = getSimulationFrameNumber();
    // Events are neither added nor removed while a tick runs.
    const QXData::SceneData::Events& events = m_scene->getEvents();
    // Two passes, so that every event has had its preUpdate before the first update runs.
    for (const auto& event : events)
        event->preUpdate(frame);
    for (const auto& event : events)
        event->update(frame);
    if (m_physics)
        m_physics->step();
}

void World::prepareRun()
{
    // Makes the render objects and binds the nodes to the frame buffer before the behaviours are
    // bound and the listeners told, so a listener finds both in place.
    buildRenderObjects();
    for (const auto& behaviour : m_behaviours)
        behaviour->bindFrameBuffer(m_frameBuffer, true);
    QXData::ValuePtrData::setVariableFrameBuffer(&m_frameBuffer);
    for (WorldPrepareListener* listener : m_prepareListeners)
        listener->worldPrepared();
    addPhysicsDebugGraphic();
    // The maximum keeps a higher state if the World has already climbed past PREPARED.
    m_simulationState = std::max<std::int32_t>(m_simulationState, PREPARED);
}

void World::addPhysicsDebugGraphic()
{
    // Without a root, a renderer or physics there is nothing to draw and the call does nothing.
    // The graphic hangs under the root and is lost with it, so rebuildRenderObjects has to add it
    // again.
    Renderable* root = getRenderObject();
    if (root && m_rendererHandle.renderer && m_physics) {
        if (PhysicsDebugDrawAPI* debug = m_physics->getDebugDrawSource())
            if (Renderable* graphic = m_rendererHandle.createPhysicsDebug(debug))
                root->addRenderable(graphic);
    }
}

namespace {

// For the scope, nodes read and write their buffered transforms at a
// position on the live frame, as they do while the World is prepared with its
// cursor at the start: a render object made then follows the node's own
// transform, which every frame shown is applied to. The World's cursors stay
// where they are.
class WorldLiveTransformsScope {
public:
    // m_current takes the old position before the body puts m_live in its place, and the
    // destructor puts it back, so scopes can be nested.
    explicit WorldLiveTransformsScope(FrameBuffer& frames)
        : m_live(&frames, frames.getFrames().begin()), m_current(FrameBufferPositions::getCurrent())
    {
        FrameBufferPositions::setCurrent(&m_live);
    }
    ~WorldLiveTransformsScope() { FrameBufferPositions::setCurrent(m_current); }
    // The program-wide position points at this object's own m_live, and a copy would restore the
    // old position a second time.
    WorldLiveTransformsScope(const WorldLiveTransformsScope&) = delete;
    WorldLiveTransformsScope& operator=(const WorldLiveTransformsScope&) = delete;

private:
    FrameBufferIterator m_live;
    FrameBufferIterator* m_current;
};

// Each node below `node`, its own included, with a render object, and the
// frame buffer's entry of that object's recorded draw-mode flags.
void collectRecordedFlags(ObjectNode& node, std::vector<std::pair<ObjectNode*, int>>& found)
{
    // The entry's number is kept and not the render object, because the objects are deleted before
    // the numbers are used. The nodes survive the rebuild.
    if (Renderable* object = node.getRenderObject())
        found.emplace_back(&node, object->recordedFlagsIndex());
    for (ObjectNode* child : node.getChildren())
        if (child)
            collectRecordedFlags(*child, found);
}

} // namespace

void World::rebuildRenderObjects()
{
    // Below PREPARED there are no render objects to replace; the climb makes them.
    if (m_simulationState < PREPARED)
        return;
    // What each frame recorded of the old objects' draw-mode flags (a body
    // a force drove, a limit switched off) goes over to their successors.
    std::vector<std::pair<ObjectNode*, int>> recorded;
    for (ObjectNode* child : getChildren())
        if (child)
            collectRecordedFlags(*child, recorded);
    for (const auto& event : m_scene->getEvents())
        collectRecordedFlags(event->getEventNode(), recorded);
    // The flags' entries must have been collected by now, since the old objects can no longer be
    // asked for them.
    m_rendererHandle.deleteRenderables();
    releaseRenderObject();
    {
        const WorldLiveTransformsScope live(m_frameBuffer);
        // The nodes are already bound to the recorded frames, so only their render objects are
        // made anew.
        buildRenderObjects(false);
    }
    addPhysicsDebugGraphic();
    // A node that was given no new object is passed over.
    for (const auto& [node, index] : recorded)
        if (Renderable* object = node->getRenderObject())
            m_frameBuffer.copyUnsignedIntEntries(index, object->recordedFlagsIndex());
}

// Hangs all render objects under one compound root: the characters from last to first, then the
// events, then the other nodes below the World. The root goes to the renderer only when it is
// complete. prepareRun also has the nodes bound to the frame buffer, while rebuildRenderObjects
// passes false.
void World::buildRenderObjects(bool bindFrames)
{
    FrameBufferIterator* cursor = &getSimulationCursor();
    // Without a renderer (headless runs, tests) the frames are still
    // recorded: the bindings are made, the render objects are not.
    const bool drawn = m_rendererHandle.renderer != nullptr;
    Renderable* root = drawn ? m_rendererHandle.createCompoundRenderable(nullptr) : nullptr;
    // Does nothing without a root, so the loops below run the same way with and without a
    // renderer.
    auto build = [this, root](ObjectNode& node) {
        if (root)
            node.createRenderObjectsRecursive(&m_rendererHandle, root);
    };
    for (auto it = m_characters.rbegin(); it != m_characters.rend(); ++it) {
        QXData::CharacterData* character = *it;
        // Set before this character's objects are made, since it applies to them. It is put back
        // to false after the loop, so that events and other nodes do not inherit the last
        // character's setting.
        m_rendererHandle.addToCachedList = character->isDrawnCached();
        if (drawn)
            m_rendererHandle.setAddToCachedList(character->isDrawnCached());
        if (bindFrames)
            bindToRecording(*character);
        build(*character);
    }
    m_rendererHandle.addToCachedList = false;
    if (drawn)
        m_rendererHandle.setAddToCachedList(false);
    if (root)
        for (const auto& event : m_scene->getEvents())
            event->getEventNode().createRenderObjectsRecursive(&m_rendererHandle, root);
    // The characters were done above; the rest are the nodes the scene file
    // or the tools hung under the World.
    const std::vector<ObjectNode*> children = getChildren();
    // Walks a copy of the list, so a node that changes the World's children while it is built does
    // not upset the loop.
    for (ObjectNode* child : children)
        if (std::find(m_characters.begin(), m_characters.end(), child) == m_characters.end()) {
            if (bindFrames)
                child->registerBufferedTransforms(&m_rendererHandle, cursor);
            build(*child);
        }
    if (root) {
        m_rendererHandle.addRenderable(root);
        setRenderObject(root);
    }
}

void World::restartRun()
{
    // Goes back to the start with the bodies and render objects that exist. Physics is reset
    // before the characters, and the events are sorted before they are refreshed.
    if (m_physics)
        m_physics->reset();
    for (auto it = m_characters.rbegin(); it != m_characters.rend(); ++it)
        (*it)->resetRuntime(&getSimulationCursor());
    m_scene->sortEvents();
    for (const auto& event : m_scene->getEvents())
        event->refresh();
}

void World::startRun()
{
    // tick counts up before it does anything else, so the first tick of a run has number 0.
    m_tickNumber = -1;
    for (auto it = m_characters.rbegin(); it != m_characters.rend(); ++it)
        (*it)->startRun(&getSimulationCursor());
    if (m_currentTask)
        m_currentTask->prepareForSimulation();
    // Has to precede the compiling of expressions and the initialising of state machines, which
    // may look up World variables by name.
    createWorldSymbols();
    // Marks left by an earlier run would keep behaviours from getting a machine below. Only marks
    // set between here and that test count.
    for (const auto& behaviour : m_behaviours)
        behaviour->clearInUse();
    // Cleared before the events are incarnated, so that no body enters the run still marked as
    // driven.
    setBufferedDrawModeFlag(RenderGlobals::Driven, false, getSimulationCursor());
    for (const auto& event : m_scene->getEvents())
        event->incarnate();
    m_expressionManager->compileAll(nullptr);
    for (const auto& [name, channel] : m_scene->getChannels())
        channel->updateInterpolator();
    m_stateMachines.clear();
    // The same choice as in createStateMachines, written out because the behaviours are bound to
    // the frame buffer between the making of the machines and their initialising.
    for (const auto& behaviour : m_behaviours)
        if (!behaviour->isSkipped() && !behaviour->isInUse())
            m_stateMachines.push_back(behaviour->createStateMachine());
    for (const auto& behaviour : m_behaviours)
        behaviour->bindFrameBuffer(m_frameBuffer, false);
    for (const auto& machine : m_stateMachines)
        machine->initialize();
    // The task is called twice: prepareForSimulation before symbols and machines are made, and
    // this once they are initialised.
    if (m_currentTask)
        m_currentTask->initializeForSimulation();
    // Raises only the number. What the climb makes on the lower rungs, such as the physics, is not
    // made here.
    m_simulationState = std::max<std::int32_t>(m_simulationState, SIMULATING);
}

void World::stopRun()
{
    // The state and the state machines are left as they are; lowering the state is what clears
    // them.
    if (m_physics)
        m_physics->reset();
    for (auto it = m_characters.rbegin(); it != m_characters.rend(); ++it)
        (*it)->resetForRestart(&getSimulationCursor());
}

void World::rewind()
{
    // Asking for PREPARED while in it would do nothing, hence the detour through LOADED. On the
    // way down the poses are stored and the buffer emptied; on the way up render objects and
    // bindings are made anew and the poses applied. From a higher state this also ends the run.
    if (m_simulationState < PREPARED)
        return;
    setSimulationState(LOADED);
    setSimulationState(PREPARED);
    getSimulationCursor().goToFrame(FrameBuffer::kFirstRecordedFrame);
    m_frameBuffer.copyRecordCursorToPlayCursor();
}

void World::rebuildSimulation()
{
    // The same walk as a rewind: the step down empties the buffer, so both
    // cursors end on frame 1 whichever of them is moved first.
    rewind();
}

void World::resetSimulation()
{
    // Puts back each character's default calibration before the machines enter again, so that they
    // start from the default values.
    for (QXData::CharacterData* character : m_characters)
        m_scene->applyDefaultCalibration(character->getName());
    for (const auto& machine : m_stateMachines)
        machine->enter();
    // tick passes 0 or more, as frameNumberOf gives nothing lower, so -1 lets an event tell a
    // reset from a frame of the run.
    for (const auto& event : m_scene->getEvents())
        event->update(-1);
}

void World::applyBufferedFrame()
{
    // On the live frame the nodes get their own transforms back. A recorded frame is shown only
    // while simulating or when m_showsRecordedFrames is set; otherwise the nodes keep what they
    // have.
    if (getPlaybackCursor().isOnLiveFrame())
        m_frameBuffer.restoreLiveTMs();
    else if (m_simulationState >= SIMULATING || m_showsRecordedFrames)
        m_frameBuffer.applyFrame(getPlaybackCursor());
}

void World::showBehavioursAtPlaybackFrame()
{
    // Only a playback cursor behind the last frame calls for this, and only during a run, when the
    // behaviours have machines at work.
    if (m_simulationState < SIMULATING || getPlaybackCursor().isAtLastFrame())
        return;
    for (const auto& behaviour : m_behaviours)
        behaviour->showAtFrame(getPlaybackCursor());
}

// --- Properties::ExpressionTargets -------------------------------------------

ExprParser::ValuePtr World::findExpressionText(const std::string& targetPath)
{
    // A path without an entry gives a null value, which a caller can tell from an entry whose text
    // is empty.
    if (ExpressionEntry* entry = m_expressionManager->findByTarget(targetPath))
        return entry->getExpressionProperty();
    ExprParser::ValuePtr none;
    none.makeNull();
    return none;
}
