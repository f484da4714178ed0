/*
 * Writes a scene into an XML element tree and rebuilds the document from one. Loading first
 * refuses what it cannot accept, then clears the document and fills it in an order where later
 * steps lean on earlier ones: release version, environment, characters, poses, events with their
 * name index, then world, options and view settings. The release version decides which tags and
 * attributes are read and which upgrades run. Where an older scene lacks an environment or
 * characters, the project's files supply them. Progress is optional and counts items when saving
 * and source text when loading.
 */
#include "scene/model/document/SceneData.h"

#include "base/core/threads/CpuInfo.h"
#include "base/core/persist/FileProject.h"
#include "base/core/persist/FiniteNumbers.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/ParsingException.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/TimelineRows.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/services/TriggeredEventCreator.h"
#include "scene/model/document/World.h"

#include <algorithm>
#include <array>

// The scene file: SceneData's writer and reader, with the characters,
// poses, events and file formats' settings it holds, and the upgrade of
// older files.

namespace QXData {

namespace {

using AdvXMLParser::Element;
using AdvXMLParser::ElementIterator;
using AdvXMLParser::XMLNode;

// The tags read from "Events", in reading order.
constexpr std::array<const char*, 9> kEventTags = {
    SceneData::kTransitionEventTag, SceneData::kIncarnationEventTag, SceneData::kBehaviourEventTag,
    SceneData::kForceEventTag,      SceneData::kConstraintEventTag,  SceneData::kSeverEventTag,
    SceneData::kRigEventTag,        SceneData::kDesiredPoseEventTag, SceneData::kAnimationEventTag};

// Where scenes before the single "Events" element keep each kind.
struct OldEventContainer {
    const char* container;
    const char* tag;
};
// Same reading order as kEventTags. "Events" appears repeatedly because each pass over a container
// picks out a single tag.
constexpr std::array<OldEventContainer, 9> kOldEventContainers = {{
    {"Events", SceneData::kTransitionEventTag},
    {"Events", SceneData::kIncarnationEventTag},
    {"SecondaryBehaviours", SceneData::kBehaviourEventTag},
    {"ForceEvents", SceneData::kForceEventTag},
    {"TertiaryBehaviours", SceneData::kConstraintEventTag},
    {"SeverBehaviourEvents", SceneData::kSeverEventTag},
    {"Events", SceneData::kRigEventTag},
    {"Events", SceneData::kDesiredPoseEventTag},
    {"Events", SceneData::kAnimationEventTag},
}};

// The kind a tag is read as: old sever events are sever events.
std::string kindOfTag(const std::string& tag)
{
    return tag == SceneData::kOldSeverEventTag ? SceneData::kSeverEventTag : tag;
}

int textLength(const Element& element)
{
    // The unit of progress while loading: loadFromElement sets the range to the length of the
    // whole scene, and the parts advance by their own lengths.
    return element.getSourcePosition().getLength();
}

// The node's owned children under a "ChildNodes" child of the element, when
// it has any.
void saveOwnedChildNodes(ObjectNode& node, Element& element)
{
    Element* childNodes = nullptr;
    for (ObjectNode* child : node.getChildren()) {
        if (!node.ownsChild(child))
            continue;
        // Made at the first owned child, so a node without any leaves no empty element behind.
        if (!childNodes)
            childNodes = &element.addElement("ChildNodes");
        child->saveToXMLElement(*childNodes);
    }
}

// The nodes of the element's first "ChildNodes" child become owned children
// of the node.
void loadOwnedChildNodes(ObjectNode& node, Element& element)
{
    Element& childNodes = element.getElement("ChildNodes");
    const ClassFactory<ObjectNode>& factory = ClassFactory<ObjectNode>::getInstance();
    for (ElementIterator it(childNodes); !it.atEnd(); ++it) {
        // The element's name selects the class to make. The child is filled before it is attached,
        // so one whose reading throws is destroyed here and does not reach the tree.
        std::unique_ptr<ObjectNode> child = factory.create(it->getName(), nullptr, true);
        child->loadFromXMLElement(*it);
        node.addChild(std::move(child));
    }
}

void removeOwnedChildNodes(ObjectNode& node)
{
    // Collected first, because removing a child inside the loop would alter the list being walked.
    std::vector<ObjectNode*> owned;
    for (ObjectNode* child : node.getChildren())
        if (node.ownsChild(child))
            owned.push_back(child);
    for (ObjectNode* child : owned)
        node.removeChild(child);
}

bool hasSceneAttribute(const Element& element, const char* name)
{
    // Tells an absent attribute from one that is present but empty or false.
    return !XMLNode::isNull(element.getAttribute(name));
}

// Every opened scene starts from the engine defaults, so the settings of
// the scene open before never leak into one whose "Engine" element is
// absent or empty; answers whether the scene had settings of its own.
bool readSceneEngineSettings(Element& scene, EngineData& engine)
{
    engine.reset();
    Element& element = scene.getElement("Engine");
    if (XMLNode::isNull(element) || (element.getChildren().empty() && element.getAttributes().empty()))
        return false;
    engine.loadFromXML(element);
    return true;
}

} // namespace

// --- Progress ----------------------------------------------------------------

void SceneData::showProgress(const std::string& text) const
{
    if (m_progress)
        m_progress->setText(text);
}

void SceneData::advanceProgress(int amount, const std::string& text) const
{
    if (m_progress)
        m_progress->advance(amount, text);
}

int SceneData::saveProgressRange() const
{
    // These counts must match the amounts that saveToElement advances by, including the 3 for a
    // character that is not an edit target. For example 10 events, 2 options, 3 channels, a pose
    // with 5 bodies and 4 relationships, one such character and a background of 20 nodes make 15 +
    // 9 + 3 + 20 = 47.
    int range = static_cast<int>(m_events.size() + m_ioOptions.size() + getChannels().size());
    for (const auto& [name, pose] : m_poses)
        range += static_cast<int>(pose->metaBodies.size() + pose->relationships.size());
    for (const auto& [name, character] : m_characters)
        range += character->isEditTarget() ? character->countNodes() : 3;
    return range + m_background->countNodes();
}

// --- Writing -----------------------------------------------------------------

Element& SceneData::saveToElement(Element& scene)
{
    scene.addAttribute("characterVersion").setIntValue(m_characterVersion);
    if (m_progress)
        m_progress->setRange(0, saveProgressRange());
    showProgress("Saving world...");
    scene.addAttribute("useDefaultGround").setBoolValue(m_useDefaultGround);
    // The machine that saves, whatever machine the scene was opened from.
    scene.addAttribute("cpuType").setValue(CpuInfo::getName());
    m_engine.saveToXML(scene.addElement("Engine"));

    showProgress("Saving timeline events...");
    saveEvents(scene.addElement("Events"));
    advanceProgress(static_cast<int>(m_events.size()), "Saving environment...");
    m_background->saveToXML(scene.addElement("Environment"));
    advanceProgress(m_background->countNodes(), "Saving characters...");
    {
        // Written empty too: a scene without the element is an older one,
        // which takes the project's character.
        Element& characters = scene.addElement("Characters");
        for (const auto& [name, character] : m_characters) {
            advanceProgress(0, "Saving characters...");
            character->saveToXML(characters.addElement("Character"));
            advanceProgress(character->isEditTarget() ? character->countNodes() : 3, "Saving characters...");
        }
    }

    advanceProgress(0, "Saving world...");
    // Without a world the elements "World", "Materials" and "ExpressionManager" are not written;
    // loading skips the same parts when there is no world.
    World* world = World::getInstance();
    if (world)
        saveOwnedChildNodes(*world, scene.addElement("World"));

    advanceProgress(0, "Saving poses...");
    // The live characters' poses go into this document first, so the file
    // holds what the user sees.
    if (world && &world->getScene() == this)
        world->storeCharacterPoses();
    Element& poses = scene.addElement("Poses");
    for (const auto& [name, pose] : m_poses) {
        pose->saveToElement(poses.addElement(pose->getElementName()));
        advanceProgress(static_cast<int>(pose->metaBodies.size() + pose->relationships.size()), "Saving poses...");
    }

    advanceProgress(0, "Saving import-export options...");
    saveMap(m_ioOptions, scene, "IOSessions", nullptr, m_progress);
    advanceProgress(0, "Saving animation channels...");
    saveChannels(scene, m_progress);
    showProgress("Saving...");

    if (m_graphData)
        m_graphData->saveToXML(scene.addElement(GraphSettingsInterface::kElementName));
    m_viewportLayout.saveToXML(scene);
    if (world) {
        world->getRenderer().saveSceneMaterials(scene.addElement("Materials"));
        world->getExpressionManager().save(scene.addElement("ExpressionManager"));
    }
    m_note.saveNote(scene);
    return scene;
}

void SceneData::saveEvents(Element& eventsElement) const
{
    // Events of all kinds go into one element in list order. The reader gathers them tag by tag
    // and sorts them again.
    for (const auto& event : m_events)
        event->createXMLElement(eventsElement);
}

// --- Reading -----------------------------------------------------------------

std::string SceneData::getElementName() const
{
    return kElementName;
}

bool SceneData::load(const std::string& path)
{
    // Errors of the scene's own reading propagate unchanged (the message
    // names what is missing); only parse errors gain the file's name.
    const std::string text = readFileForLoading(path);
    try {
        return loadFromString(text.c_str(), nullptr, text.size());
    } catch (const AdvXMLParser::ParsingException& e) {
        // The parser's error is replaced by an InvalidXMLException that carries the path and the
        // text.
        throw InvalidXMLException(e, path, text);
    } catch (InvalidXMLException& e) {
        // Caught by non-const reference, so the added details are part of the exception that the
        // bare throw passes on with its type unchanged.
        e.addFileInfo(path, text);
        throw;
    }
}

void SceneData::loadEmptyScene()
{
    // Takes the same way as a scene file, so clearing, defaults and fallbacks apply to an empty
    // scene too.
    loadFromString(kEmptySceneText);
}

void SceneData::refuseBeforeLoad(const Element& scene)
{
    // Signals a refusal by throwing. The temporary layout is read only for that purpose and then
    // dropped; loadFromElement reads the same element into m_viewportLayout much later, when the
    // previous scene is already gone.
    refuseNonFiniteNumbers(scene);
    refuseTimelineRowsPastTheMost(scene);
    ViewportLayout().loadFromXML(scene.getElement(ViewportLayout::kElementName));
}

void SceneData::loadFromElement(Element& scene)
{
    // Before anything is cleared: a refused file leaves the scene as it was.
    refuseBeforeLoad(scene);
    // From here on the previous contents are gone, and an error in a later step leaves a partly
    // loaded document.
    clear();
    if (m_progress) {
        m_progress->setRange(0, textLength(scene));
        m_progress->advance(0, "Clearing current scene...");
    }
    // Read ahead of the parts below, since characters, events and the upgrades all branch on it.
    m_releaseVersion = scene.getAttribute("releaseVersion").getIntValue();
    const bool saysDefaultGround = hasSceneAttribute(scene, "useDefaultGround");
    // Provisionally false when the scene does not say; the answer then depends on the environment,
    // which is loaded next.
    m_useDefaultGround = saysDefaultGround && scene.getAttribute("useDefaultGround").getBoolValue();
    m_cpuType = hasSceneAttribute(scene, "cpuType") ? scene.getAttribute("cpuType").getValue() : CpuInfo::getName();

    m_hasEngineSettings = readSceneEngineSettings(scene, m_engine);

    loadEnvironment(scene);
    // A scene that does not say, whatever the scene open before had, uses
    // the default ground when its environment holds it (an older scene takes
    // the project's environment, ground and all): otherwise Use Default
    // Ground shows no mark over a ground it would add a second time.
    if (!saysDefaultGround)
        m_useDefaultGround = m_background->holdsDefaultGround();
    // Characters come before poses because an old pose without a character name is given the first
    // character's.
    loadCharacters(scene);
    loadPoses(scene);
    const int eventsLength = loadEvents(scene);
    // Must follow the reading of events: it sorts them and fills the name index, which createEvent
    // needs for unique names during the upgrade at the end.
    indexEvents();
    if (World* world = World::getInstance())
        world->setSymbolSource(kEventsNodeName, &m_eventSymbols);
    advanceProgress(eventsLength, "Loading animation options...");

    // Exactly one release numbered full physics differently. The change has to precede
    // upgradeIncarnationEvents, which compares with kFullPhysicsLevel.
    if (m_releaseVersion == kOldPhysicsLevelsReleaseVersion) {
        for (auto& event : m_events)
            if (event->getEventType() == TriggeredEventInterface::INCARNATION &&
                event->getPhysicsLevel() == kOldFullPhysicsLevel)
                event->setPhysicsLevel(kFullPhysicsLevel);
    }
    // Older scenes get a fixed version, whatever the attribute holds.
    if (m_releaseVersion >= kCharacterVersionReleaseVersion)
        m_characterVersion = scene.getAttribute("characterVersion").getIntValue();
    else
        m_characterVersion = kOldCharacterVersion;

    Element& worldElement = scene.getElement("World");
    advanceProgress(textLength(worldElement), "Loading world...");
    World* world = World::getInstance();
    if (world && !XMLNode::isNull(worldElement))
        loadOwnedChildNodes(*world, worldElement);

    loadIOSessions(scene);
    Element& animation = scene.getElement("Animation");
    advanceProgress(0, "Loading Channels...");
    loadChannels(animation, m_progress);
    advanceProgress(0, "Pre-processing...");
    // Moves the bar to its end, however much the separate advances added up to.
    if (m_progress)
        m_progress->setPosition(textLength(scene));

    if (m_graphData)
        m_graphData->loadFromXML(scene.getElement(GraphSettingsInterface::kElementName));
    m_viewportLayout.loadFromXML(scene.getElement(ViewportLayout::kElementName));
    if (world) {
        world->getRenderer().loadUserMaterials(scene.getElement("Materials"));
        world->getExpressionManager().load(scene.getElement("ExpressionManager"));
    }
    // Needs both the characters and the sorted events, as overlaps are worked out per character
    // over the event list.
    for (const auto& [name, character] : m_characters) {
        updateEventOverlaps(character.get());
        updateAnimationEventSplits();
    }

    m_note.loadNote(scene);

    // Adds events through createEvent, so the characters and the name index must be complete by
    // now.
    if (m_releaseVersion < kIncarnationRuleReleaseVersion)
        upgradeIncarnationEvents();
    // The display serves this one load; later calls find null and report nothing.
    m_progress = nullptr;
}

void SceneData::loadEnvironment(Element& scene)
{
    // Each call counts the part just finished and announces the next, so here the length of
    // "Engine" goes with the environment's message.
    advanceProgress(textLength(scene.getElement("Engine")), "Loading environment...");
    Element& environment = scene.getElement("Environment");
    if (!XMLNode::isNull(environment))
        m_background->loadAll(environment, 0);
    else
        // Old scenes and new ones take the project's environment; a project
        // without one raises NotFoundException naming the missing file.
        m_background->load(FileProject::getInstance().getProjectFilePath(kBackgroundFileType, kBackgroundName));
    // Set after either way of loading, so that a name that came with the data does not remain.
    m_background->setName(kBackgroundName);
    m_background->setDrawnCached(false);
    advanceProgress(textLength(environment), "Loading characters...");
}

void SceneData::loadCharacters(Element& scene)
{
    // Three sources are tried in turn: "Characters", the single "Character" of older scenes, and
    // the first character file of the project. A "Characters" element that is present but empty
    // ends the search, so a scene saved without characters stays without them.
    m_characters.clear();
    Element& characters = scene.getElement("Characters");
    if (!XMLNode::isNull(characters)) {
        for (ElementIterator it(characters); !it.atEnd(); ++it)
            importCharacter(*it, m_releaseVersion);
        advanceProgress(0, "Loading poses...");
        return;
    }
    Element& single = scene.getElement("Character");
    if (!XMLNode::isNull(single)) {
        importCharacter(single, m_releaseVersion);
        return;
    }
    const FileProject::Files& files =
        FileProject::getInstance().getFiles(FileProject::PROJECT_FILES, kCharacterFileType);
    if (files.empty())
        return;
    const FileProject::File& file = files.begin()->second;
    loadCharacterFromProjectFile(file.getAbsolutePath(""), file.name);
}

void SceneData::loadCharacterFromProjectFile(const std::string& path, const std::string& name)
{
    auto character = std::make_unique<CharacterData>();
    character->load(path);
    // The names are set after the load, so the project file's name replaces whatever the loaded
    // data brought.
    character->setImportName(name);
    character->setPathName(path);
    character->setName(name);
    insertCharacter(name, std::move(character));
}

void SceneData::importCharacter(Element& element, int releaseVersion)
{
    auto character = std::make_unique<CharacterData>();
    character->setImportName(element.getAttribute("importName").getValue());
    // An element with a skeleton, or without an importName attribute, describes the character in
    // full. Otherwise it refers to a character file by name.
    const bool holdsWholeCharacter =
        !XMLNode::isNull(element.getElement("Skeleton")) || !hasSceneAttribute(element, "importName");
    // A referenced file that cannot be found is no error: the character is then read from whatever
    // the element holds.
    if (holdsWholeCharacter || !loadReferencedCharacter(*character, element))
        character->loadAll(element, releaseVersion >= kCharacterVersionReleaseVersion ? 1 : 0);
    // Read after the load, so the name used in the scene replaces the one from the referenced
    // file.
    if (!character->getImportName().empty())
        character->setName(element.getAttribute("name").getValue());
    // Copied into a local, since the object that holds the name is moved away in the next call.
    const std::string name = character->getName();
    insertCharacter(name, std::move(character));
    advanceProgress(textLength(element), "Loading characters...");
}

bool SceneData::loadReferencedCharacter(CharacterData& character, Element& element)
{
    const std::string& importName = character.getImportName();
    // An empty name names no file.
    if (importName.empty())
        return false;
    // The open project is searched first and the system project second, each with its own file
    // type. Answering false leaves the character unloaded, and importCharacter then reads the
    // element.
    FileProject::File* file =
        FileProject::getInstance().findFileInProject(FileProject::PROJECT_FILES, kCharacterFileType, importName);
    if (!file)
        file = FileProject::getSystemProject().findFileInProject(FileProject::PROJECT_FILES,
                                                                 kCharacterImportFileType, importName);
    if (!file)
        return false;
    const std::string path = file->getAbsolutePath("");
    character.load(path);
    character.setPathName(path);
    // The version compared is the one on the character's own element, not the one of the scene.
    if (element.getAttribute("releaseVersion").getFloatValue() >= kCharacterVersionReleaseVersion) {
        // Nodes the user added to the referenced character come from the scene.
        removeOwnedChildNodes(character);
        // The removal has to come first: a child present both in the file and in the scene would
        // otherwise appear twice.
        loadOwnedChildNodes(character, element);
    }
    return true;
}

void SceneData::loadPoses(Element& scene)
{
    m_poses.clear();
    Element& poses = scene.getElement("Poses");
    if (!XMLNode::isNull(poses)) {
        for (ElementIterator it(poses); !it.atEnd(); ++it) {
            auto pose = std::make_unique<PoseData>();
            pose->loadFromElement(*it);
            // Copied before the move, because the pose that holds the string is given away in the
            // next call.
            const std::string name = pose->characterName;
            addPose(name, std::move(pose));
        }
        advanceProgress(textLength(poses), "Loading timeline events...");
        return;
    }
    Element& single = scene.getElement("Pose");
    if (XMLNode::isNull(single))
        return;
    auto pose = std::make_unique<PoseData>();
    pose->loadFromElement(single);
    // An old scene holds one pose and may not say whose it is; the first character in the map's
    // order then gets it.
    if (pose->characterName.empty() && !m_characters.empty())
        pose->characterName = m_characters.begin()->first;
    // With no character to name it after, the old pose belongs to nobody
    // and is dropped.
    if (!pose->characterName.empty()) {
        const std::string name = pose->characterName;
        addPose(name, std::move(pose));
    }
    advanceProgress(textLength(single), "Loading timeline events...");
}

void SceneData::loadIOSessions(Element& scene)
{
    Element& sessions = scene.getElement("IOSessions");
    for (ElementIterator it(sessions); !it.atEnd(); ++it) {
        std::unique_ptr<FileIOInterface> io = ClassFactory<FileIOInterface>::getInstance().createFromElement(*it);
        // The options are filed under the element's name, so that name serves as their key in the
        // document.
        addIOOptions(it->getName(), std::move(io));
    }
}

// --- Reading events ----------------------------------------------------------

int SceneData::loadEvents(Element& scene)
{
    // Read straight into the list: a failing event leaves those read before
    // it in the document.
    Events& events = m_events;
    Element& primary = scene.getElement("PrimaryBehaviour");
    // A primary behaviour becomes an ordinary event in the list, running from frame 0 to
    // kPrimaryBehaviourEndFrame. An element without a name adds none.
    if (!XMLNode::isNull(primary)) {
        // Which attribute holds the name depends on the release.
        const char* nameAttribute = m_releaseVersion < kBehaviourNameReleaseVersion ? "name" : "behaviourName";
        const std::string name = primary.getAttribute(nameAttribute).getValue();
        if (!name.empty()) {
            std::unique_ptr<TriggeredEventInterface> behaviour = createTriggeredEvent(
                name, TriggeredEventInterface::BEHAVIOUR, 0, kPrimaryBehaviourEndFrame, 0);
            // No event for this kind means that its type is not registered, which stops the load
            // rather than dropping the behaviour silently.
            if (!behaviour)
                throw UnregisteredTypeException(kBehaviourEventTag, getStaticTypeName<TriggeredEventInterface>());
            // Set before loadFromXML, so it is in place as a default while the element is read.
            behaviour->setCharacterName(kPrimaryBehaviourCharacter);
            behaviour->loadFromXML(primary);
            events.push_back(std::move(behaviour));
        }
    }
    if (m_releaseVersion >= kEventsElementReleaseVersion) {
        Element& container = scene.getElement("Events");
        // The container is walked once per tag, so events arrive grouped by kind rather than in
        // file order, and elements with other tags are passed over. indexEvents puts them in run
        // order afterwards.
        for (const char* tag : kEventTags)
            loadEventsOfKind(container, tag, events, false);
    } else {
        // A value of -1 means that no container has been found yet; if it stays so, the answer is
        // 0.
        int first = -1;
        int last = 0;
        for (const OldEventContainer& entry : kOldEventContainers) {
            const Element& container = scene.getElement(entry.container);
            const char* tag = entry.tag;
            // Before this release sever events stood under another tag. The std::string makes this
            // a comparison of text and not of pointers.
            if (tag == std::string(kSeverEventTag) && m_releaseVersion < kBehaviourNameReleaseVersion)
                tag = kOldSeverEventTag;
            loadEventsOfKind(container, tag, events, false);
            if (XMLNode::isNull(container))
                continue;
            const AdvXMLParser::SourcePosition& at = container.getSourcePosition();
            // Taking the minimum and maximum counts a container once, however often the table
            // names it. Containers at 100 to 300 and 500 to 900 give 900 - 100 = 800, including
            // the text between them.
            first = first < 0 ? at.startOffset : std::min(first, at.startOffset);
            last = std::max(last, at.endOffset);
        }
        // The text from the earliest container's start to the latest's end.
        return first < 0 ? 0 : last - first;
    }
    return textLength(scene.getElement("Events"));
}

void SceneData::loadEventsOfKind(const Element& container, const std::string& tag, Events& events, bool clearFirst)
{
    if (clearFirst)
        events.clear();
    const ClassFactory<TriggeredEventInterface>& factory = ClassFactory<TriggeredEventInterface>::getInstance();
    // Elements are matched by the tag in the file but created by this kind, which differs for old
    // sever events.
    const std::string kind = kindOfTag(tag);
    for (ElementIterator it(container); !it.atEnd(); ++it) {
        if (it->getName() != tag)
            continue;
        std::unique_ptr<TriggeredEventInterface> event = factory.create(kind, nullptr, true);
        event->loadFromXML(*it);
        // Listed only after it has been read in full, so an event whose reading throws is not
        // added.
        events.push_back(std::move(event));
    }
}

void SceneData::indexEvents()
{
    // Sorting comes first because the order decides which of several events with the same name is
    // indexed.
    sortEvents();
    m_eventsNode.reset();
    m_eventsNode.setName(kEventsNodeName);
    m_eventsByName.clear();
    // All names from the file are indexed before any is generated below; otherwise a generated
    // name could take one that a later event carries.
    for (auto& event : m_events) {
        const std::string& name = event->getEventName();
        // Later events with a name already taken stay in the list without an entry, where
        // registerEventName would throw.
        if (!name.empty() && !m_eventsByName.find(name))
            m_eventsByName.add(name, event.get(), true);
    }
    for (auto& event : m_events) {
        m_eventsNode.addChild(&event->getEventNode(), false);
        if (event->getEventName().empty()) {
            // With the base "0" the generated names run 001, 002 and so on.
            const std::string name = makeUniqueEventName("0");
            event->getEventNode().setName(name);
            registerEventName(name, event.get());
        }
    }
}

void SceneData::upgradeIncarnationEvents()
{
    // Gives an explicit event at frame 0 to the background or a character that has a full or
    // collision-only incarnation but none starting at 0. A lone full-physics incarnation at frame
    // 50 thus gains a companion from 0 to 1 at kStartPhysicsLevel.
    std::vector<CharacterData*> characters{m_background.get()};
    for (const auto& [name, character] : m_characters)
        characters.push_back(character.get());
    for (CharacterData* character : characters) {
        bool needsStart = false;
        bool hasFrameZero = false;
        // Disabled events count as well. The list grows only after this loop has ended, since
        // push_back may invalidate its iterators.
        for (const auto& event : m_events) {
            if (event->getEventType() != TriggeredEventInterface::INCARNATION || event->getCharacter() != character)
                continue;
            const int level = event->getPhysicsLevel();
            needsStart = needsStart || level == kFullPhysicsLevel || level == kCollisionOnlyPhysicsLevel;
            hasFrameZero = hasFrameZero || event->getStartFrameNumber() == 0;
        }
        if (!needsStart || hasFrameZero)
            continue;
        std::unique_ptr<TriggeredEventInterface> start =
            createEvent(TriggeredEventInterface::INCARNATION, 0, 1, 0, character);
        if (!start)
            continue;
        start->setPhysicsLevel(kStartPhysicsLevel);
        // createEvent has already named the event and attached its node, so only the listing
        // remains. addEvent would also mark the scene as changed and notify listeners during the
        // load.
        m_events.push_back(std::move(start));
    }
}

} // namespace QXData
