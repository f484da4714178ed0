/*
 * Holds one scene document (background, characters, poses, timeline events, import-export options,
 * layout) and reads and writes it as an XML element tree. Loading clears the document and then
 * reads the parts in a fixed order, because the release version read early decides which older
 * layouts later steps accept. Events are owned by m_events, while m_eventsByName maps names to raw
 * pointers that can outlast their events, so findEvent and the symbol source filter them through
 * listedUnder. A new event takes two calls: createEvent builds and names it, addEvent lists it;
 * removeEvent hands ownership back so that it can be added again. A file-wide pointer to the most
 * recently constructed scene serves code that has no scene at hand.
 */
#include "scene/model/SceneData.h"

#include "base/core/CpuInfo.h"
#include "base/core/DuplicateNameException.h"
#include "base/core/FileProject.h"
#include "base/core/NotFoundException.h"
#include "base/core/UnregisteredTypeException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/ParsingException.h"
#include "scene/model/BackGroundData.h"
#include "scene/model/CharacterData.h"
#include "scene/model/EffectorBaseData.h"
#include "scene/model/QXFileIO.h"
#include "scene/model/TriggeredEventCreator.h"
#include "scene/model/World.h"
#include "scene/nodes/WorldAccessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace QXData {

namespace {

// Set by the constructor, so with several scenes alive it points to the newest. When that one is
// destroyed it becomes null; an older scene that still exists is not put back.
SceneData* currentScene = nullptr;

constexpr const char* characterKind = "character";
constexpr const char* poseKind = "pose";
constexpr const char* ioSessionKind = "IOSession";
constexpr const char* eventKind = "TriggeredEventData";

// Indexed by the numeric kind, so the order must follow the kind constants and a new kind needs an
// entry at its own index. The repeated "Behaviour" makes two kinds share one number sequence: once
// Behaviour01 is registered, the next event of either kind becomes Behaviour02.
constexpr std::array<const char*, TriggeredEventInterface::KIND_COUNT + 1> eventBaseNames = {
    "Simulation", "Behaviour", "Behaviour", "Force", "Constraint", "Sever", "ActivePose", "MotionTransfer",
    "Animation", "Transition", ""};

// The kinds for which rescaleEventFrames writes frames through the setPlain setters; other kinds
// go through the ordinary frame setters.
bool keepsPlainFrames(int kind)
{
    return kind == TriggeredEventInterface::BEHAVIOUR || kind == TriggeredEventInterface::DESIRED_POSE ||
           kind == TriggeredEventInterface::ANIMATION;
}

int scaleFrame(int frame, float ratio)
{
    // Rounds to the nearest frame with halves going up, also below zero: at ratio 0.5, frame 5
    // gives floor(3.0) = 3 and frame -5 gives floor(-2.0) = -2. A plain cast would truncate toward
    // zero instead.
    return static_cast<int>(std::floor(static_cast<float>(frame) * ratio + 0.5f));
}

// The creator that registerDocumentCreator hands to the document factory. A null source is
// accepted; a source of another document type is an error.
std::unique_ptr<ManagedFileDataObject> createScene(const ManagedFileDataObject* source)
{
    // A scene source still gives an empty scene: documents are not copied.
    if (source && !dynamic_cast<const SceneData*>(source))
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<ManagedFileDataObject>());
    return std::make_unique<SceneData>();
}

using AdvXMLParser::Element;
using AdvXMLParser::ElementIterator;
using AdvXMLParser::XMLNode;

// The tags read from "Events", in reading order.
constexpr std::array<const char*, 9> eventTags = {
    SceneData::transitionEventTag, SceneData::incarnationEventTag, SceneData::behaviourEventTag,
    SceneData::forceEventTag,      SceneData::constraintEventTag,  SceneData::severEventTag,
    SceneData::rigEventTag,        SceneData::desiredPoseEventTag, SceneData::animationEventTag};

// Where scenes before the single "Events" element keep each kind.
struct OldEventContainer {
    const char* container;
    const char* tag;
};
constexpr std::array<OldEventContainer, 9> oldEventContainers = {{
    {"Events", SceneData::transitionEventTag},
    {"Events", SceneData::incarnationEventTag},
    {"SecondaryBehaviours", SceneData::behaviourEventTag},
    {"ForceEvents", SceneData::forceEventTag},
    {"TertiaryBehaviours", SceneData::constraintEventTag},
    {"SeverBehaviourEvents", SceneData::severEventTag},
    {"Events", SceneData::rigEventTag},
    {"Events", SceneData::desiredPoseEventTag},
    {"Events", SceneData::animationEventTag},
}};

// The kind a tag is read as: old sever events are sever events.
std::string kindOfTag(const std::string& tag)
{
    return tag == SceneData::oldSeverEventTag ? SceneData::severEventTag : tag;
}

// The unit of load progress: the bar runs over the length of the scene's text, and the loading
// steps advance it by the length of the elements they have read.
int textLength(const Element& element)
{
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
        // Created at the first owned child, so a node without owned children writes no empty
        // "ChildNodes" element.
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
        // The element's tag selects the class to build, so a node class has to be registered under
        // the tag it is saved with. The child is read before it is attached, so one that throws
        // while loading does not end up in the tree.
        std::unique_ptr<ObjectNode> child = factory.create(it->getName(), nullptr, true);
        child->loadFromXMLElement(*it);
        node.addChild(std::move(child));
    }
}

void removeOwnedChildNodes(ObjectNode& node)
{
    // Collected first, because removing a child while walking getChildren would change the list
    // under the loop.
    std::vector<ObjectNode*> owned;
    for (ObjectNode* child : node.getChildren())
        if (node.ownsChild(child))
            owned.push_back(child);
    for (ObjectNode* child : owned)
        node.removeChild(child);
}

// Tells a missing attribute from one that is present but empty, which reading the value alone
// would not show.
bool hasAttribute(const Element& element, const char* name)
{
    return !XMLNode::isNull(element.getAttribute(name));
}

} // namespace

// The event symbols hold the address of m_eventsByName and a callback that captures this, so they
// are usable only while this object exists at the same address. The callback filters through
// listedUnder, so a name whose event has been removed resolves to no symbol.
SceneData::SceneData()
    : m_background(std::make_unique<BackGroundData>()),
      m_editContext(std::make_unique<CharacterEditContext>(m_characters)),
      m_eventSymbols(&m_eventsByName,
                     [this](TriggeredEventInterface* event, const std::string& name) -> SymbolSource* {
                         TriggeredEventInterface* listed = listedUnder(event, name);
                         return listed ? &listed->getEventNode() : nullptr;
                     }),
      m_eventDispatcher(std::make_unique<EventDispatcher>())
{
    setDirty(true);
    m_eventsNode.setName(eventsNodeName);
    currentScene = this;
    clear();
}

SceneData::~SceneData()
{
    // Runs while the members still exist: the dispatcher announces the removal of the events and
    // their nodes are detached from their parents before anything is destroyed.
    clear();
    // A newer scene may have become the current one since; its pointer must survive the end of
    // this scene.
    if (currentScene == this)
        currentScene = nullptr;
}

SceneData* SceneData::getCurrentScene()
{
    return currentScene;
}

// Does nothing when no scene exists, so callers need not check for one first.
void markSceneModified()
{
    if (SceneData* scene = SceneData::getCurrentScene())
        scene->setDirty(true);
}

void SceneData::registerDocumentCreator()
{
    ClassFactory<ManagedFileDataObject>::getInstance().registerCreator("SceneData", &createScene, true);
}

const char* SceneData::getEventBaseName(int kind)
{
    // A kind outside the table gives an empty base name rather than reading past the array;
    // makeUniqueEventName then yields bare numbers such as 01.
    if (kind < 0 || kind >= static_cast<int>(eventBaseNames.size()))
        return "";
    return eventBaseNames[kind];
}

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

// The total must match what saveToElement advances step by step: one unit for an event, the node
// count for the background and for a character being edited, 3 for another character, and one for
// a body or relationship of a pose. A changed weight has to change in both places.
int SceneData::saveProgressRange() const
{
    // Import-export options and channels count here although saveToElement does not advance for
    // them itself; it passes m_progress to saveMap and saveChannels.
    int range = static_cast<int>(m_events.size() + m_ioOptions.size() + getChannels().size());
    for (const auto& [name, pose] : m_poses)
        range += static_cast<int>(pose->metaBodies.size() + pose->relationships.size());
    for (const auto& [name, character] : m_characters)
        range += character->isEditTarget() ? character->countNodes() : 3;
    return range + m_background->countNodes();
}

// Fills the given element and returns it. The parts that live in the World (its own child nodes,
// materials, expressions) are written only when a world exists. Storing the live poses changes
// m_poses, so saving is not a read-only operation on the document.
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
    if (!m_characters.empty()) {
        Element& characters = scene.addElement("Characters");
        for (const auto& [name, character] : m_characters) {
            advanceProgress(0, "Saving characters...");
            character->saveToXML(characters.addElement("Character"));
            // Uses the same weight as saveProgressRange, so that the bar ends at the computed
            // total.
            advanceProgress(character->isEditTarget() ? character->countNodes() : 3, "Saving characters...");
        }
    }

    advanceProgress(0, "Saving world...");
    // May be null when a scene is used without a world, so the uses of this pointer below are
    // guarded.
    World* world = World::getInstance();
    if (world)
        saveOwnedChildNodes(*world, scene.addElement("World"));

    advanceProgress(0, "Saving poses...");
    // The live characters' poses go into this document first, so the file
    // holds what the user sees.
    if (world && &world->getScene() == this)
        world->storeCharacterPoses();
    // Written even when there are no poses, so loadPoses then finds the element and does not go on
    // to look for the old single "Pose".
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
        m_graphData->saveToXML(scene.addElement(GraphSettingsInterface::elementName));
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
    for (const auto& event : m_events)
        event->createXMLElement(eventsElement);
}

// Appends to the given list the events of one tag, in element order. The tag is matched as written
// in the file, while the object is created under the name kindOfTag returns, so older sever tags
// still produce today's class. Each event is read before it is appended, so one that throws is not
// listed.
void SceneData::loadEventsOfKind(const Element& container, const std::string& tag, Events& events, bool clearFirst)
{
    if (clearFirst)
        events.clear();
    const ClassFactory<TriggeredEventInterface>& factory = ClassFactory<TriggeredEventInterface>::getInstance();
    const std::string kind = kindOfTag(tag);
    for (ElementIterator it(container); !it.atEnd(); ++it) {
        if (it->getName() != tag)
            continue;
        std::unique_ptr<TriggeredEventInterface> event = factory.create(kind, nullptr, true);
        event->loadFromXML(*it);
        events.push_back(std::move(event));
    }
}

// Replaces the document's contents. The order matters: the release version comes before the parts
// that branch on it, characters come before poses because an old unnamed pose takes the first
// character's name, and the events are indexed before the world is given their symbols. An
// exception leaves the document partly filled, since clear has already run.
void SceneData::loadFromElement(Element& scene)
{
    clear();
    if (m_progress) {
        m_progress->setRange(0, textLength(scene));
        m_progress->advance(0, "Clearing current scene...");
    }
    // Read before the parts, because characters, events and the upgrades below choose their layout
    // by it.
    m_releaseVersion = scene.getAttribute("releaseVersion").getIntValue();
    if (hasAttribute(scene, "useDefaultGround"))
        m_useDefaultGround = scene.getAttribute("useDefaultGround").getBoolValue();
    // A scene that does not record its processor is treated as made on the present one.
    m_cpuType = hasAttribute(scene, "cpuType") ? scene.getAttribute("cpuType").getValue() : CpuInfo::getName();

    m_hasEngineSettings = false;
    // A missing or completely empty "Engine" element leaves m_engine as it is and
    // m_hasEngineSettings false, so callers can tell settings from the scene apart from settings
    // that were already there.
    Element& engine = scene.getElement("Engine");
    if (!XMLNode::isNull(engine) && (!engine.getChildren().empty() || !engine.getAttributes().empty())) {
        // The settings of the scene open before must not leak into this one.
        m_engine.reset();
        m_engine.loadFromXML(engine);
        m_hasEngineSettings = true;
    }

    loadEnvironment(scene);
    loadCharacters(scene);
    loadPoses(scene);
    const int eventsLength = loadEvents(scene);
    indexEvents();
    if (World* world = World::getInstance())
        world->setSymbolSource(eventsNodeName, &m_eventSymbols);
    advanceProgress(eventsLength, "Loading animation options...");

    // Scenes of exactly this release store full physics under another number. It is converted
    // here, before upgradeIncarnationEvents compares levels with fullPhysicsLevel.
    if (m_releaseVersion == oldPhysicsLevelsReleaseVersion) {
        for (auto& event : m_events)
            if (event->getEventType() == TriggeredEventInterface::INCARNATION &&
                event->getPhysicsLevel() == oldFullPhysicsLevel)
                event->setPhysicsLevel(fullPhysicsLevel);
    }
    // Earlier scenes get the fixed old version instead of whatever the attribute would yield.
    if (m_releaseVersion >= characterVersionReleaseVersion)
        m_characterVersion = scene.getAttribute("characterVersion").getIntValue();
    else
        m_characterVersion = oldCharacterVersion;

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
    // The steps above do not account for every character of the scene's text, so the bar is set to
    // its end here.
    if (m_progress)
        m_progress->setPosition(textLength(scene));

    if (m_graphData)
        m_graphData->loadFromXML(scene.getElement(GraphSettingsInterface::elementName));
    m_viewportLayout.loadFromXML(scene.getElement("Viewports"));
    if (world) {
        world->getRenderer().loadUserMaterials(scene.getElement("Materials"));
        world->getExpressionManager().load(scene.getElement("ExpressionManager"));
    }
    // Overlap flags and split frames are derived from the whole event list, so they wait until the
    // events are in. The upgrade below adds just incarnation events, which neither calculation
    // looks at.
    for (const auto& [name, character] : m_characters) {
        updateEventOverlaps(character.get());
        updateAnimationEventSplits();
    }

    m_note.loadNote(scene);

    // Runs late because it needs the characters, the background and the name index: createEvent
    // picks names that must not collide with those read from the scene.
    if (m_releaseVersion < incarnationRuleReleaseVersion)
        upgradeIncarnationEvents();
    // The progress display serves a single load. The helpers treat null as no display, so a later
    // load or save that should show progress has to be given one again.
    m_progress = nullptr;
}

void SceneData::loadEnvironment(Element& scene)
{
    advanceProgress(textLength(scene.getElement("Engine")), "Loading environment...");
    Element& environment = scene.getElement("Environment");
    if (!XMLNode::isNull(environment))
        m_background->loadAll(environment, 0);
    else
        // Old scenes and new ones take the project's environment; a project
        // without one raises NotFoundException naming the missing file.
        m_background->load(FileProject::getInstance().getProjectFilePath(backgroundFileType, backgroundName));
    // Set after reading, so it replaces whatever name the environment brought along. createEvent
    // copies this name into events made for the background.
    m_background->setName(backgroundName);
    m_background->setDrawnCached(false);
    advanceProgress(textLength(environment), "Loading characters...");
}

// Tries three sources in turn: a "Characters" element, the single "Character" of older scenes,
// then the first character file of the project. An element that is present ends the search even if
// it holds no character, and a project without character files leaves the scene without
// characters.
void SceneData::loadCharacters(Element& scene)
{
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
        FileProject::getInstance().getFiles(FileProject::PROJECT_FILES, characterFileType);
    if (files.empty())
        return;
    const FileProject::File& file = files.begin()->second;
    loadCharacterFromProjectFile(file.getAbsolutePath(""), file.name);
}

void SceneData::loadCharacterFromProjectFile(const std::string& path, const std::string& name)
{
    auto character = std::make_unique<CharacterData>();
    character->load(path);
    // The names are set after load, so the project's file name wins over a name stored in the
    // file, and the map key equals the character's own name.
    character->setImportName(name);
    character->setPathName(path);
    character->setName(name);
    insertCharacter(name, std::move(character));
}

// Reads one character either from its element or, when the element merely refers to a file, from
// that file. If the file cannot be found, the element itself is read as a fallback. A second
// character of the same name raises DuplicateNameException in insertCharacter.
void SceneData::importCharacter(Element& element, int releaseVersion)
{
    auto character = std::make_unique<CharacterData>();
    // Must be set before loadReferencedCharacter, which takes the name of the file to look for
    // from the character.
    character->setImportName(element.getAttribute("importName").getValue());
    // A skeleton in the element means the data is all here. So does a missing import name, since
    // there is then no file to refer to.
    const bool holdsWholeCharacter =
        !XMLNode::isNull(element.getElement("Skeleton")) || !hasAttribute(element, "importName");
    if (holdsWholeCharacter || !loadReferencedCharacter(*character, element))
        character->loadAll(element, releaseVersion >= characterVersionReleaseVersion ? 1 : 0);
    // An imported character takes the name given in the scene, not the one in its file, so one
    // file can be used for several characters. Without an import name, the name read by loadAll
    // stays.
    if (!character->getImportName().empty())
        character->setName(element.getAttribute("name").getValue());
    // Copied before the call: the order in which arguments are evaluated is unspecified, so
    // reading the name inside the call could happen after the pointer has been moved from.
    const std::string name = character->getName();
    insertCharacter(name, std::move(character));
    advanceProgress(textLength(element), "Loading characters...");
}

// Returns false without having loaded anything when no file matches, which tells importCharacter
// to read the element instead. The scene's project is searched before the system project, so a
// project file hides a system one of the same name.
bool SceneData::loadReferencedCharacter(CharacterData& character, Element& element)
{
    const std::string& importName = character.getImportName();
    // An empty name names no file.
    if (importName.empty())
        return false;
    FileProject::File* file =
        FileProject::getInstance().findFileInProject(FileProject::PROJECT_FILES, characterFileType, importName);
    if (!file)
        file = FileProject::getSystemProject().findFileInProject(FileProject::PROJECT_FILES,
                                                                 characterImportFileType, importName);
    if (!file)
        return false;
    const std::string path = file->getAbsolutePath("");
    character.load(path);
    character.setPathName(path);
    // The version on the character's own element decides here, not the scene's. For an older
    // element the nodes from the file stay as they are; for a newer one they are first removed, or
    // nodes present in both places would appear twice.
    if (element.getAttribute("releaseVersion").getFloatValue() >= characterVersionReleaseVersion) {
        // Nodes the user added to the referenced character come from the scene.
        removeOwnedChildNodes(character);
        loadOwnedChildNodes(character, element);
    }
    return true;
}

// Poses are keyed by the name of their character, so a second pose for the same character raises
// DuplicateNameException. Older scenes hold a single "Pose", possibly unnamed, which is given to
// the first character.
void SceneData::loadPoses(Element& scene)
{
    m_poses.clear();
    Element& poses = scene.getElement("Poses");
    if (!XMLNode::isNull(poses)) {
        for (ElementIterator it(poses); !it.atEnd(); ++it) {
            auto pose = std::make_unique<PoseData>();
            pose->loadFromElement(*it);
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

// Reads the events in the layout of the scene's release and returns how much text they covered,
// which the caller uses to advance the progress. Names are neither checked nor registered here;
// indexEvents does that afterwards.
int SceneData::loadEvents(Element& scene)
{
    // Read straight into the list: a failing event leaves those read before
    // it in the document.
    Events& events = m_events;
    Element& primary = scene.getElement("PrimaryBehaviour");
    if (!XMLNode::isNull(primary)) {
        // The attribute that holds the behaviour's name changed with this release. An empty name
        // means the scene has no primary behaviour, and no event is made.
        const char* nameAttribute = m_releaseVersion < behaviourNameReleaseVersion ? "name" : "behaviourName";
        const std::string name = primary.getAttribute(nameAttribute).getValue();
        if (!name.empty()) {
            std::unique_ptr<TriggeredEventInterface> behaviour = createTriggeredEvent(
                name, TriggeredEventInterface::BEHAVIOUR, 0, primaryBehaviourEndFrame, 0);
            // Unlike createEvent, which passes null on to its caller, loading treats a kind that
            // cannot be created as an error.
            if (!behaviour)
                throw UnregisteredTypeException(behaviourEventTag, getStaticTypeName<TriggeredEventInterface>());
            behaviour->setCharacterName(primaryBehaviourCharacter);
            behaviour->loadFromXML(primary);
            events.push_back(std::move(behaviour));
        }
    }
    if (m_releaseVersion >= eventsElementReleaseVersion) {
        Element& container = scene.getElement("Events");
        // The container is walked once for each tag, so events arrive grouped by kind rather than
        // in file order, until indexEvents sorts them.
        for (const char* tag : eventTags)
            loadEventsOfKind(container, tag, events, false);
    } else {
        // A value of -1 marks that no container has been found yet. With containers at offsets 100
        // to 200 and 300 to 450, first ends as 100 and last as 450, so 350 is returned. "Events"
        // is visited for several tags, which does no harm to a minimum and a maximum.
        int first = -1;
        int last = 0;
        for (const OldEventContainer& entry : oldEventContainers) {
            const Element& container = scene.getElement(entry.container);
            const char* tag = entry.tag;
            // The comparison builds a string so that the text is compared and not the pointers.
            // Scenes before this release write sever events under the older tag.
            if (tag == std::string(severEventTag) && m_releaseVersion < behaviourNameReleaseVersion)
                tag = oldSeverEventTag;
            loadEventsOfKind(container, tag, events, false);
            if (XMLNode::isNull(container))
                continue;
            const AdvXMLParser::SourcePosition& at = container.getSourcePosition();
            first = first < 0 ? at.startOffset : std::min(first, at.startOffset);
            last = std::max(last, at.endOffset);
        }
        // The text from the earliest container's start to the latest's end.
        return first < 0 ? 0 : last - first;
    }
    return textLength(scene.getElement("Events"));
}

// Sorts the loaded events, rebuilds the name index and attaches their nodes to the events node.
// When two events carry the same name, the first in sorted order gets the entry; the other stays
// in the list but is not found by name.
void SceneData::indexEvents()
{
    sortEvents();
    m_eventsNode.reset();
    m_eventsNode.setName(eventsNodeName);
    m_eventsByName.clear();
    // All given names are registered before any is generated; otherwise a generated name could
    // take one that a later event in the list already carries.
    for (auto& event : m_events) {
        const std::string& name = event->getEventName();
        if (!name.empty() && !m_eventsByName.find(name))
            m_eventsByName.add(name, event.get(), true);
    }
    for (auto& event : m_events) {
        m_eventsNode.addChild(&event->getEventNode(), false);
        if (event->getEventName().empty()) {
            // The base "0" with a two-digit number gives 001, 002 and so on for unnamed events.
            const std::string name = makeUniqueEventName("0");
            event->getEventNode().setName(name);
            registerEventName(name, event.get());
        }
    }
}

void SceneData::loadIOSessions(Element& scene)
{
    Element& sessions = scene.getElement("IOSessions");
    for (ElementIterator it(sessions); !it.atEnd(); ++it) {
        std::unique_ptr<QXFileIO> io = ClassFactory<QXFileIO>::getInstance().create(it->getName(), nullptr, true);
        io->loadFromXML(*it);
        addIOOptions(it->getName(), std::move(io));
    }
}

// Gives older scenes an explicit start state. A character, the background included, that has an
// incarnation at the full or collision-only level but none at frame 0 gets one from frame 0 to 1
// at startPhysicsLevel. One whose sole incarnation is at frame 30 with full physics gains the
// start event; one that also has an incarnation at frame 0, of whatever level, is left alone.
// Disabled events count too.
void SceneData::upgradeIncarnationEvents()
{
    std::vector<CharacterData*> characters{m_background.get()};
    for (const auto& [name, character] : m_characters)
        characters.push_back(character.get());
    for (CharacterData* character : characters) {
        bool needsStart = false;
        bool hasFrameZero = false;
        for (const auto& event : m_events) {
            if (event->getEventType() != TriggeredEventInterface::INCARNATION || event->getCharacter() != character)
                continue;
            const int level = event->getPhysicsLevel();
            needsStart = needsStart || level == fullPhysicsLevel || level == collisionOnlyPhysicsLevel;
            hasFrameZero = hasFrameZero || event->getStartFrameNumber() == 0;
        }
        if (!needsStart || hasFrameZero)
            continue;
        // createEvent registers the name and attaches the node, so the event needs just its level
        // and a place in the list here. Null means the kind could not be created, and the
        // character is skipped.
        std::unique_ptr<TriggeredEventInterface> start =
            createEvent(TriggeredEventInterface::INCARNATION, 0, 1, 0, character);
        if (!start)
            continue;
        start->setPhysicsLevel(startPhysicsLevel);
        m_events.push_back(std::move(start));
    }
}

std::string SceneData::getElementName() const
{
    return elementName;
}

bool SceneData::load(const std::string& path)
{
    // Errors of the scene's own reading propagate unchanged (the message
    // names what is missing); only parse errors gain the file's name.
    const std::string text = readFileForLoading(path);
    try {
        return loadFromString(text.c_str(), nullptr, text.size());
    } catch (const AdvXMLParser::ParsingException& e) {
        throw InvalidXMLException(e, path, text);
    } catch (InvalidXMLException& e) {
        // Caught by non-const reference and rethrown with a bare throw, so the caller receives
        // this same exception object with the file information added.
        e.addFileInfo(path, text);
        throw;
    }
}

void SceneData::loadEmptyScene()
{
    loadFromString(emptySceneText);
}

// Shared by the constructor, the destructor and the loader. Poses are not touched here; loadPoses
// empties them. The document is marked dirty afterwards.
void SceneData::clear()
{
    clearEvents();
    m_ioOptions.clear();
    clearChannels();
    setDirty(true);
    // The environment empties its body parts and joints so that it can be
    // read again into the same document; the characters keep theirs until
    // the reader replaces them.
    m_background->reset();
    // The qualified call runs the AnimatableTransform version of reset even if CharacterData
    // overrides it, which is what leaves the character's contents in place.
    for (auto& [name, character] : m_characters)
        character->AnimatableTransform::reset();
    m_viewportLayout.reset();
}

CharacterData* SceneData::findCharacter(const std::string& name) const
{
    // The background is not in m_characters, so its reserved name is checked first and wins over a
    // character stored under the same name.
    if (name == backgroundName)
        return m_background.get();
    auto it = m_characters.find(name);
    return it == m_characters.end() ? nullptr : it->second.get();
}

CharacterData& SceneData::getCharacter(const std::string& name) const
{
    CharacterData* character = findCharacter(name);
    if (!character)
        throw NotFoundException(characterKind, name);
    return *character;
}

CharacterData* SceneData::findCharacterByDisplayName(const std::string& name) const
{
    for (const auto& [key, character] : m_characters)
        if (character->getDisplayName() == name)
            return character.get();
    return nullptr;
}

void SceneData::applyDefaultCalibration(const std::string& characterName)
{
    if (CharacterData* character = findCharacter(characterName))
        character->setCalibration(EffectorBaseData::defaultCalibrationName);
}

void SceneData::insertCharacter(const std::string& name, std::unique_ptr<CharacterData> character)
{
    // Checked explicitly because emplace on an existing key would keep the old entry and silently
    // drop the new character. The map is unchanged when this throws.
    if (m_characters.count(name))
        throw DuplicateNameException(characterKind, name);
    m_characters.emplace(name, std::move(character));
}

void SceneData::eraseCharacter(const std::string& name)
{
    auto it = m_characters.find(name);
    if (it == m_characters.end())
        throw NotFoundException(characterKind, name);
    m_characters.erase(it);
}

void SceneData::addPose(const std::string& name, std::unique_ptr<PoseData> pose)
{
    if (m_poses.count(name))
        throw DuplicateNameException(poseKind, name);
    m_poses.emplace(name, std::move(pose));
}

PoseData& SceneData::getPose(const std::string& name) const
{
    auto it = m_poses.find(name);
    if (it == m_poses.end())
        throw NotFoundException(poseKind, name);
    return *it->second;
}

void SceneData::erasePose(const std::string& name)
{
    auto it = m_poses.find(name);
    if (it == m_poses.end())
        throw NotFoundException(poseKind, name);
    m_poses.erase(it);
}

void SceneData::addIOOptions(const std::string& formatName, std::unique_ptr<QXFileIO> io)
{
    if (m_ioOptions.count(formatName))
        throw DuplicateNameException(ioSessionKind, formatName);
    m_ioOptions.emplace(formatName, std::move(io));
}

// Returns the options for a format, creating them on first use, so the result can be used without
// adding them beforehand. The map keeps ownership, and the pointer lasts as long as the entry
// does.
QXFileIO* SceneData::getFileIOOptions(const std::string& formatName)
{
    auto getOrCreate = [this](const std::string& name) {
        auto it = m_ioOptions.find(name);
        if (it != m_ioOptions.end())
            return it->second.get();
        std::unique_ptr<QXFileIO> io = ClassFactory<QXFileIO>::getInstance().create(name, nullptr, true);
        QXFileIO* added = io.get();
        addIOOptions(name, std::move(io));
        return added;
    };
    QXFileIO* io = getOrCreate(formatName);
    // The second lookup may add an entry to the map, but io points to the options object and not
    // to the map's slot, so it stays valid.
    if (formatName == amcFormatName) {
        // The motion half follows the skeleton half's settings on every call.
        QXFileIO* asf = getOrCreate(asfFormatName);
        io->setImportOptions(*asf);
        io->setExportOptions(*asf);
    }
    return io;
}

// Builds an event with a fresh name but does not list it: until addEvent is called the caller owns
// it and findEvent does not return it, although its name is already taken. Returns null when the
// kind cannot be created, in which case no name is registered. A null character is allowed and
// leaves the character name unset.
std::unique_ptr<TriggeredEventInterface> SceneData::createEvent(int kind, int startFrame, int endFrame,
                                                                int priority, CharacterData* character)
{
    const std::string name = makeUniqueEventName(getEventBaseName(kind));
    std::unique_ptr<TriggeredEventInterface> event = createTriggeredEvent(name, kind, startFrame, endFrame, priority);
    if (!event)
        return nullptr;
    registerEventName(name, event.get());
    m_eventsNode.addChild(&event->getEventNode(), false);
    event->setCharacter(character);
    if (character)
        event->setCharacterName(character->getName());
    event->onCreated();
    return event;
}

// Takes ownership of an event from createEvent or of one that removeEvent returned. It does not
// register the name, which is why a removed event can be added again without a duplicate error.
void SceneData::addEvent(std::unique_ptr<TriggeredEventInterface> event)
{
    // Kept because event is empty once it has been moved into the list, while the code below still
    // needs the object.
    TriggeredEventInterface* added = event.get();
    if (WorldAccessor* world = WorldAccessor::getInstance()) {
        if (ObjectNode* worldNode = world->getWorldNode()) {
            worldNode->addChild(&added->getEventNode(), false);
            worldNode->createRenderObjects(&added->getEventNode());
        }
    }
    m_events.push_back(std::move(event));
    sortEvents();
    // Only the derived data that this kind can affect is recalculated, and after the push, since
    // both functions walk m_events.
    const int kind = added->getEventType();
    if (kind == TriggeredEventInterface::BEHAVIOUR || kind == TriggeredEventInterface::DESIRED_POSE)
        updateEventOverlaps(added->getCharacter());
    else if (kind == TriggeredEventInterface::ANIMATION)
        updateAnimationEventSplits();
    setDirty(true);
    m_eventDispatcher->notifyElementAdded(added, false);
    m_eventDispatcher->dispatch(0);
}

void SceneData::releaseEventNode(TriggeredEventInterface& event)
{
    ObjectNode& node = event.getEventNode();
    // The render object goes before the node leaves its parent. A node without a parent is
    // accepted, so an event that was never attached can pass through here.
    node.releaseRenderObject();
    if (ObjectNode* parent = node.getParent())
        parent->removeChild(&node);
}

// Takes the event out of the list and gives it to the caller, who may keep it for undo or let it
// be destroyed. Returns null, with nothing changed, for an event that is not listed.
std::unique_ptr<TriggeredEventInterface> SceneData::removeEvent(TriggeredEventInterface* event)
{
    auto it = std::find_if(m_events.begin(), m_events.end(), [event](const auto& e) { return e.get() == event; });
    if (it == m_events.end())
        return nullptr;
    releaseEventNode(*event);
    // Announced while the event is still alive and in the list, so whoever is told can still look
    // at it.
    m_eventDispatcher->notifyElementRemoved(event);
    m_eventDispatcher->dispatch(0);
    // The pointer must be moved out before erase, which would otherwise destroy the event.
    std::unique_ptr<TriggeredEventInterface> removed = std::move(*it);
    m_events.erase(it);
    setDirty(true);
    // The name stays registered so that an undone removal needs no new
    // registration; findEvent only hands out listed events.
    return removed;
}

void SceneData::clearEvents()
{
    // Announced first, while the events exist; then the nodes leave their parents, and only then
    // are the events destroyed, so that no parent keeps a pointer to a dead node.
    m_eventDispatcher->notifyElementsRemoved(m_events);
    m_eventDispatcher->dispatch(0);
    for (auto& event : m_events)
        releaseEventNode(*event);
    m_events.clear();
    // A load that fails after this point must not leave destroyed events
    // reachable by name; the loader registers the names it reads again.
    m_eventsByName.clear();
}

// std::sort needs eventPrecedes to be a strict weak ordering, and it may reorder events that
// compare equal.
void SceneData::sortEvents()
{
    std::sort(m_events.begin(), m_events.end(),
              [](const auto& a, const auto& b) { return eventPrecedes(a.get(), b.get()); });
}

// Tries numbers from 1 with at least two digits, so Force gives Force01 up to Force99 and then
// Force100. It checks the name index, not the list, so the names of removed events count as taken
// until clearEvents empties the index.
std::string SceneData::makeUniqueEventName(const std::string& name) const
{
    for (int i = 1;; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", i);
        std::string candidate = name + number;
        if (!m_eventsByName.find(candidate))
            return candidate;
    }
}

void SceneData::registerEventName(const std::string& name, TriggeredEventInterface* event)
{
    if (m_eventsByName.find(name))
        throw DuplicateNameException(eventKind, name);
    m_eventsByName.add(name, event, true);
}

// Compares addresses and never looks into the object, so it can be asked about an event that may
// already have been destroyed. listedUnder depends on this.
bool SceneData::containsEvent(const TriggeredEventInterface* event) const
{
    return std::any_of(m_events.begin(), m_events.end(), [event](const auto& e) { return e.get() == event; });
}

TriggeredEventInterface* SceneData::listedUnder(TriggeredEventInterface* entry, const std::string& name) const
{
    // A removed event keeps its entry and may since have been destroyed: only
    // a listed event is handed out, and only under its own name (a new event
    // at a reused address carries another name).
    if (!containsEvent(entry))
        return nullptr;
    return entry->getEventName() == name ? entry : nullptr;
}

// Returns null for an unknown name, for an event that has been removed and for one that was
// created but not yet added.
TriggeredEventInterface* SceneData::findEvent(const std::string& name) const
{
    TriggeredEventInterface* const* entry = m_eventsByName.find(name);
    return entry ? listedUnder(*entry, name) : nullptr;
}

void SceneData::eventRenamed(TriggeredEventInterface& event, const std::string& oldName)
{
    // Only an event the index knows under its old name follows: the loader
    // registers the names of the events it reads itself.
    TriggeredEventInterface** entry = m_eventsByName.find(oldName);
    const std::string& name = event.getEventName();
    // The check against &event matters when two events share a name: the one without the entry
    // must not erase the entry of the other.
    if (!entry || *entry != &event || name == oldName)
        return;
    m_eventsByName.erase(oldName);
    // If a listed event already holds the new name, it keeps the entry and the renamed event has
    // none. Otherwise the name is added or a stale entry is redirected.
    TriggeredEventInterface** taken = m_eventsByName.find(name);
    if (!taken)
        m_eventsByName.add(name, &event, true);
    else if (!listedUnder(*taken, name))
        // The entry of an event that has left the list gives way.
        *taken = &event;
}

// Flags the events of a character's behaviour and desired-pose track that end inside another one.
// The flags are cleared first, so the result depends only on the present events. Disabled events
// neither get a flag nor cause one.
void SceneData::updateEventOverlaps(const CharacterData* character)
{
    std::vector<TriggeredEventInterface*> track;
    for (auto& event : m_events) {
        const int kind = event->getEventType();
        if ((kind == TriggeredEventInterface::BEHAVIOUR || kind == TriggeredEventInterface::DESIRED_POSE) &&
            event->getCharacter() == character)
            track.push_back(event.get());
    }
    for (TriggeredEventInterface* event : track)
        event->setOverlapping(false);
    for (TriggeredEventInterface* a : track)
        for (TriggeredEventInterface* b : track) {
            if (a == b || !a->isEnabled() || !b->isEnabled())
                continue;
            // Strict comparisons: with a at 0 to 100 and b at 50 to 80, b is flagged. With b at 50
            // to 150 it is a, ending at 100 inside b, that gets flagged when the roles swap.
            // Events that merely touch, or that end on the same frame, are not flagged.
            if (a->getStartFrameNumber() < b->getEndFrameNumber() && b->getEndFrameNumber() < a->getEndFrameNumber())
                b->setOverlapping(true);
        }
}

// Splits each enabled animation event at the frames where enabled animation events start or end.
// Events at 0 to 100 and 40 to 60 give the frames 0, 40, 60, 100; the first is split at 40 and 60,
// the second not at all. Disabled events lose their old splits and contribute no frames.
void SceneData::updateAnimationEventSplits()
{
    std::vector<int> frames;
    for (auto& event : m_events) {
        if (event->getEventType() != TriggeredEventInterface::ANIMATION)
            continue;
        event->clearSplitFrames();
        if (event->isEnabled()) {
            frames.push_back(event->getStartFrameNumber());
            frames.push_back(event->getEndFrameNumber());
        }
    }
    std::sort(frames.begin(), frames.end());
    for (auto& event : m_events) {
        if (event->getEventType() != TriggeredEventInterface::ANIMATION || !event->isEnabled())
            continue;
        // Starting at the event's own start and moving up with each split leaves out the start
        // itself and repeated frames, because the list is sorted and the comparison is strict.
        int last = event->getStartFrameNumber();
        for (int frame : frames)
            if (last < frame && frame < event->getEndFrameNumber()) {
                event->addSplitFrame(frame);
                last = frame;
            }
    }
}

void SceneData::rescaleEventFrames(float newRate, float oldRate)
{
    // A frame keeps its time when the rate changes: from 30 to 60 the ratio is 2, and frame 15
    // becomes 30. The old rate must not be zero.
    const float ratio = newRate / oldRate;
    for (auto& event : m_events) {
        const int start = scaleFrame(event->getStartFrameNumber(), ratio);
        const int end = scaleFrame(event->getEndFrameNumber(), ratio);
        if (keepsPlainFrames(event->getEventType())) {
            event->setPlainStartFrame(start);
            event->setPlainEndFrame(end);
        } else {
            event->setStartFrameNumber(start);
            event->setEndFrameNumber(end);
        }
    }
    m_eventDispatcher->dispatch(0);
}

// Fills ranges with the spans in which the character is at the given level, or with the spans of
// transitions to that level when transitionsOnly is set. It collects the frames where the level
// may begin and those where a span stops, sorts both and pairs them. Disabled events are ignored,
// and earlier contents of ranges are discarded.
void SceneData::getPhysicsLevelRanges(const CharacterData* character, int level, Ranges& ranges,
                                      bool transitionsOnly) const
{
    std::vector<float> starts;
    std::vector<float> ends;
    std::vector<const TriggeredEventInterface*> transitions;
    std::vector<const TriggeredEventInterface*> incarnations;
    for (const auto& event : m_events) {
        if (!event->isEnabled() || event->getCharacter() != character)
            continue;
        if (event->getEventType() == TriggeredEventInterface::TRANSITION)
            transitions.push_back(event.get());
        else if (event->getEventType() == TriggeredEventInterface::INCARNATION)
            incarnations.push_back(event.get());
    }
    if (transitionsOnly) {
        for (const TriggeredEventInterface* t : transitions)
            if (t->getPhysicsLevel() == level) {
                starts.push_back(static_cast<float>(t->getStartFrameNumber()));
                ends.push_back(static_cast<float>(t->getEndFrameNumber()));
            }
    } else {
        for (const TriggeredEventInterface* incarnation : incarnations) {
            const int frame = incarnation->getStartFrameNumber();
            const bool insideTransition = std::any_of(transitions.begin(), transitions.end(), [frame](auto* t) {
                return t->getStartFrameNumber() <= frame && frame <= t->getEndFrameNumber();
            });
            // An incarnation within a transition, its end frames included, has no effect on the
            // spans.
            if (insideTransition)
                continue;
            // Any incarnation ends the span before it, whatever level it sets; it starts a new one
            // only if it sets the requested level.
            ends.push_back(static_cast<float>(frame));
            if (incarnation->getPhysicsLevel() == level)
                starts.push_back(static_cast<float>(frame));
        }
        for (const TriggeredEventInterface* t : transitions) {
            // A transition ends the running span at its first frame, and its target level begins
            // at its last. The frames between belong to neither level here.
            ends.push_back(static_cast<float>(t->getStartFrameNumber()));
            if (t->getPhysicsLevel() == level)
                starts.push_back(static_cast<float>(t->getEndFrameNumber()));
        }
        const SceneData* scene = getCurrentScene();
        // In older scenes a character with incarnations is taken to be at level 0 from frame 0. If
        // an incarnation also starts there, the loop below skips the repeated start.
        if (level == 0 && scene && scene->getReleaseVersion() < incarnationRuleReleaseVersion &&
            !incarnations.empty())
            starts.push_back(0.0f);
    }
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    ranges.clear();
    constexpr float maxFloat = std::numeric_limits<float>::max();
    float currentEnd = -maxFloat;
    for (float start : starts) {
        // A start within the span just added is already covered. One exactly at its end is kept,
        // so neighbouring spans of the same level stay separate.
        if (start < currentEnd || currentEnd == maxFloat)
            continue;
        // A start is often in ends too, so the search must be for a strictly later frame or the
        // span would be empty. With level 0 at frames 0 and 80 and another level at 50, the starts
        // 0 and 80 meet the ends 0, 50, 80 and give 0 to 50 and 80 to maxFloat, which stands for
        // an open end.
        auto next = std::upper_bound(ends.begin(), ends.end(), start);
        const float end = next == ends.end() ? maxFloat : *next;
        ranges.emplace_back(start, end);
        currentEnd = end;
    }
}

// Gives 0 for an empty list or when no event ends after frame 0. Disabled events count as well.
int SceneData::getLastEventFrame() const
{
    int last = 0;
    for (const auto& event : m_events)
        last = std::max(last, event->getEndFrameNumber());
    return last;
}

bool SceneData::hasIncarnationEvent(const CharacterData* character) const
{
    return std::any_of(m_events.begin(), m_events.end(), [character](const auto& event) {
        return event->getEventType() == TriggeredEventInterface::INCARNATION && event->getCharacter() == character;
    });
}

// Finds the character an event applies to, falling back to the background, so the result is not
// null. Incarnations and behaviours use the first object name; without names they go to the first
// character, if there is one. Other kinds, and names that match no character, go to the
// background.
CharacterData* SceneData::getEventCharacter(TriggeredEventInterface& event) const
{
    const int kind = event.getEventType();
    if (kind != TriggeredEventInterface::INCARNATION && kind != TriggeredEventInterface::BEHAVIOUR)
        return m_background.get();
    const std::vector<std::string>& names = event.getObjectNames();
    if (names.empty())
        return m_characters.empty() ? m_background.get() : m_characters.begin()->second.get();
    auto it = m_characters.find(names.front());
    return it == m_characters.end() ? m_background.get() : it->second.get();
}

void SceneData::removeObjectNameFromEvents(const std::string& name)
{
    // std::erase removes every occurrence of the name in place and returns how many there were, so
    // only events that really changed are told.
    for (auto& event : m_events)
        if (std::erase(event->getObjectNames(), name) > 0)
            event->objectNamesChanged();
}

void SceneData::getNote(bool& showOnOpen, std::string& text) const
{
    showOnOpen = m_note.showOnOpen;
    text = m_note.text;
}

void SceneData::setNote(bool showOnOpen, const std::string& text)
{
    m_note.showOnOpen = showOnOpen;
    m_note.text = text;
}

} // namespace QXData
