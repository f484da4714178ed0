#include "runtime/modes/DefaultImplementation.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/PathUtils.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/UserMessages.h"
#include "events/TriggeredEventData.h"
#include "events/animation/AnimationEventData.h"
#include "events/commands/AddCharacterCommand.h"
#include "events/commands/CreateTriggeredEventCommand.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/document/SceneChangeMark.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace OrvSModes {

// Import and export.
// Export stays beside import: alone in a compile unit, g++ 12 inlines the one
// RendererLock of exportFile and warns of a false maybe-uninitialized.

namespace {

// Puts the scene's own pose back on the live frame while an export writes
// its skeleton from that frame, and shows the frame on view again after it:
// a recorded frame applied for the view overwrites the live transforms, and
// after a run the view stands on wherever physics left the figure.
class LivePoseForExport {
public:
    explicit LivePoseForExport(World& world) : m_world(world)
    {
        RendererLock rendererLock(world.getRenderer().renderer);
        m_restored = world.getFrameBuffer().restoreLiveTMs();
    }
    ~LivePoseForExport()
    {
        if (!m_restored)
            return;
        RendererLock rendererLock(m_world.getRenderer().renderer);
        m_world.applyBufferedFrame();
    }
    LivePoseForExport(const LivePoseForExport&) = delete;
    LivePoseForExport& operator=(const LivePoseForExport&) = delete;

private:
    World& m_world;
    bool m_restored = false;
};

// Takes back from the file IO object, on every exit, the characters, node
// and cursor an operation lent it, so it never keeps a pointer to something
// the operation destroys.
class FileIOLoan {
public:
    explicit FileIOLoan(FileIOInterface& io) : m_io(io) {}
    ~FileIOLoan()
    {
        ImportRequest request = m_io.getImportRequest();
        request.scratch = nullptr;
        request.result = nullptr;
        request.cursor = nullptr;
        m_io.setImportRequest(request);
        m_io.setTargetNode(nullptr);
    }
    FileIOLoan(const FileIOLoan&) = delete;
    FileIOLoan& operator=(const FileIOLoan&) = delete;

private:
    FileIOInterface& m_io;
};

// Takes back from the file IO object, on every exit, what an export lent
// it. The per-target state stays the written character's.
class ExportLoan {
public:
    explicit ExportLoan(FileIOInterface& io) : m_io(io) {}
    ~ExportLoan() { m_io.setExportRequest(ExportRequest()); }
    ExportLoan(const ExportLoan&) = delete;
    ExportLoan& operator=(const ExportLoan&) = delete;

private:
    FileIOInterface& m_io;
};

// The character a format builds a new one in. When it dies with the
// import (the read failed, or only a branch of it joined the scene), the
// format gives it back as its target, so that neither a later dialog nor
// an export reaches it.
class ScratchCharacter {
public:
    explicit ScratchCharacter(FileIOInterface& io) : m_io(io), m_character(std::make_unique<QXData::CharacterData>())
    {
    }
    ~ScratchCharacter()
    {
        if (m_character && m_io.getImportRequest().target == m_character.get())
            m_io.setImportRequest(m_io.getImportRequest().withTarget(nullptr),
                                  FileIOInterface::TargetState::MadeAfresh);
    }
    ScratchCharacter(const ScratchCharacter&) = delete;
    ScratchCharacter& operator=(const ScratchCharacter&) = delete;

    QXData::CharacterData* get() const { return m_character.get(); }
    QXData::CharacterData* operator->() const { return m_character.get(); }
    // Empty once the character has joined the scene.
    std::unique_ptr<QXData::CharacterData>& owned() { return m_character; }

private:
    FileIOInterface& m_io;
    std::unique_ptr<QXData::CharacterData> m_character;
};

// Draws the scene again when an import fails part-way: making the renderer
// takes the World back to its loaded state, which shows no character until
// the runtime returns to editing. Not a rebuild of the graphics, whose tool
// edit would empty the undo history that a failed read leaves alone.
// Declared before the renderer locks, so that they are let go first.
class GraphicsRestoreOnFailure {
public:
    explicit GraphicsRestoreOnFailure(OrvSEngine& engine) : m_engine(engine), m_failures(std::uncaught_exceptions())
    {
    }
    ~GraphicsRestoreOnFailure()
    {
        if (std::uncaught_exceptions() == m_failures)
            return;
        RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
        World* world = runtime.getWorld();
        if (!world || world->getSimulationState() >= World::PREPARED)
            return;
        // The import's own failure is the one the caller hears of.
        try {
            runtime.returnToEditing();
            world->notifyRefreshGraphicsClients();
            // The recorded frames went with the loaded state.
            m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
        } catch (const std::exception& error) {
            printConsoleLine(std::string(RuntimeEngine::kGraphicsErrorLine) + error.what());
        }
    }
    GraphicsRestoreOnFailure(const GraphicsRestoreOnFailure&) = delete;
    GraphicsRestoreOnFailure& operator=(const GraphicsRestoreOnFailure&) = delete;

private:
    OrvSEngine& m_engine;
    int m_failures;
};

// The character an import added to the World before its motion was read.
// Unless the import reaches the step that records the addition, the guard
// takes the character out again: a failed import leaves no half-made
// character, nor its track, behind.
class AddedCharacterGuard {
public:
    AddedCharacterGuard() = default;
    ~AddedCharacterGuard()
    {
        if (m_addition)
            m_addition->undo();
    }
    AddedCharacterGuard(const AddedCharacterGuard&) = delete;
    AddedCharacterGuard& operator=(const AddedCharacterGuard&) = delete;

    void watch(World& world, QXData::CharacterData& character)
    {
        m_addition = std::make_unique<Commands::AddCharacterCommand>(world, character);
    }
    // The addition, for the step that records it; the guard lets go.
    std::unique_ptr<Commands::AddCharacterCommand> release() { return std::move(m_addition); }

private:
    std::unique_ptr<Commands::AddCharacterCommand> m_addition;
};

ToolEngineInterface* toolsOf(RuntimeEngine& runtime)
{
    return runtime.getToolEngine();
}

QXData::CharacterData* firstSelectedCharacter(RuntimeEngine& runtime)
{
    ToolEngineInterface* tools = toolsOf(runtime);
    if (!tools)
        return nullptr;
    const std::vector<QXData::CharacterData*> selected = tools->getSelectedCharacters();
    return selected.empty() ? nullptr : selected.front();
}

// A character read from a file of the project, such as a retargeting
// reference.
std::unique_ptr<QXData::CharacterData> loadCharacter(const std::string& path)
{
    auto character = std::make_unique<QXData::CharacterData>();
    character->load(path);
    character->refreshTransforms();
    return character;
}

// Removes the keys an import replaces: all of them with deleteExisting,
// otherwise those from the frame offset on.
void removeReplacedKeys(QXData::CharacterData& target, QXData::StoredJoint* root, const FileIOInterface& io,
                        QXData::AnimationData* channels, const FrameBufferIterator& record)
{
    const bool singleNode = io.getImportOptions().singleNode;
    if (io.getImportOptions().deleteExisting) {
        if (!root)
            target.deleteChannelsRecursive(channels);
        else if (singleNode)
            root->deleteChannelsFor(channels);
        else
            root->deleteChannelsRecursive(channels);
        return;
    }
    const double from = io.getImportOptions().frameOffset * static_cast<double>(record.getFramePeriod());
    if (!root)
        target.removeChannelKeysFromRecursive(channels, from);
    else if (singleNode)
        root->removeChannelKeys(channels, from, -1.0);
    else
        root->removeChannelKeysFromRecursive(channels, from);
}

// Makes the imported skeleton a character of the scene: the scratch
// character itself, or a character built from its chosen root node.
QXData::CharacterData* addImportedCharacter(World& world, FileIOInterface& io,
                                            std::unique_ptr<QXData::CharacterData>& scratch,
                                            const std::string& pathName)
{
    const std::string& rootName = io.getRootNodeName();
    const bool singleNode = io.getImportOptions().singleNode;
    std::unique_ptr<QXData::CharacterData> character;
    if (io.canSelectRootNode() && !rootName.empty() && !(io.offersSingleNodeImport() && !singleNode)) {
        // Only the chosen branch of the file's skeleton becomes the character.
        character = std::make_unique<QXData::CharacterData>();
        character->buildPhysicalParts(scratch->getRelationship(rootName), !singleNode);
        scratch->refreshTransforms();
        character->refreshTransforms();
        character->setName(scratch->getName());
        character->setDisplayName(scratch->getDisplayName());
    } else {
        character = std::move(scratch);
    }
    QXData::CharacterData* added = character.get();
    added->setPathName(pathName);
    // The scene keeps its characters by name, and a format names every
    // character it reads alike: a second one takes the next free number.
    std::string name = added->getName();
    std::vector<std::string> taken;
    for (const auto& [existing, held] : world.getScene().getCharacters())
        taken.push_back(existing);
    makeUniqueName(taken, name);
    if (name != added->getName())
        added->setName(name);
    world.getScene().insertCharacter(name, std::move(character));
    world.addCharacter(added);
    return added;
}

// Other content goes onto the selected node, or onto the environment while
// nothing fitting is selected.
void importOtherContent(RuntimeEngine& runtime, const std::string& path, FileIOInterface& io)
{
    ObjectNode* node = nullptr;
    if (ToolEngineInterface* tools = toolsOf(runtime)) {
        const std::vector<ObjectNode*>& selected = tools->getSelection().getSelectedObjectNodes();
        if (!tools->getSelectionDataFlag() && !selected.empty())
            node = selected.front();
    }
    if (!node)
        node = runtime.getWorld()->getCharacterAt(0);
    io.setTargetNode(node);
    const QXData::SceneChangeMark changed;
    io.importOther(path);
}

// What both imports do first: the selection tool made current, then a file
// of other content read in whole (true) under the renderer lock, which is
// let go before the graphics are rebuilt, since that stops the runtime.
bool importedAsOtherContent(DefaultImplementation& mode, RuntimeEngine& runtime, const std::string& path,
                            FileIOInterface& io)
{
    mode.selectSelectionTool();
    if (!(io.getContentKind() & FileIOInterface::kOtherContent))
        return false;
    {
        RendererLock rendererLock(runtime.getWorld()->getRenderer().renderer);
        importOtherContent(runtime, path, io);
    }
    mode.rebuildGraphics();
    return true;
}

// Reads the motion through a reference character in a buffer of its own
// and moves it onto the character by simulation.
void importRetargetedMotion(const std::string& path, FileIOInterface& io, const ImportRequest& request,
                            QXData::CharacterData& character, FrameBufferIterator& record)
{
    // The buffer outlives the reference bound to it.
    FrameBuffer local;
    FrameBufferIterator& localRecord = local.getRecordIterator();
    localRecord.setFrameRate(record.getFrameRate());
    std::unique_ptr<QXData::CharacterData> reference = loadCharacter(io.getImportOptions().retargetRefFile);
    reference->registerBufferedTransforms(nullptr, &localRecord);
    localRecord.recordNextFrame();
    ImportRequest referenceRequest = request;
    referenceRequest.result = reference.get();
    referenceRequest.cursor = &localRecord;
    io.importMotion(path, referenceRequest);
    record.setFrameRate(localRecord.getFrameRate());
    io.dynamicMotionTransfer(character, *reference, record, localRecord);
    ImportRequest transferred = io.getImportRequest();
    transferred.result = &character;
    transferred.cursor = &record;
    io.setImportRequest(transferred);
}

// Keys the character's recorded motion into the scene's channels: all of
// it, the chosen root node's subtree, or that node alone.
void keyImportedMotion(QXData::CharacterData& character, QXData::StoredJoint* root, const FileIOInterface& io,
                       QXData::AnimationData* channels, FrameBufferIterator& record)
{
    const bool allChannels = io.getImportOptions().includeAllChannels;
    if (!root) {
        character.bake(channels, allChannels, &record, nullptr);
    } else if (io.getImportOptions().singleNode) {
        if (!root->keepsBufferedTM())
            return;
        root->createChannelsFor(channels, allChannels);
        FrameBufferIteratorGuard guard(record);
        if (!record.goToStartAndStep())
            return;
        do
            root->keyAllChannels(&record);
        while (record.goOneStepForwardUnbounded());
    } else {
        root->bake(channels, allChannels, &record, nullptr);
    }
}

// A new event of the kind for the character, not yet in the scene.
std::unique_ptr<QXData::TriggeredEventData> makeEvent(QXData::SceneData& scene, int kind, int startFrame,
                                                      int endFrame, int priority, QXData::CharacterData& character)
{
    std::unique_ptr<QXData::TriggeredEventInterface> made =
        scene.createEvent(kind, startFrame, endFrame, priority, &character);
    auto* event = dynamic_cast<QXData::TriggeredEventData*>(made.get());
    if (!event)
        throw QXException("The scene makes no timeline events of kind " + std::to_string(kind) + ".");
    made.release();
    return std::unique_ptr<QXData::TriggeredEventData>(event);
}

// A simulation event of the character at the frame; the level only when
// given.
std::unique_ptr<QXData::TriggeredEventData> makeSimulationEvent(QXData::SceneData& scene, int frame,
                                                                QXData::CharacterData& character,
                                                                const int* physicsLevel)
{
    std::unique_ptr<QXData::TriggeredEventData> event =
        makeEvent(scene, QXData::TriggeredEventInterface::INCARNATION, frame, frame, 0, character);
    if (physicsLevel)
        event->setPhysicsLevel(*physicsLevel);
    event->setCharacterName(character.getName());
    return event;
}

bool hasSimulationEvent(const QXData::SceneData& scene, const QXData::CharacterData& character)
{
    for (const auto& event : scene.getEvents())
        if (event->getEventType() == QXData::TriggeredEventInterface::INCARNATION &&
            event->getCharacter() == &character)
            return true;
    return false;
}

// The frames an end time spans at the rate, to the nearest whole frame (a
// half goes up).
int framesSpanned(float endTime, float frameRate)
{
    return static_cast<int>(std::floor(static_cast<double>(endTime) * frameRate + 0.5));
}

// Records the imported motion as frames 1 to N + 1 of the World's buffer
// and makes N the end of playback and saving.
void recordImportedMotion(OrvSEngine& engine, OrvSModeManager& manager, const std::vector<std::string>& paths,
                          FileIOInterface& io, const ImportRequest& request, QXData::CharacterData& character,
                          QXData::StoredJoint* root)
{
    RuntimeEngine& runtime = *engine.getRuntimeEngine();
    World& world = *runtime.getWorld();
    FrameBuffer& buffer = world.getFrameBuffer();
    FrameBufferIterator& record = world.getSimulationCursor();
    world.setSimulationState(World::PREPARED);
    const float frameRate = buffer.getFrameRate();
    RendererLock rendererLock(runtime.getRenderer());
    // The file's first frame goes into the buffer's first recorded frame,
    // which the keys start from, not into the live frame before it.
    record.goToStart();
    record.recordNextFrame();
    if (io.getImportOptions().useRetargeting)
        importRetargetedMotion(paths.back(), io, request, character, record);
    else
        io.importMotion(paths.back(), request);

    world.setChannelFrameOffset(io.getImportOptions().frameOffset);
    keyImportedMotion(character, root, io, world.getAnimationData(), record);
    const float endTime = world.getChannelFrameTimeWithOffset();
    world.setChannelFrameOffset(0);
    buffer.setFrameRate(frameRate);
    const int frames = framesSpanned(endTime, frameRate);

    buffer.truncateToFirstFrame();
    world.prepareAnimationChannels();
    record.goToStart();
    character.setRenderFlagRecursive(RenderGlobals::Animated, true);
    character.setRenderFlagsRecursive(RenderGlobals::Animated, true, &record);
    ProgressClient* progress = io.getProgressClient();
    if (progress)
        progress->setText(DefaultImplementation::kTransferringAnimationText);
    for (int i = 0; i <= frames; ++i) {
        if (progress)
            progress->step();
        // The channels give the new frame's time while it is filled: frame
        // n shows the take at (n - 1) / rate, as a run records it.
        record.recordNextFrame();
    }
    character.setRenderFlagRecursive(RenderGlobals::Animated, false);
    character.setRenderFlagsRecursive(RenderGlobals::Animated, false, &record);
    world.showRecordedFrames();
    runtime.setPlaybackEndFrame(frames);
    engine.setSaveEndFrame(frames);

    if (io.getImportOptions().mustCreateSimulationEvents) {
        QXData::SceneData& scene = world.getScene();
        const int noPhysics = NoPhysics;
        scene.addEvent(makeSimulationEvent(scene, 0, character, &noPhysics));
        scene.addEvent(makeSimulationEvent(scene, frames, character, nullptr));
    }
    engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    manager.setMode(OrvSModeManager::EDIT_MODE);
}

} // namespace

void DefaultImplementation::importFile(const std::vector<std::string>& paths, FileIOInterface& io, int startFrame,
                                       int eventPriority)
{
    if (paths.empty())
        throw QXException("No file to import.");
    if (io.getImportOptions().mustCreateAnimEvent) {
        importAsAnimationEvent(paths, io, startFrame, eventPriority);
        return;
    }
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    World& world = *runtime.getWorld();
    // The renderer lock is held over each step that changes what is drawn,
    // and let go around the steps that stop the runtime (making the
    // renderer, rebuilding the graphics, going to the first frame): the
    // runtime's lock order has stop's locks come first. The suspension keeps
    // every run and strobe pass away for the whole import.
    RuntimeEngine::SimulationSuspender suspension(&runtime, true);
    FileIOLoan loan(io);
    if (importedAsOtherContent(*this, runtime, paths.front(), io))
        return;
    QXData::CharacterData* target = firstSelectedCharacter(runtime);
    // A file the format would refuse is refused before the selection, the
    // history or any character changes: the motion file of a pair too.
    io.checkImportFiles(paths, target != nullptr);
    const QXData::SceneChangeMark changed;
    const int content = io.getContentKind();
    GraphicsRestoreOnFailure restore(m_engine);

    m_engine.deselectAll();
    // The history goes only once the import changes the scene, so a file
    // that fails to read keeps it.
    CommandHistory& history = m_engine.getCommandHistory();
    if (target)
        history.clear();
    if (ToolEngineInterface* tools = toolsOf(runtime))
        tools->resetToolState();
    FrameBufferIterator& record = world.getSimulationCursor();
    ScratchCharacter scratch(io);
    ImportRequest request;
    request.target = target;
    request.result = target;
    request.scratch = scratch.get();
    request.cursor = &record;

    QXData::SceneData& scene = world.getScene();
    QXData::StoredJoint* root = target ? target->findRelationship(io.getRootNodeName()) : nullptr;
    if (target) {
        RendererLock rendererLock(world.getRenderer().renderer);
        removeReplacedKeys(*target, root, io, world.getAnimationData(), record);
    }

    QXData::CharacterData* character = target;
    if (content & FileIOInterface::kCharacterContent) {
        runtime.createRenderer();
        {
            RendererLock rendererLock(world.getRenderer().renderer);
            // Without a target the formats build the new character in the
            // scratch one, which then joins the scene.
            if (!target)
                request.target = scratch.get();
            io.importCharacter(paths.front(), request);
            history.clear();
            character = target ? target : addImportedCharacter(world, io, scratch.owned(), std::string());
            if (target)
                scratch->refreshTransforms();
            request.result = character;
            scene.getPose(character->getName()).clear();
        }
        rebuildGraphics();
    }

    if ((content & FileIOInterface::kMotionContent) && io.getImportMotion()) {
        if (!character) {
            showInfoMessage(kImportErrorTitle, kSelectCharacterMessage);
        } else {
            RendererLock rendererLock(world.getRenderer().renderer);
            recordImportedMotion(m_engine, m_manager, paths, io, request, *character, root);
        }
        m_manager.getCurrentMode()->goToFirstFrame();
        RendererLock rendererLock(world.getRenderer().renderer);
        world.storeCharacterPoses();
    }
}

void DefaultImplementation::importAsAnimationEvent(const std::vector<std::string>& paths, FileIOInterface& io,
                                                   int startFrame, int eventPriority)
{
    if (paths.empty())
        throw QXException("No file to import.");
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    World& world = *runtime.getWorld();
    QXData::SceneData& scene = world.getScene();
    // The renderer lock as in importFile: let go around the steps that stop
    // the runtime.
    RuntimeEngine::SimulationSuspender suspension(&runtime, true);
    FileIOLoan loan(io);
    if (importedAsOtherContent(*this, runtime, paths.front(), io))
        return;
    QXData::CharacterData* character = firstSelectedCharacter(runtime);
    io.checkImportFiles(paths, character != nullptr);
    const int content = io.getContentKind();
    if (!character && !(content & FileIOInterface::kCharacterContent)) {
        showInfoMessage(kImportErrorTitle, kSelectCharacterMessage);
        return;
    }
    const QXData::SceneChangeMark changed;
    const std::string eventName = getFileNameWithExtension(paths.front());
    GraphicsRestoreOnFailure restore(m_engine);

    // A character the file brings joins the step that creates its events.
    QXData::CharacterData* added = nullptr;
    AddedCharacterGuard addition;
    if (!character) {
        m_engine.deselectAll();
        if (ToolEngineInterface* tools = toolsOf(runtime))
            tools->resetToolState();
        ScratchCharacter scratch(io);
        ImportRequest request;
        request.target = scratch.get();
        request.scratch = scratch.get();
        request.cursor = &world.getSimulationCursor();
        runtime.createRenderer();
        {
            RendererLock rendererLock(world.getRenderer().renderer);
            // As in importFile: a format that reads into its target builds
            // the new character in the scratch one, which joins the scene.
            io.importCharacter(paths.front(), request);
            // As in importFile, the history goes once the file has been read.
            m_engine.getCommandHistory().clear();
            character = addImportedCharacter(world, io, scratch.owned(), paths.front());
            added = character;
            addition.watch(world, *added);
            scene.getPose(character->getName()).clear();
        }
        rebuildGraphics();
        m_manager.getCurrentMode()->goToFirstFrame();
        RendererLock rendererLock(world.getRenderer().renderer);
        world.storeCharacterPoses();
    }

    RendererLock rendererLock(world.getRenderer().renderer);
    std::unique_ptr<QXData::TriggeredEventData> animation;
    if ((content & FileIOInterface::kMotionContent) && io.getImportMotion()) {
        animation = makeEvent(scene, QXData::TriggeredEventInterface::ANIMATION, startFrame, startFrame + 1,
                              eventPriority, *character);
        animation->setDisplayName(eventName);
        // The event reads into its own character through the target alone.
        auto* animationEvent = dynamic_cast<QXData::AnimationEventData*>(animation.get());
        if (!animationEvent)
            throw QXException("The scene's animation events cannot import motion.");
        animationEvent->importAnimation(paths, io, startFrame, true);
    }
    {
        CommandHistory& history = m_engine.getCommandHistory();
        CommandHistory::MacroScope macro(history, kCreateAndSelectEventMacro);
        if (added)
            history.submit(addition.release());
        if (io.getImportOptions().mustCreateSimulationEvents && animation && !hasSimulationEvent(scene, *character)) {
            // Physics is off over the frames the event plays: from the frame
            // whose tick applies the motion, which the first recorded frame
            // of the motion shows, to the frame whose tick lets it go.
            const int noPhysics = NoPhysics;
            history.submit(std::make_unique<Commands::CreateTriggeredEventCommand>(
                makeSimulationEvent(scene, animation->getTimelineStartFrame(), *character, &noPhysics), &scene));
            history.submit(std::make_unique<Commands::CreateTriggeredEventCommand>(
                makeSimulationEvent(scene, animation->getTimelineEndFrame(), *character, nullptr), &scene));
        }
        if (animation)
            history.submit(std::make_unique<Commands::CreateTriggeredEventCommand>(std::move(animation), &scene));
    }
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
}

void DefaultImplementation::exportFile(const std::string& path, FileIOInterface& io, int characterIndex)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    World& world = *runtime.getWorld();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    QXData::CharacterData* character = firstSelectedCharacter(runtime);
    if (!character) {
        if (characterIndex < 0 || characterIndex >= static_cast<int>(world.getCharacters().size()))
            throw QXException("There is no character " + std::to_string(characterIndex) + " to export to " + path +
                              ".");
        character = world.getCharacterAt(characterIndex);
    }
    FrameBufferIterator& record = world.getSimulationCursor();
    FrameBufferIteratorGuard guard(record);
    LivePoseForExport livePose(world);
    ExportLoan loan(io);
    io.setCreatorText(kExportCreatorText);
    // The format writes the character, read through the cursor, over the
    // export options' range at their rate; its state per joint is made
    // afresh.
    constexpr FileIOInterface::TargetState kFresh = FileIOInterface::TargetState::MadeAfresh;
    if (io.getExportOptions().useRetargeting) {
        RendererLock rendererLock(world.getRenderer().renderer);
        // The buffer outlives the target bound to it.
        FrameBuffer local;
        FrameBufferIterator& localRecord = local.getRecordIterator();
        localRecord.setFrameRate(record.getFrameRate());
        std::unique_ptr<QXData::CharacterData> retargeted = loadCharacter(io.getExportOptions().retargetRefFile);
        retargeted->registerBufferedTransforms(nullptr, &localRecord);
        const std::string symbolName = retargeted->getName();
        world.setSymbolSource(symbolName, retargeted.get());
        struct SymbolRemoval {
            World& world;
            const std::string& name;
            ~SymbolRemoval() { world.removeSymbolSource(name); }
        } symbolRemoval{world, symbolName};
        io.dynamicMotionTransfer(*retargeted, *character, localRecord, record);
        // The written character dies with this scope; the object's state is
        // made for the scene's character again.
        struct StateRestore {
            FileIOInterface& io;
            QXData::CharacterData* character;
            ~StateRestore() { io.setExportRequest(io.makeExportRequest(character, nullptr), kFresh); }
        } stateRestore{io, character};
        io.setExportRequest(io.makeExportRequest(retargeted.get(), &localRecord), kFresh);
        io.exportFile(path);
    } else {
        io.setExportRequest(io.makeExportRequest(character, &record), kFresh);
        io.exportFile(path);
    }
    character->setPathName(path);
}

void DefaultImplementation::exportAllCharacters(const std::string& path, FileIOInterface& io, bool oneFile)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    // With the selection empty, each export takes the character at its index.
    if (ToolEngineInterface* tools = toolsOf(runtime))
        tools->resetToolState();
    if (io.writesAllCharactersInOneFile() && oneFile) {
        exportFile(path, io, 0);
        return;
    }
    io.setPerExportFlag(false);
    const int count = static_cast<int>(runtime.getWorld()->getScene().getCharacters().size());
    for (int i = 1; i <= count; ++i)
        exportFile(insertNumberBeforeExtension(path, i), io, i);
}

} // namespace OrvSModes
