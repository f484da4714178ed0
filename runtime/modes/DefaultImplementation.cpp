/*
 * Carries out editor commands, from poses, keys and timeline events to import, export, tool choice
 * and playback, largely by handing them to the engine, its runtime engine and the tool engine.
 * Commands that need another mode switch the mode manager to it or forward themselves there.
 * Loading, saving, importing and exporting run under a simulation suspension. Imports and exports
 * also lend pointers to a file IO object, which a scope guard takes back. The tool engine and the
 * viewport's tools may be absent; the code then does nothing or answers empty.
 */
#include "runtime/modes/DefaultImplementation.h"

#include "base/core/CommandHistory.h"
#include "base/core/ConsoleLine.h"
#include "base/core/FileProject.h"
#include "base/core/FileUtils.h"
#include "base/core/FrameBuffer.h"
#include "base/core/FrameBufferIterator.h"
#include "base/core/FrameBufferIteratorGuard.h"
#include "base/core/PathUtils.h"
#include "base/core/QXException.h"
#include "base/core/UserMessages.h"
#include "base/math/Matrix4.h"
#include "events/TriggeredEventData.h"
#include "events/TriggeredEventObserver.h"
#include "events/animation/AnimationEventData.h"
#include "events/commands/CreateTriggeredEventCommand.h"
#include "runtime/OrvSEngine.h"
#include "runtime/PropertySelectionEngineInterface.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/ViewportTools.h"
#include "scene/model/BackGroundData.h"
#include "scene/model/CharacterData.h"
#include "scene/model/CharacterEditContext.h"
#include "scene/model/EditingSelection.h"
#include "scene/model/PoseData.h"
#include "scene/model/QXFileIO.h"
#include "scene/model/SceneData.h"
#include "scene/model/TriggeredEventInterface.h"
#include "scene/model/World.h"
#include "scene/nodes/PhysicsLevel.h"
#include "scene/nodes/ProgressClient.h"
#include "scene/nodes/RenderGlobals.h"
#include "scene/nodes/Renderer.h"
#include "scene/nodes/OptionalRendererLock.h"
#include "scene/nodes/StoredJoint.h"
#include "scene/nodes/ViewportInput.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The translation row of a row-vector transform.
constexpr int translationRow = 3;

// Overwrites the target's translation with the current one and leaves its other three rows alone,
// so a pose file's position is discarded while its rotation stays. A current row of (2, 0, 5, w)
// gives (2, 0, 5, 1): the last element is set, not copied.
void keepTranslation(QX::Matrix4& target, const QX::Matrix4& current)
{
    for (int column = 0; column < 3; ++column)
        target(translationRow, column) = current(translationRow, column);
    target(translationRow, 3) = 1.0f;
}

void keepRotation(QX::Matrix4& target, const QX::Matrix4& current)
{
    target.setRotation(current.getRotation());
}

bool hasSelectedIn(OrvSEngine& engine, ToolEngineInterface::SelectionView view)
{
    ToolEngineInterface* tools = engine.getRuntimeEngine()->getToolEngine();
    return tools && tools->hasSelected(view);
}

// Active pose events leave the selection before a save, unless the
// property-selection engine keeps the selection as it is.
void dropActivePoseEventsFromSelection(OrvSEngine& engine)
{
    PropertySelectionEngineInterface* selection = engine.getPropertySelectionEngine();
    if (!selection || selection->isPrimarySelectionFlagSet())
        return;
    std::vector<PropertySource*> kept;
    // Objects that are not timeline events fail the cast and are kept; events of the desired-pose
    // kind are left out. The remaining list then replaces the selection.
    for (PropertySource* object : engine.getSelectionProperties()) {
        const auto* event = dynamic_cast<const QXData::TriggeredEventInterface*>(object);
        if (!event || event->getEventType() != QXData::TriggeredEventInterface::DESIRED_POSE)
            kept.push_back(object);
    }
    engine.selectObjects(kept, EditingSelection::Change::Replace);
}

} // namespace

namespace OrvSModes {

// Document, files and the runtime.

void DefaultImplementation::loadRuntimeEngine()
{
    forwardTo(OrvSModeManager::NOT_LOADED_MODE, [](OrvSMode& mode) { mode.loadRuntimeEngine(); });
}

// Merges a pose file into the first selected character. A part whose option is off is overwritten
// in the loaded pose with the character's present value, so the pose that is applied carries no
// change for it. The character's own transform and its root joint are treated separately, each
// with a translation and an orientation option.
void DefaultImplementation::loadPose(const std::string& path, PoseLoadOptions options)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    m_engine.getCommandHistory().clear();
    World& world = *runtime.getWorld();
    // The present values are read through the record cursor, so it first takes over the play
    // cursor's position; otherwise the kept parts could come from another frame.
    world.getFrameBuffer().copyPlayCursorToRecordCursor();
    FrameBufferIterator& cursor = world.getFrameBuffer().getRecordIterator();

    QXData::PoseData pose;
    pose.load(path);
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    if (selected.empty()) {
        showInfoMessage(poseImportErrorTitle, poseImportErrorText);
        return;
    }
    QXData::CharacterData& character = *selected.front();
    const QX::Matrix4& characterNow = character.getTMForBuffer(&cursor);
    if (!options.characterTranslation)
        keepTranslation(pose.characterTM, characterNow);
    if (!options.characterOrientation)
        keepRotation(pose.characterTM, characterNow);
    // The root joint is looked up in the file by name. A character without a root, or a file with
    // no entry for it, skips this step, and the rest of the pose still applies.
    if (QXData::StoredJoint* root = character.getRoot()) {
        if (QX::Matrix4* rootEntry = pose.relationships.find(root->getName())) {
            const QX::Matrix4& rootNow = root->getTMForBuffer(&cursor);
            if (!options.rootTranslation)
                keepTranslation(*rootEntry, rootNow);
            if (!options.rootOrientation)
                keepRotation(*rootEntry, rootNow);
        }
    }
    character.applyPose(pose, &cursor);
    // The new pose is stored before the stored poses are applied: in the other order the older
    // stored poses would be put back over it.
    world.storeCharacterPoses();
    world.applyStoredPoses();
}

void DefaultImplementation::savePose(const std::string& path)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    World& world = *runtime.getWorld();
    world.getFrameBuffer().copyPlayCursorToRecordCursor();
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    if (selected.empty()) {
        showInfoMessage(poseExportErrorTitle, poseExportErrorText);
        return;
    }
    QXData::PoseData pose;
    selected.front()->capturePose(pose, &world.getFrameBuffer().getRecordIterator());
    pose.save(path);
}

// Resets poses with the pose tool current, then returns to the tool used before if that was
// selection, translate, rotate or resize. While a character edit context is in force, the command
// is refused unless the pose tool is already the current one.
void DefaultImplementation::resetPose()
{
    ViewportTools* tools = getViewportTools();
    if (!tools)
        return;
    const int remembered = tools->getCurrentToolNumber();
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    QXData::CharacterEditContext& context = runtime.getWorld()->getScene().getEditContext();
    if (!context.isInactive() && remembered != poseTool)
        return;
    RuntimeEngine::SimulationSuspender suspension(&runtime, true);
    selectPoseTool();
    if (ToolEngineInterface* toolEngine = runtime.getToolEngine()) {
        // The context is asked only now, because selectPoseTool leaves single-character editing
        // and may have cleared it. If it is still active, its current character alone is reset,
        // otherwise the selected ones are.
        if (context.isActive())
            toolEngine->resetPoses({context.getCurrent()});
        else
            toolEngine->resetPoses(toolEngine->getSelectedCharacters());
    }
    switch (remembered) {
    case selectionTool:
        selectSelectionTool();
        break;
    case translateTool:
        selectTranslateTool();
        break;
    case rotateTool:
        selectRotateTool();
        break;
    case resizeTool:
        selectResizeTool();
        break;
    default:
        // Every other tool gives way to the pose tool.
        break;
    }
}

std::vector<QXData::CharacterData*> DefaultImplementation::getSelectedCharacters() const
{
    ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine();
    return tools ? tools->getSelectedCharacters() : std::vector<QXData::CharacterData*>{};
}

bool DefaultImplementation::hasSelection() const
{
    ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine();
    return tools && !tools->getSelection().getSelectedObjectNodes().empty();
}

int DefaultImplementation::getClipboardSize() const
{
    ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine();
    return tools ? tools->getClipboardSize() : 0;
}

bool DefaultImplementation::canCut()
{
    return hasSelection();
}

bool DefaultImplementation::canCopy()
{
    return hasSelection();
}

bool DefaultImplementation::canDelete()
{
    return hasSelection();
}

bool DefaultImplementation::canPaste()
{
    return getClipboardSize() > 0;
}

bool DefaultImplementation::canPasteSpecial()
{
    return getClipboardSize() > 0;
}

bool DefaultImplementation::isCharacterSelectionEmpty()
{
    return getSelectedCharacters().empty();
}

std::string DefaultImplementation::getSelectedCharacterName()
{
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    return selected.empty() ? std::string() : selected.front()->getDisplayName();
}

// Looks at the first selected character alone and compares addresses, so an event of another
// character with the same name does not count.
bool DefaultImplementation::selectedCharacterHasSimulationEvent()
{
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    if (selected.empty())
        return false;
    for (const auto& event : m_engine.getRuntimeEngine()->getWorld()->getScene().getEvents()) {
        if (event->getEventType() == QXData::TriggeredEventInterface::INCARNATION &&
            event->getCharacter() == selected.front())
            return true;
    }
    return false;
}

namespace {

// Who a new timeline event of the kind belongs to: the first selected
// character that takes it; with nothing selected, the scene's one character
// that takes it (none when several do); failing both, the environment when
// it takes the kind.
QXData::CharacterData* eventTarget(const std::vector<QXData::CharacterData*>& selected,
                                   const QXData::SceneData& scene, int kind)
{
    // An unsuitable selection does not fall through to the scene's characters: with one selected
    // character that refuses the kind, the environment is asked next, even if another character
    // would accept it.
    for (QXData::CharacterData* character : selected)
        if (character && character->isEligible(kind))
            return character;
    if (selected.empty()) {
        QXData::CharacterData* only = nullptr;
        int accepting = 0;
        for (const auto& [name, character] : scene.getCharacters())
            if (character->isEligible(kind)) {
                only = character.get();
                ++accepting;
            }
        if (accepting == 1)
            return only;
    }
    QXData::CharacterData& environment = scene.getBackground();
    return environment.isEligible(kind) ? &environment : nullptr;
}

} // namespace

QXData::TriggeredEventData* DefaultImplementation::createEvent(int kind, int startFrame, int endFrame, int priority)
{
    QXData::CharacterData* target =
        eventTarget(getSelectedCharacters(), m_engine.getRuntimeEngine()->getWorld()->getScene(), kind);
    if (!target)
        return nullptr;
    return createAndSelectEvent(target, kind, startFrame, endFrame, priority, nullptr);
}

// Switches to edit mode before making the event, and asks the manager for the current mode only
// after the switch, so the selection tool is chosen by the mode now in force. The event and its
// display name fall inside one macro of the command history. Null comes back for a null character
// or when the engine makes no event.
QXData::TriggeredEventData* DefaultImplementation::createAndSelectEvent(QXData::CharacterData* character, int kind,
                                                                        int startFrame, int endFrame, int priority,
                                                                        const char* displayName)
{
    if (!character)
        return nullptr;
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    OrvSMode& edit = *m_manager.getCurrentMode();
    edit.selectSelectionTool();
    CommandHistory::MacroScope macro(m_engine.getCommandHistory(), createAndSelectEventMacro);
    QXData::TriggeredEventData* event = m_engine.createEvent(kind, startFrame, endFrame, priority, character);
    if (event && displayName)
        event->setDisplayName(displayName);
    return event;
}

void DefaultImplementation::createKey()
{
    if (ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine())
        tools->createKey();
}

void DefaultImplementation::createSingleKey(ObjectNode* node)
{
    if (!node)
        return;
    if (ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine())
        tools->createSingleKey(*node);
}

void DefaultImplementation::createAllKeys(ObjectNode* node, int fromFrame)
{
    if (!node)
        return;
    World& world = *m_engine.getRuntimeEngine()->getWorld();
    QXData::SceneData& channels = world.getScene();
    FrameBufferIterator& cursor = world.getFrameBuffer().getRecordIterator();
    if (fromFrame == 0) {
        node->deleteChannelsRecursive(&channels);
        node->bake(&channels, false, &cursor, nullptr);
        return;
    }
    const double framePeriod = 1.0 / world.getSimulationFrameRate();
    node->removeChannelKeysFromRecursive(&channels, fromFrame * framePeriod);
    node->bakeFrom(&channels, fromFrame, false, &cursor, nullptr);
}

// Frames become times by the simulation frame rate. Frames 0 to -1 delete the channels themselves;
// 15 to -1 removes the keys from that time on; 15 to 30 removes a closed range, at 30 frames a
// second 0.5 to 1.0 seconds; 15 to 15 removes the keys at that one frame.
void DefaultImplementation::deleteKeys(ObjectNode* node, int fromFrame, int toFrame)
{
    if (!node)
        return;
    World& world = *m_engine.getRuntimeEngine()->getWorld();
    QXData::SceneData& channels = world.getScene();
    if (fromFrame == 0 && toFrame == -1) {
        node->deleteChannelsRecursive(&channels);
        return;
    }
    const double framePeriod = 1.0 / world.getSimulationFrameRate();
    const double from = fromFrame * framePeriod;
    // A closed range is widened by the tolerance on both sides, because a frame number times a
    // rounded period need not equal the stored key time exactly. Equal frames still give a window
    // of twice the tolerance instead of an empty one.
    if (fromFrame != toFrame && toFrame < 0)
        node->removeChannelKeysFromRecursive(&channels, from);
    else if (fromFrame != toFrame)
        node->removeChannelKeysRecursive(&channels, from - keyTimeTolerance, toFrame * framePeriod + keyTimeTolerance);
    else
        node->removeChannelKeysRecursive(&channels, from - keyTimeTolerance, from + keyTimeTolerance);
}

bool DefaultImplementation::hasSelectedCollisionObjects()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::CollisionObjects);
}

bool DefaultImplementation::hasSelectedFluidObjects()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::FluidObjects);
}

bool DefaultImplementation::hasSelectedMassObjects()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::MassObjects);
}

bool DefaultImplementation::hasSelectedJoints()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::Joints);
}

bool DefaultImplementation::hasSelectedEvents()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::Events);
}

std::string DefaultImplementation::getSelectedCharacterExportPath()
{
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    return selected.empty() ? std::string() : selected.front()->getPathName();
}

void DefaultImplementation::selectObject(ObjectNode* object)
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    m_engine.selectSingle(object);
}

void DefaultImplementation::endSecondarySelection()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    m_engine.endSecondarySelection();
}

void DefaultImplementation::prepareForSave()
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    dropActivePoseEventsFromSelection(m_engine);
    World& world = *runtime.getWorld();
    // The files hold the scene as it stands before any recorded motion.
    FrameBufferIteratorGuard cursor(world.getFrameBuffer().getRecordIterator());
    // Poses and viewport layout are brought up to date before the cursor goes to the start, and
    // the project files are written last, with the cursor at the start. The guard above is taken
    // before that move.
    world.storeCharacterPoses();
    world.applyViewportLayout();
    world.getFrameBuffer().getRecordIterator().goToStart();
    FileProject::getInstance().saveProjectFiles();
}

void DefaultImplementation::loadEnvironment(const std::string& path)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, true);
    m_engine.deselectAll();
    if (ToolEngineInterface* tools = runtime.getToolEngine())
        tools->resetToolState();
    runtime.createRenderer();
    // A file that cannot be read must leave the environment as it was, and
    // reading needs an emptied environment: the file is read once on its
    // own before the environment is emptied and reads it.
    QXData::BackGroundData().load(path);
    QXData::BackGroundData& environment = runtime.getWorld()->getScene().getBackground();
    environment.reset();
    environment.load(path);
    environment.setName(QXData::BackGroundData::backgroundName);
    runtime.returnToEditing();
    rebuildGraphics();
}

void DefaultImplementation::saveEnvironment(const std::string& path)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    World& world = *runtime.getWorld();
    FrameBufferIterator& cursor = world.getFrameBuffer().getRecordIterator();
    // Frame 0 is the live frame: transforms come from the objects
    // themselves, not from a recording.
    FrameBufferIteratorGuard keep(cursor);
    cursor.goToStart();
    createDirectoryPath(path);
    // The whole text is built in memory before the file is written, so an error while producing it
    // leaves an existing file as it was.
    std::string text;
    world.getScene().getBackground().saveToString(text, true);
    writeTextFile(path, text);
}

// Merges a file into the environment, where loadEnvironment replaces it. The file is read into a
// character of its own first, so a read that throws leaves the environment's content untouched.
// The inner block ends the suspension before the mode changes.
void DefaultImplementation::addToEnvironment(const std::string& path)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    {
        RuntimeEngine::SimulationSuspender suspension(&runtime, true);
        m_engine.deselectAll();
        if (ToolEngineInterface* tools = runtime.getToolEngine())
            tools->resetToolState();
        runtime.createRenderer();
        QXData::CharacterData added;
        added.load(path);
        runtime.getWorld()->getScene().getBackground().mergeFrom(added);
        runtime.returnToEditing();
    }
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
}

// Import and export.

namespace {

// Takes back from the file IO object, on every exit, the characters, node
// and cursor an operation lent it, so it never keeps a pointer to something
// the operation destroys.
class FileIOLoan {
public:
    explicit FileIOLoan(QXFileIO& io) : m_io(io) {}
    // The target character is not among the pointers taken back. An operation that points it at an
    // object of its own must restore it before that object goes, as the retargeted export does.
    ~FileIOLoan()
    {
        m_io.setScratchCharacter(nullptr);
        m_io.setResultCharacter(nullptr);
        m_io.setTargetNode(nullptr);
        m_io.setRecordingCursor(nullptr);
    }
    FileIOLoan(const FileIOLoan&) = delete;
    FileIOLoan& operator=(const FileIOLoan&) = delete;

private:
    QXFileIO& m_io;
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
void removeReplacedKeys(QXData::CharacterData& target, QXData::StoredJoint* root, const QXFileIO& io,
                        QXData::AnimationData* channels, const FrameBufferIterator& record)
{
    // A null root means the whole character. With a root, the single-node switch decides between
    // that node alone and its subtree, both when all keys go and when only those from the offset
    // on do.
    const bool singleNode = io.getImportSwitch("singleNode");
    if (io.getImportSwitch("deleteExisting")) {
        if (!root)
            target.deleteChannelsRecursive(channels);
        else if (singleNode)
            root->deleteChannelsFor(channels);
        else
            root->deleteChannelsRecursive(channels);
        return;
    }
    // Keys before the offset survive, so a motion can follow one already there: offset 50 with a
    // frame period of 0.04 removes the keys from 2.0 on.
    const double from = io.getImportNumber("frameOffset") * static_cast<double>(record.getFramePeriod());
    if (!root)
        target.removeChannelKeysFromRecursive(channels, from);
    else if (singleNode)
        root->removeChannelKeys(channels, from, -1.0);
    else
        root->removeChannelKeysFromRecursive(channels, from);
}

// Makes the imported skeleton a character of the scene: the scratch
// character itself, or a character built from its chosen root node.
QXData::CharacterData* addImportedCharacter(World& world, QXFileIO& io,
                                            std::unique_ptr<QXData::CharacterData>& scratch,
                                            const std::string& pathName)
{
    const std::string& rootName = io.getRootNodeName();
    const bool singleNode = io.getImportSwitch("singleNode");
    std::unique_ptr<QXData::CharacterData> character;
    // Three things together pick the branch: a root can be chosen, a name was given, and
    // single-node import is not on offer with its switch off. In that last case the entire
    // skeleton is taken although a root is named.
    if (io.canSelectRootNode() && !rootName.empty() && !(io.offersSingleNodeImport() && !singleNode)) {
        // Only the chosen branch of the file's skeleton becomes the character.
        character = std::make_unique<QXData::CharacterData>();
        character->buildPhysicalParts(scratch->getRelationship(rootName), !singleNode);
        scratch->refreshTransforms();
        character->refreshTransforms();
        character->setName(scratch->getName());
        character->setDisplayName(scratch->getDisplayName());
    } else {
        // The caller's pointer is empty after this, so the scratch character may not be used
        // through it again. The file IO object's plain pointer still works, because the character
        // lives on under the scene's ownership.
        character = std::move(scratch);
    }
    // Pointer and name are taken before the move into the scene, which leaves the local pointer
    // null. The scene owns the character; the World receives the plain pointer.
    QXData::CharacterData* added = character.get();
    added->setPathName(pathName);
    const std::string name = added->getName();
    world.getScene().insertCharacter(name, std::move(character));
    world.addCharacter(added);
    return added;
}


// Other content goes onto the selected node, or onto the environment while
// nothing fitting is selected.
void importOtherContent(RuntimeEngine& runtime, const std::string& path, QXFileIO& io)
{
    ObjectNode* node = nullptr;
    // Only the first selected node is used. With the selection-data flag set the selection is
    // passed over, and a node left null becomes character 0 of the World, the environment.
    if (ToolEngineInterface* tools = toolsOf(runtime)) {
        const std::vector<ObjectNode*>& selected = tools->getSelection().getSelectedObjectNodes();
        if (!tools->getSelectionDataFlag() && !selected.empty())
            node = selected.front();
    }
    if (!node)
        node = runtime.getWorld()->getCharacterAt(0);
    io.setTargetNode(node);
    io.importOther(path);
}

// Reads the motion through a reference character in a buffer of its own
// and moves it onto the character by simulation.
void importRetargetedMotion(const std::string& path, QXFileIO& io, QXData::CharacterData& character,
                            FrameBufferIterator& record)
{
    // The buffer outlives the reference bound to it.
    FrameBuffer local;
    FrameBufferIterator& localRecord = local.getRecordIterator();
    // The private buffer starts at the World's frame rate. Importing may change it, which is why
    // the rate is copied back the other way after the read and before the transfer.
    localRecord.setFrameRate(record.getFrameRate());
    std::unique_ptr<QXData::CharacterData> reference = loadCharacter(io.getImportOption("retargetRefFile"));
    reference->registerBufferedTransforms(nullptr, &localRecord);
    localRecord.recordNextFrame();
    io.setResultCharacter(reference.get());
    io.setRecordingCursor(&localRecord);
    io.importMotion(path);
    record.setFrameRate(localRecord.getFrameRate());
    io.dynamicMotionTransfer(character, *reference, record, localRecord);
    // Both pointers still name locals that end with this function, so the file IO object gets the
    // scene's character and cursor back here. If something throws earlier, the caller's loan
    // clears them.
    io.setResultCharacter(&character);
    io.setRecordingCursor(&record);
}

// Keys the character's recorded motion into the scene's channels: all of
// it, the chosen root node's subtree, or that node alone.
void keyImportedMotion(QXData::CharacterData& character, QXData::StoredJoint* root, const QXFileIO& io,
                       QXData::AnimationData* channels, FrameBufferIterator& record)
{
    const bool allChannels = io.getImportSwitch("includeAllChannels");
    if (!root) {
        character.bake(channels, allChannels, &record, nullptr);
    } else if (io.getImportSwitch("singleNode")) {
        if (!root->keepsBufferedTM())
            return;
        root->createChannelsFor(channels, allChannels);
        FrameBufferIteratorGuard guard(record);
        // When the step past the start fails there is nothing to key. Otherwise the loop keys the
        // frame it stands on before stepping, so the first recorded frame is included.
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
    // The cast is checked while the first owner still holds the event, so the throw frees it.
    // Ownership then moves by release, with nothing in between that could throw.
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
    // The event starts and ends on the same frame with priority 0. A null level leaves the event's
    // level as the scene made it.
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
    // Works in double and rounds by adding a half: 0.75 seconds at 30 frames a second is 22.5,
    // plus 0.5 is 23, so 23 frames. Plain truncation would lose a frame whenever the product falls
    // just under a whole number.
    return static_cast<int>(std::floor(static_cast<double>(endTime) * frameRate + 0.5));
}

// Records the imported motion as frames 1 to N + 1 of the World's buffer
// and makes N the end of playback and saving.
void recordImportedMotion(OrvSEngine& engine, OrvSModeManager& manager, const std::vector<std::string>& paths,
                          QXFileIO& io, QXData::CharacterData& character, QXData::StoredJoint* root)
{
    RuntimeEngine& runtime = *engine.getRuntimeEngine();
    World& world = *runtime.getWorld();
    FrameBuffer& buffer = world.getFrameBuffer();
    FrameBufferIterator& record = world.getSimulationCursor();
    world.setSimulationState(World::PREPARED);
    // Remembered because the import may change the buffer's rate. The rate goes back before the
    // frames are counted, so the count is in the World's own frames.
    const float frameRate = buffer.getFrameRate();
    OptionalRendererLock rendererLock(runtime.getRenderer());
    if (io.getImportSwitch("useRetargeting"))
        importRetargetedMotion(paths.back(), io, character, record);
    else
        io.importMotion(paths.back());

    // The offset is in force only while the motion is keyed and its end time is read; it is
    // cleared straight after, so the recording below runs without it.
    world.setChannelFrameOffset(io.getImportNumber("frameOffset"));
    keyImportedMotion(character, root, io, world.getAnimationData(), record);
    const float endTime = world.getChannelFrameTimeWithOffset();
    world.setChannelFrameOffset(0);
    buffer.setFrameRate(frameRate);
    const int frames = framesSpanned(endTime, frameRate);

    // The imported frames have done their work once the channels hold the keys. They are dropped
    // and the motion is recorded again from the channels, so the recording follows the buffer's
    // own frame rate rather than the file's.
    buffer.truncateToFirstFrame();
    world.prepareAnimationChannels();
    record.goToStart();
    // The character is marked as animated, in itself and at the record cursor, only while the
    // frames are recorded; both marks are taken off after the loop.
    character.setRenderFlagRecursive(RenderGlobals::Animated, true);
    character.setRenderFlagsRecursive(RenderGlobals::Animated, true, &record);
    ProgressClient* progress = io.getProgressClient();
    if (progress)
        progress->setText(DefaultImplementation::transferringAnimationText);
    // The bound is inclusive: an end time of 2 seconds at 30 frames a second gives a count of 60
    // and 61 passes, which fill frames 1 to 61 behind the live frame 0.
    for (int i = 0; i <= frames; ++i) {
        if (progress)
            progress->step();
        record.recordNextFrame();
    }
    character.setRenderFlagRecursive(RenderGlobals::Animated, false);
    character.setRenderFlagsRecursive(RenderGlobals::Animated, false, &record);
    runtime.setPlaybackEndFrame(frames);
    engine.setSaveEndFrame(frames);

    // These events go straight into the scene, not through the command history as in
    // importAsAnimationEvent. Only the one at frame 0 is given the no-physics level.
    if (io.getImportSwitch("mustCreateSimulationEvents")) {
        QXData::SceneData& scene = world.getScene();
        const int noPhysics = NoPhysics;
        scene.addEvent(makeSimulationEvent(scene, 0, character, &noPhysics));
        scene.addEvent(makeSimulationEvent(scene, frames, character, nullptr));
    }
    engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    manager.setMode(OrvSModeManager::EDIT_MODE);
}

} // namespace

// Imports by the kinds of content the file IO object reports. Other content ends the import at
// once; a character comes next, into the selected character or as a new one; motion comes last,
// because it needs the character the step before may have made. With the animation-event switch
// the whole work goes to importAsAnimationEvent.
void DefaultImplementation::importFile(const std::vector<std::string>& paths, QXFileIO& io, int startFrame,
                                       int eventPriority)
{
    if (paths.empty())
        throw QXException("No file to import.");
    if (io.getImportSwitch("mustCreateAnimEvent")) {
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
    selectSelectionTool();
    // The content kinds are bits that can be combined: a file with a skeleton and motion passes
    // through both later blocks.
    const int content = io.getContentKind();
    if (content & QXFileIO::OtherContent) {
        {
            OptionalRendererLock rendererLock(world.getRenderer().renderer);
            importOtherContent(runtime, paths.front(), io);
        }
        rebuildGraphics();
        return;
    }

    // Taken before the selection is emptied, since afterwards no selected character could be
    // found.
    QXData::CharacterData* target = firstSelectedCharacter(runtime);
    m_engine.deselectAll();
    m_engine.getCommandHistory().clear();
    if (ToolEngineInterface* tools = toolsOf(runtime))
        tools->resetToolState();
    FrameBufferIterator& record = world.getSimulationCursor();
    io.setTargetCharacter(target);
    io.setResultCharacter(target);
    io.setRecordingCursor(&record);
    auto scratch = std::make_unique<QXData::CharacterData>();
    io.setScratchCharacter(scratch.get());

    QXData::SceneData& scene = world.getScene();
    // With no selected character, or no joint of the chosen name, root stays null, which the key
    // removal and the keying read as the whole character.
    QXData::StoredJoint* root = target ? target->findRelationship(io.getRootNodeName()) : nullptr;
    // The old keys go before anything is read, so the removal cannot reach keys the import adds.
    if (target) {
        OptionalRendererLock rendererLock(world.getRenderer().renderer);
        removeReplacedKeys(*target, root, io, world.getAnimationData(), record);
    }

    QXData::CharacterData* character = target;
    if (content & QXFileIO::CharacterContent) {
        // The lock is taken only after this call and reads the renderer anew from the World, so it
        // is the one now in use that gets locked.
        runtime.createRenderer();
        {
            OptionalRendererLock rendererLock(world.getRenderer().renderer);
            io.importCharacter(paths.front());
            // A selected character receives the file's content itself, so the scratch one stays
            // here and is only refreshed. Without a target the scratch character may have been
            // moved into the scene, so it is touched only when a target exists.
            character = target ? target : addImportedCharacter(world, io, scratch, std::string());
            if (target)
                scratch->refreshTransforms();
            io.setResultCharacter(character);
            // The pose kept under this name may describe the skeleton as it was before the import,
            // so it is emptied.
            scene.getPose(character->getName()).clear();
        }
        rebuildGraphics();
    }

    if ((content & QXFileIO::MotionContent) && io.getImportMotion()) {
        // This happens when no character was selected and the file brought none. The message takes
        // the place of the recording, and the steps to the first frame still run.
        if (!character) {
            showInfoMessage(importErrorTitle, selectCharacterMessage);
        } else {
            OptionalRendererLock rendererLock(world.getRenderer().renderer);
            recordImportedMotion(m_engine, m_manager, paths, io, *character, root);
        }
        // The recording's lock has ended with its block by now. The poses are stored after the
        // move, so they are those of the first frame.
        m_manager.getCurrentMode()->goToFirstFrame();
        OptionalRendererLock rendererLock(world.getRenderer().renderer);
        world.storeCharacterPoses();
    }
}


// Brings the motion in as a timeline event of the character instead of as keys in the scene's
// channels. A selected character is used as it is, and a skeleton in the file is then not
// imported; without a selection the file must contain a character, which is added to the scene
// first. It makes its own checks and takes its own suspension and loan, so it does not depend on
// importFile having prepared anything.
void DefaultImplementation::importAsAnimationEvent(const std::vector<std::string>& paths, QXFileIO& io,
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
    selectSelectionTool();
    const int content = io.getContentKind();
    if (content & QXFileIO::OtherContent) {
        {
            OptionalRendererLock rendererLock(world.getRenderer().renderer);
            importOtherContent(runtime, paths.front(), io);
        }
        rebuildGraphics();
        return;
    }
    const std::string eventName = getFileNameWithExtension(paths.front());

    QXData::CharacterData* character = firstSelectedCharacter(runtime);
    if (character) {
        io.setTargetCharacter(character);
    } else {
        io.setTargetCharacter(nullptr);
        // Motion without a character to carry it stops here, before the selection and the command
        // history are cleared.
        if (!(content & QXFileIO::CharacterContent)) {
            showInfoMessage(importErrorTitle, selectCharacterMessage);
            return;
        }
        m_engine.deselectAll();
        m_engine.getCommandHistory().clear();
        if (ToolEngineInterface* tools = toolsOf(runtime))
            tools->resetToolState();
        io.setRecordingCursor(&world.getSimulationCursor());
        auto scratch = std::make_unique<QXData::CharacterData>();
        io.setScratchCharacter(scratch.get());
        runtime.createRenderer();
        {
            OptionalRendererLock rendererLock(world.getRenderer().renderer);
            io.importCharacter(paths.front());
            character = addImportedCharacter(world, io, scratch, paths.front());
            io.setResultCharacter(character);
            scene.getPose(character->getName()).clear();
        }
        // This and the move to the first frame run between two locks: the earlier one ends with
        // its block, the next starts for the poses and ends with this branch, before the one below
        // is taken.
        rebuildGraphics();
        m_manager.getCurrentMode()->goToFirstFrame();
        OptionalRendererLock rendererLock(world.getRenderer().renderer);
        world.storeCharacterPoses();
    }

    OptionalRendererLock rendererLock(world.getRenderer().renderer);
    std::unique_ptr<QXData::TriggeredEventData> animation;
    if ((content & QXFileIO::MotionContent) && io.getImportMotion()) {
        // The event starts out one frame long, 10 to 11 for a start of 10. importAnimation then
        // works on it, and the simulation events below read its start and end afterwards, when the
        // import may have changed them.
        animation = makeEvent(scene, QXData::TriggeredEventInterface::ANIMATION, startFrame, startFrame + 1,
                              eventPriority, *character);
        animation->setDisplayName(eventName);
        // The event reads into its own character through the target alone.
        io.setScratchCharacter(nullptr);
        io.setResultCharacter(nullptr);
        auto* animationEvent = dynamic_cast<QXData::AnimationEventData*>(animation.get());
        if (!animationEvent)
            throw QXException("The scene's animation events cannot import motion.");
        animationEvent->importAnimation(paths, io, startFrame, true);
    }
    {
        CommandHistory& history = m_engine.getCommandHistory();
        CommandHistory::MacroScope macro(history, createAndSelectEventMacro);
        // A character that already has a simulation event keeps it, and no further pair is made.
        // The pair sits at the animation's start and end frames, and only the first carries the
        // no-physics level.
        if (io.getImportSwitch("mustCreateSimulationEvents") && animation && !hasSimulationEvent(scene, *character)) {
            const int noPhysics = NoPhysics;
            history.submit(std::make_unique<Commands::CreateTriggeredEventCommand>(
                makeSimulationEvent(scene, animation->getStartFrameNumber(), *character, &noPhysics), &scene));
            history.submit(std::make_unique<Commands::CreateTriggeredEventCommand>(
                makeSimulationEvent(scene, animation->getEndFrameNumber(), *character, nullptr), &scene));
        }
        // Submitted last because the move empties the pointer from which the simulation events
        // read their frames.
        if (animation)
            history.submit(std::make_unique<Commands::CreateTriggeredEventCommand>(std::move(animation), &scene));
    }
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
}

// Exports the first selected character, or the one at the index when none is selected; an index
// outside the World's list then throws. With retargeting, the recorded motion is first transferred
// onto a reference character in a private buffer, and that one is written.
void DefaultImplementation::exportFile(const std::string& path, QXFileIO& io, int characterIndex)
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
    FileIOLoan loan(io);
    io.setCreatorText(exportCreatorText);
    if (io.getExportSwitch("useRetargeting")) {
        OptionalRendererLock rendererLock(world.getRenderer().renderer);
        // The buffer outlives the target bound to it.
        FrameBuffer local;
        FrameBufferIterator& localRecord = local.getRecordIterator();
        localRecord.setFrameRate(record.getFrameRate());
        std::unique_ptr<QXData::CharacterData> retargeted = loadCharacter(io.getExportOption("retargetRefFile"));
        retargeted->registerBufferedTransforms(nullptr, &localRecord);
        const std::string symbolName = retargeted->getName();
        // The retargeted character is known to the World by name during the transfer and the
        // export. Locals are destroyed in reverse order, so the name is removed before the
        // character and the string that the removal refers to are gone, also when something
        // throws.
        world.setSymbolSource(symbolName, retargeted.get());
        struct SymbolRemoval {
            World& world;
            const std::string& name;
            ~SymbolRemoval() { world.removeSymbolSource(name); }
        } symbolRemoval{world, symbolName};
        io.dynamicMotionTransfer(*retargeted, *character, localRecord, record);
        // The target dies with this scope; the object gets the character back.
        struct TargetRestore {
            QXFileIO& io;
            QXData::CharacterData* character;
            ~TargetRestore() { io.setTargetCharacter(character); }
        } targetRestore{io, character};
        io.setTargetCharacter(retargeted.get());
        io.setRecordingCursor(&localRecord);
        io.exportFile(path);
    } else {
        io.setTargetCharacter(character);
        io.setRecordingCursor(&record);
        io.exportFile(path);
    }
    // Reached only when the export did not throw; getSelectedCharacterExportPath answers with this
    // path later.
    character->setPathName(path);
}

void DefaultImplementation::exportAllCharacters(const std::string& path, QXFileIO& io, bool oneFile)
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
    // Starts at 1 because character 0 of the World is the environment: with three characters in
    // the scene the indices are 1, 2 and 3, and the same number goes into the file name.
    for (int i = 1; i <= count; ++i)
        exportFile(insertNumberBeforeExtension(path, i), io, i);
}

// Simulation, evolution and playback.

void DefaultImplementation::simulate(int ticks)
{
    // Leaving single-character editing clears the recording, so it comes before the run. The
    // message is set last, since that same clearing takes the message off the renderer.
    leaveCharacterEditing();
    forwardTo(OrvSModeManager::SIMULATION_MODE, [ticks](OrvSMode& mode) { mode.simulate(ticks); });
    m_engine.getRuntimeEngine()->getWorld()->getRenderer().setMessage(simulatingMessage);
}

void DefaultImplementation::setStepTicks(int ticks)
{
    m_engine.setStepTicks(ticks);
}

void DefaultImplementation::stopEvolution()
{
    m_engine.stopEvolution();
}

// stop has already put the manager in edit mode, so the forwarded call runs with the runtime
// halted. The playback start and end variants below follow the same order.
void DefaultImplementation::goToFrame(int frameIndex)
{
    stop();
    forwardTo(OrvSModeManager::EDIT_MODE, [frameIndex](OrvSMode& mode) { mode.goToFrame(frameIndex); });
}

void DefaultImplementation::goToPlaybackStartFrame()
{
    stop();
    forwardTo(OrvSModeManager::EDIT_MODE, [](OrvSMode& mode) { mode.goToPlaybackStartFrame(); });
}

void DefaultImplementation::goToPlaybackEndFrame()
{
    stop();
    forwardTo(OrvSModeManager::EDIT_MODE, [](OrvSMode& mode) { mode.goToPlaybackEndFrame(); });
}

bool DefaultImplementation::getStrobeRange(int& range)
{
    range = m_engine.getStrobeRange();
    return true;
}

void DefaultImplementation::setStrobeRange(int range)
{
    m_engine.setStrobeRange(range);
}

bool DefaultImplementation::getStrobeInterval(int& interval)
{
    interval = m_engine.getStrobeInterval();
    return true;
}

void DefaultImplementation::setStrobeInterval(int interval)
{
    m_engine.setStrobeInterval(interval);
}

bool DefaultImplementation::isStrobeEnabled()
{
    return m_engine.isStrobeEnabled();
}

void DefaultImplementation::setStrobeEnabled(bool enabled)
{
    m_engine.setStrobeEnabled(enabled);
}

bool DefaultImplementation::isRunning()
{
    return m_engine.getRuntimeEngine()->isRunning();
}

bool DefaultImplementation::isPlayingBack()
{
    return m_engine.getRuntimeEngine()->isPlayingBack();
}

// Leaves single-character editing first, which clears the recording, then halts the runtime and
// returns to edit mode. With no such editing in progress the recorded frames are not cleared here.
void DefaultImplementation::stop()
{
    leaveCharacterEditing();
    m_engine.getRuntimeEngine()->stop();
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
}

// Stops the runtime directly and not through stop, which would call leaveCharacterEditing and from
// there come back here while the context is still set. The views are told on success and after a
// QXException alike; other exceptions pass through and skip that event.
void DefaultImplementation::clearFrames()
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    try {
        runtime.stop();
        selectSelectionTool();
        runtime.getWorld()->getRenderer().clearMessage();
        runtime.clearRecording();
    } catch (const QXException& e) {
        // The recording is left as it is; the views still hear that the
        // frames may have changed.
        runtime.returnToEditing();
        printConsoleLine(std::string(resetErrorLine) + e.what());
    }
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
}

bool DefaultImplementation::onIdle()
{
    fireEngineEvent(OrvSEngine::IdleUpdate);
    return false;
}

void DefaultImplementation::fireEngineEvent(int event)
{
    m_engine.fireEvent(event, 0);
}

int DefaultImplementation::getCurrentFrame()
{
    return m_engine.getRuntimeEngine()->getFrameIndices().currentFrameIndex;
}

int DefaultImplementation::getLastFrame()
{
    return m_engine.getRuntimeEngine()->getFrameIndices().lastFrameIndex;
}

int DefaultImplementation::getViewportInputMode()
{
    return viewportInputMode;
}

// Tools, selection, timeline events and character editing.

void DefaultImplementation::selectForceTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(forceTool);
}

// Of the tool selectors, this one and the two pose variants leave single-character editing first.
// That may run clearFrames, which picks the selection tool, so the pose tool has to be chosen
// afterwards.
void DefaultImplementation::selectPoseTool()
{
    leaveCharacterEditing();
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(poseTool);
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
}

void DefaultImplementation::selectJointTool()
{
    if (!canSelectJointTool())
        return;
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(jointTool);
}

void DefaultImplementation::selectResizeTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(resizeTool);
}

void DefaultImplementation::selectPoseMoveTool()
{
    selectPoseToolWith(ViewportTools::POSE_MOVE);
}

void DefaultImplementation::selectPoseRotateTool()
{
    selectPoseToolWith(ViewportTools::POSE_ROTATE);
}

void DefaultImplementation::selectRotateTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(rotateTool);
}

void DefaultImplementation::selectTranslateTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(translateTool);
}

void DefaultImplementation::selectReshapeTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(reshapeTool);
}

// Leaves the mode alone, unlike most tool selectors: clearFrames and the imports call it in
// whatever mode they run.
void DefaultImplementation::selectSelectionTool()
{
    selectViewportTool(selectionTool);
}

void DefaultImplementation::selectCameraTool()
{
    selectViewportTool(cameraTool);
}

void DefaultImplementation::setSelectionGranularity(int)
{
}

// Asking for the character already being edited returns true at once and keeps the recording. For
// another one the recording is cleared first, and the result is the edit context's own answer.
bool DefaultImplementation::editCharacter(QXData::CharacterData* character)
{
    QXData::CharacterEditContext& context = m_engine.getRuntimeEngine()->getWorld()->getScene().getEditContext();
    if (context.isEditedCharacter(character))
        return true;
    clearFrames();
    return context.beginSingleEditing(character);
}

// Does nothing outside single-character editing, which lets stop, simulate and the pose tools call
// it without asking first. The recording is cleared while the context is still set, and only then
// is the context emptied.
void DefaultImplementation::leaveCharacterEditing()
{
    QXData::CharacterEditContext& context = m_engine.getRuntimeEngine()->getWorld()->getScene().getEditContext();
    if (!context.isEditingSingle())
        return;
    clearFrames();
    context.clear();
}

// Queries and keys.

bool DefaultImplementation::canSelectCameraTool()
{
    return true;
}

bool DefaultImplementation::canSelectSelectionTool()
{
    return true;
}

bool DefaultImplementation::canSelectJointTool()
{
    return hasMultipleFrames();
}

// Frame 0 is the live frame, where the pose can be reset with any tool current; on a recorded
// frame the pose tool has to be the current one.
bool DefaultImplementation::canResetPose()
{
    if (getCurrentFrame() == 0)
        return true;
    ViewportTools* tools = getViewportTools();
    return tools && tools->getCurrentToolNumber() == poseTool;
}

bool DefaultImplementation::canEditPlaybackSettings()
{
    return true;
}

bool DefaultImplementation::canImport()
{
    return true;
}

bool DefaultImplementation::canEditStrobeSettings()
{
    return !isRunning();
}

// Frame 0 is the live frame, so a last index of 1 means a single recorded frame and gives false; 2
// is the first that gives true.
bool DefaultImplementation::hasMultipleFrames()
{
    return getLastFrame() > 1;
}

bool DefaultImplementation::isEditMode()
{
    return false;
}

// Selection queries, names and hooks.

bool DefaultImplementation::isSimulationMode()
{
    return false;
}

TriggeredEventObserver* DefaultImplementation::getEventObserver()
{
    // The viewport input is the one observer of the scene's timeline
    // events.
    RuntimeEngine* runtime = m_engine.getRuntimeEngine();
    Renderer* renderer = runtime ? runtime->getRenderer() : nullptr;
    return renderer ? dynamic_cast<TriggeredEventObserver*>(renderer->getInput()) : nullptr;
}

// The renderer hands out its input under another interface, so a runtime cast is needed to reach
// this one. Null comes back with no runtime, no renderer, no input or an input without tools, and
// the callers then do nothing or answer false.
ViewportTools* DefaultImplementation::getViewportTools() const
{
    RuntimeEngine* runtime = m_engine.getRuntimeEngine();
    Renderer* renderer = runtime ? runtime->getRenderer() : nullptr;
    return renderer ? dynamic_cast<ViewportTools*>(renderer->getInput()) : nullptr;
}

void DefaultImplementation::selectViewportTool(int number)
{
    if (ViewportTools* tools = getViewportTools())
        tools->selectTool(number);
}

// stop leaves character editing too, but after the first call its check has nothing left to do.
// The pose tool is selected before its move or rotate setting is applied.
void DefaultImplementation::selectPoseToolWith(int setting)
{
    leaveCharacterEditing();
    stop();
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), false);
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    if (ViewportTools* tools = getViewportTools()) {
        tools->selectTool(poseTool);
        tools->setPoseToolSetting(static_cast<ViewportTools::PoseToolSetting>(setting));
    }
}

} // namespace OrvSModes
