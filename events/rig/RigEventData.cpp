/*
 * Drives a RigRetargeter between a source and a target character while the current frame lies in
 * the event's range, and keeps the rig type and tweak it works with. Character names are held
 * twice, in the two selections and in m_objectNames; the selections lead, and syncObjectNames
 * copies from them. Rig type and tweak are indexes into lists rebuilt from the characters, so a
 * choice is carried over a rebuild by its name, the type before the tweak. In a run, incarnate
 * builds the transfer, update steps or releases it by frame, and stopSimulation destroys it.
 * registerKind gives scripts and the scene reader their way in.
 */
#include "events/rig/RigEventData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/TypeName.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/DynamicEnumType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "events/EventKind.h"
#include "events/SimulationSuspender.h"
#include "events/TriggeredEventFactory.h"
#include "events/rig/RigRetargeter.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigFileReader.h"
#include "scene/model/rigs/RigManager.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/NodeRename.h"
#include "scene/nodes/tree/RefFrameNames.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "scene/nodes/tree/WorldAccessor.h"


namespace QXData {

namespace {

using R = RigEventData;
using SourceBinding =
    ExprParser::ReadWriteMethodType<R, std::string, &R::getSourceName, const std::string&, &R::setSourceName>;
using InitTargetPoseBinding =
    ExprParser::ReadWriteMethodType<R, bool, &R::isInitTargetPoseEnabled, bool, &R::setIsInitTargetPoseEnabled>;
using SubTicksBinding =
    ExprParser::ReadWriteMethodType<R, bool, &R::isUseSubTicksEnabled, bool, &R::setIsUseSubticksEnabled>;
using InitialTicksBinding =
    ExprParser::ReadWriteMethodType<R, int, &R::getInitialPhysicsTicks, int, &R::setInitialPhysicsTicks>;
using TicksBinding = ExprParser::ReadWriteMethodType<R, int, &R::getPhysicsTicks, int, &R::setPhysicsTicks>;
using RigVisibilityBinding = ExprParser::ReadWriteMethodType<R, bool, &R::isVisible, bool, &R::setIsVisible>;
using GravityBinding = ExprParser::ReadWriteMethodType<R, bool, &R::isGravityEnabled, bool, &R::setGravityEnabled>;
using FrictionBinding =
    ExprParser::ReadWriteMethodType<R, bool, &R::isFrictionEnabled, bool, &R::setFrictionEnabled>;
using RefFrameBinding = ExprParser::ReadWriteMethodType<R, std::string, &R::getUserRetargetRefFrame,
                                                        const std::string&, &R::setUserRetargetRefFrame>;
using RigTypeBinding = ExprParser::DynamicEnumType<R, &R::getTypeNameIndex, &R::setTypeNameIndex,
                                                   &R::getNumAvailableTypes, &R::getAvailableRigTypeName>;
using TweakBinding = ExprParser::DynamicEnumType<R, &R::getTweakNameIndex, &R::setTweakNameIndex,
                                                 &R::getNumAvailableTweaks, &R::getAvailableTweakDescription>;
using SaveTweakBinding = ExprParser::ReadWriteMethodType<R, int, &R::getSaveTweakToStockCharacterDummy, int,
                                                         &R::saveTweakToStockCharacter>;

constexpr const char* kCharacterKind = "character";

// The spelling must stay in step with readBool, which takes nothing but this exact "true" as true.
const char* rigBoolText(bool value)
{
    return value ? "true" : "false";
}

// The comparison is exact: "True" or "1" reads as false, just like "false".
bool readBool(const AdvXMLParser::Element& element, const char* name)
{
    return element.getAttribute(name).getValue() == "true";
}

bool hasAttribute(const AdvXMLParser::Element& element, const char* name)
{
    return !AdvXMLParser::XMLNode::isNull(element.getAttribute(name));
}

// The index of the first entry equal to the name in any letter case; the
// list's count when none is.
int findIgnoringCase(const std::vector<std::string>& list, std::string name)
{
    // The name is taken by value, so it can be lowered in place without touching the caller's
    // string.
    toLowerCase(name);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A copy is lowered, so the list keeps the spelling that is shown, saved and compared with
        // file listings.
        std::string entry = list[i];
        toLowerCase(entry);
        if (entry == name)
            return static_cast<int>(i);
    }
    // Callers compare the result with the list's count to detect a miss. An empty list gives 0,
    // which equals its count and so still means not found.
    return static_cast<int>(list.size());
}

// The live scene's character of that name, or null.
CharacterData* findLiveCharacter(const std::string& name)
{
    // Once there is a World its answer is final, even when it is null; the current scene is asked
    // only when no World exists.
    if (World* world = World::getInstance())
        return world->findCharacter(name);
    SceneData* scene = SceneData::getCurrentScene();
    return scene ? scene->findCharacter(name) : nullptr;
}

// The live scene's character of that name; NotFoundException when there is
// none.
CharacterData& requireLiveCharacter(const std::string& name)
{
    if (CharacterData* character = findLiveCharacter(name))
        return *character;
    throw NotFoundException(kCharacterKind, name);
}

// Object name entry and selection kept in step: a selection naming a
// character gives the entry its name; otherwise the entry is emptied and the
// selection shows the placeholder.
void syncEntry(CharacterSelection& selection, std::string& entry, const char* placeholder)
{
    // The selection leads and the entry follows. With a selection naming "Bob" the entry becomes
    // "Bob"; with the placeholder or no name at all the entry becomes empty, so code reading the
    // entries can test for empty instead of knowing the placeholders.
    const std::vector<std::string> names = selection.getDependentNames();
    if (!names.empty() && names.front() != placeholder) {
        entry = names.front();
        return;
    }
    entry.clear();
    selection.setTargetName(placeholder);
}

// Maker for new events, whose frames and priority are known from the start, unlike those built for
// a scene element.
std::unique_ptr<TriggeredEventData> createRigEvent(const std::string& name, int startFrame, int endFrame,
                                                   int priority)
{
    return std::make_unique<RigEventData>(name, startFrame, endFrame, priority);
}

// The scene reader's maker: an empty name, loaded at once.
std::unique_ptr<TriggeredEventInterface> createRigEventForTag(const TriggeredEventInterface* source)
{
    if (!source)
        return std::make_unique<RigEventData>(std::string());
    // Only another rig event can serve as the source, since the copy constructor needs its rig
    // members. A source of a different kind is refused with an exception instead of giving a
    // half-filled event.
    const auto* same = dynamic_cast<const RigEventData*>(source);
    if (!same)
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<TriggeredEventInterface>());
    return std::make_unique<RigEventData>(*same);
}

} // namespace

// The initial tick count is not set here, so it keeps the default of its declaration; the
// name-only constructor sets another value.
RigEventData::RigEventData(const std::string& name, int startFrame, int endFrame, int priority)
    : TriggeredEventData(name, startFrame, endFrame, priority),
      m_rigGeometry(Geometry::Cuboid, QX::Vector3(kRigGeometrySize, kRigGeometrySize, kRigGeometrySize))
{
    initialise();
}

// Used for events about to be read from a scene: loadFromXMLElement later replaces the tick count
// set here with the one from the element.
RigEventData::RigEventData(const std::string& name)
    : TriggeredEventData(name), m_initialPhysicsTicks(kLoadedInitialPhysicsTicks),
      m_rigGeometry(Geometry::Cuboid, QX::Vector3(kRigGeometrySize, kRigGeometrySize, kRigGeometrySize))
{
    initialise();
}

// The running transfer, the collected rig nodes and the tweak list are not taken over. The type
// and tweak indexes are not copied either; they are found again by name in the body, against lists
// built for this object.
RigEventData::RigEventData(const RigEventData& other)
    : TriggeredEventData(other), SelectionVariable::Listener(other), RigNodeUpdateClient(other),
      DirtyOrCleanBase(other), m_isLocked(other.m_isLocked), m_isVisible(other.m_isVisible),
      m_initTargetPose(other.m_initTargetPose), m_useSubTicks(other.m_useSubTicks),
      m_gravityEnabled(other.m_gravityEnabled), m_frictionEnabled(other.m_frictionEnabled),
      m_checkLimits(other.m_checkLimits),
      m_rootBias(other.m_rootBias), m_rigRoot(other.m_rigRoot), m_physicsTicks(other.m_physicsTicks),
      m_initialPhysicsTicks(other.m_initialPhysicsTicks), m_rigGeometry(other.m_rigGeometry),
      m_userRetargetRefFrame(other.m_userRetargetRefFrame), m_sourceSelection(other.m_sourceSelection),
      m_targetSelection(other.m_targetSelection), m_availableRigTypes(other.m_availableRigTypes)
{
    // Changes to the copy's selections have to reach the copy, so it makes itself their listener.
    m_sourceSelection.setListener(this);
    m_targetSelection.setListener(this);
    // The base copy chose a name unique in the scene; the copy keeps the
    // source's own, and a paste makes it unique where it inserts the copy.
    TriggeredEventData::setName(const_cast<RigEventData&>(other).getName());
    // The rig root is a member of its own in the copy and has to be hung under the copy's node.
    attachRigRoot();
    // The type goes first, because setTweakName fills the tweak list for whatever getRigTypeName
    // returns at that moment.
    setRigTypeName(other.getRigTypeName());
    const std::vector<std::string> targets = m_targetSelection.getDependentNames();
    setTweakName(other.getTweakName(), targets.empty() ? nullptr : findLiveCharacter(targets.front()));
}

// Defined here, where RigRetargeter.h is included, because deleting through the unique_ptr
// m_retargeter needs the complete type.
RigEventData::~RigEventData() = default;

void RigEventData::initialise()
{
    setDirty(true);
    // The name slots must exist before the selections are used: syncObjectNames does nothing while
    // the list has any size other than kObjectNameCount.
    m_objectNames.resize(kObjectNameCount);
    attachRigRoot();
    m_rigGeometry.setFileName(kRigGeometryFileName);
    m_sourceSelection.setName(kSourceSelectionName);
    m_sourceSelection.setNumRequiredObjects(1);
    m_sourceSelection.setListener(this);
    m_sourceSelection.setTargetName(kUnspecifiedSource);
    m_targetSelection.setName(kTargetSelectionName);
    m_targetSelection.setNumRequiredObjects(1);
    m_targetSelection.setListener(this);
    m_targetSelection.setTargetName(kUnspecifiedTarget);
}

void RigEventData::attachRigRoot()
{
    // The child is a member object, so it lives exactly as long as the event and is not a heap
    // node to be deleted.
    addChild(&m_rigRoot, false);
    // Its transforms follow the event node's for the current frame.
    m_rigRoot.setDirtyRecursive();
}

std::unique_ptr<ObjectNode> RigEventData::clone()
{
    return std::make_unique<RigEventData>(*this);
}

// Only "Source" is answered; any other name gets an empty iterator, without asking the base class.
PropertyIterator RigEventData::getChildIteratorByName(const std::string& name)
{
    if (name == "Source")
        return PropertyIterator(&m_sourceSelection);
    return PropertyIterator();
}

PropertyIterator RigEventData::getChildIterator(int token)
{
    // The token is looked up once and kept. "Rig" leads back to this same event, so a path through
    // it reaches the event's own properties; other tokens go to the base class.
    static const int kRigToken = XMLNames::getToken("Rig");
    if (token == kRigToken)
        return PropertyIterator(static_cast<PropertySource*>(this));
    return TriggeredEventData::getChildIterator(token);
}

// The argument plays no part. The RIG kind must be known to EventKind before the first call, as
// its entry is read at once; the token is then kept for later calls.
int RigEventData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken(EventKind::find(TriggeredEventInterface::RIG)->schemaSymbol);
    return kToken;
}

// --- Characters ---

void RigEventData::syncObjectNames()
{
    // A list of another size has no dependable target and source slots, so it is left as it is.
    if (m_objectNames.size() != kObjectNameCount)
        return;
    syncEntry(m_targetSelection, m_objectNames[kTargetEntry], kUnspecifiedTarget);
    syncEntry(m_sourceSelection, m_objectNames[kSourceEntry], kUnspecifiedSource);
}

// Gives null for an empty name and also for a name that resolves to something other than a
// character, because of the cast.
CharacterData* RigEventData::resolveCharacter(const std::string& name)
{
    if (name.empty())
        return nullptr;
    return dynamic_cast<CharacterData*>(SymbolResolver::getCurrent().resolveSource(name, nullptr, nullptr, false));
}

// Both outputs are written on every call, null included, so callers need not preset them. The
// names are synchronised first, so a change made through a selection counts.
void RigEventData::resolveCharacters(CharacterData*& target, CharacterData*& source)
{
    syncObjectNames();
    target = m_objectNames.size() > kTargetEntry ? resolveCharacter(m_objectNames[kTargetEntry]) : nullptr;
    source = m_objectNames.size() > kSourceEntry ? resolveCharacter(m_objectNames[kSourceEntry]) : nullptr;
}

// Asks the current scene alone, where findLiveCharacter prefers the World; loadFromXMLElement uses
// it to fill the tweak list.
CharacterData* RigEventData::findSceneCharacter(const std::string& name) const
{
    SceneData* scene = SceneData::getCurrentScene();
    return scene ? scene->findCharacter(name) : nullptr;
}

// Not const, because reading first synchronises the slots. An empty slot is shown as the
// placeholder, and a list too short to have a source slot throws std::out_of_range.
std::string RigEventData::getSourceName()
{
    syncObjectNames();
    const std::string& name = m_objectNames.at(kSourceEntry);
    return name.empty() ? std::string(kUnspecifiedSource) : name;
}

void RigEventData::setSourceName(const std::string& name)
{
    // Slot and selection are both written. A name put in the slot alone would be lost at the next
    // syncObjectNames, which copies from the selection. Passing the placeholder is fine: the
    // synchronisation inside setRigTypeName empties the slot again.
    m_objectNames.at(kSourceEntry) = name;
    m_sourceSelection.setTargetName(name);
    // The rig types on offer depend on both characters, so the current name is looked up again in
    // a fresh list. getRigTypeName returns a copy, which outlives the refill of the list it came
    // from.
    setRigTypeName(getRigTypeName());
    setTweakName(getTweakName(), m_character);
    markSceneModified();
}

// Mirrors setSourceName for the target. A listed rig type is loaded again on the way, and
// loadRigType throws NotFoundException when the new name belongs to no live character.
void RigEventData::setCharacterByName(const std::string& name)
{
    m_objectNames.at(kTargetEntry) = name;
    m_targetSelection.setTargetName(name);
    setRigTypeName(getRigTypeName());
    setTweakName(getTweakName(), m_character);
    markSceneModified();
}

void RigEventData::characterRenamed(CharacterData& character, const std::string& oldName)
{
    syncObjectNames();
    if (m_objectNames.size() != kObjectNameCount)
        return;
    // Both slots are checked, with no stop at the first match, as one character can be target and
    // source at once: with "A" in both, a rename to "B" has to change both.
    for (const std::size_t entry : {kTargetEntry, kSourceEntry}) {
        if (m_objectNames[entry] != oldName)
            continue;
        m_objectNames[entry] = character.getName();
        (entry == kTargetEntry ? m_targetSelection : m_sourceSelection).renameTarget(oldName, character.getName());
    }
}

// Reacts only when the renamed node is a rig group of this event's character, lying under the rig
// type now chosen. Groups of other types are not in the tweak list and cannot affect the choice.
void RigEventData::partRenamed(CharacterData& character, const NodeRename& rename)
{
    const auto* group = dynamic_cast<const Characterization*>(&rename.getNode());
    ObjectNode* rigType = group ? group->getParent() : nullptr;
    if (&character != m_character || !rigType || rigType->getName() != getRigTypeName())
        return;
    // The list still holds the old name; the tweak is kept by its name.
    std::string tweak = getTweakName();
    // The name must be taken and brought up to date before refreshTweakList refills the list. The
    // index is then searched anew, since the entry may have moved; a name no longer listed falls
    // back to entry 0.
    rename.followPlain(tweak);
    refreshTweakList(m_character);
    m_tweakNameIndex = findTweakIndex(tweak);
    if (m_tweakNameIndex == getNumAvailableTweaks())
        m_tweakNameIndex = 0;
}

// Starts over with the default rig type and group, where setCharacterByName tries to keep the
// current ones. A null character leaves the target selection as it was.
void RigEventData::setCharacter(CharacterData* character)
{
    TriggeredEventData::setCharacter(character);
    if (character)
        m_targetSelection.setTargetName(character->getName());
    setRigTypeName(RigManager::kDefaultRigType);
    setTweakName(RigManager::kDefaultRigGroup, m_character);
}

void RigEventData::addKindDefaultObject()
{
    m_objectNames.push_back(kUnspecifiedSource);
    setSourceName(kUnspecifiedSource);
}

void RigEventData::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                                        int& secondaryDrawMode)
{
    // Incoming and outgoing selections share one filter setup and one draw mode.
    inFilter = SelectionFilter(kSelectionCategories, kSelectionMaxCount, nullptr);
    outFilter = SelectionFilter(kSelectionCategories, kSelectionMaxCount, nullptr);
    drawMode = kSelectionDrawMode;
    secondaryDrawMode = kSelectionDrawMode;
}

void RigEventData::setDependentSelection(SelectionEventSource* selection)
{
    if (!selection || selection->getSelectedObjectNodes().empty())
        return;
    // Order matters: the first selected node is the target and the next one the source.
    const std::vector<ObjectNode*>& nodes = selection->getSelectedObjectNodes();
    std::vector<std::string> names;
    for (ObjectNode* node : nodes)
        names.push_back(node ? node->getName() : std::string());
    // Fits the list to the slots: surplus names are cut off and missing ones become empty.
    // Selecting only "Bob" makes "Bob" the target, leaves the source slot empty and sets the
    // source selection to its placeholder.
    names.resize(kObjectNameCount);
    m_objectNames = names;
    // The selections are what the object names follow: without them the
    // next synchronisation would put the previous characters back.
    m_targetSelection.setTargetName(names[kTargetEntry].empty() ? kUnspecifiedTarget : names[kTargetEntry]);
    m_sourceSelection.setTargetName(names[kSourceEntry].empty() ? kUnspecifiedSource : names[kSourceEntry]);
    objectNamesChanged();
    markSceneModified();
    // A first node that is null or no character turns into null in the cast, which just empties
    // the collected rig nodes.
    collectTargetRigNodes(dynamic_cast<CharacterData*>(nodes.front()));
}

// Called as the selections' listener and once more at the end of loading. When the target names no
// live character, the nodes collected earlier stay in place.
void RigEventData::selectionChanged()
{
    syncObjectNames();
    CharacterData* target = m_objectNames.empty() ? nullptr : findLiveCharacter(m_objectNames[kTargetEntry]);
    if (target)
        collectTargetRigNodes(target);
}

void RigEventData::getTargetBodyNames(std::vector<std::string>& names)
{
    // No target gives an empty list, while a target name without a live character throws
    // NotFoundException. Bodies without a name are left out.
    syncObjectNames();
    names.clear();
    if (m_objectNames.empty() || m_objectNames[kTargetEntry].empty())
        return;
    CharacterData& target = requireLiveCharacter(m_objectNames[kTargetEntry]);
    for (const auto& [key, body] : target.getMetaBodies()) {
        const std::string& name = body->getName();
        if (!name.empty())
            names.push_back(name);
    }
}

// --- Rig types and tweaks ---

void RigEventData::refreshRigTypeList()
{
    // Refilling the list does not move m_typeNameIndex, which may now point at another entry.
    // Callers that want to keep the type must note its name beforehand and search for it
    // afterwards.
    CharacterData* target = nullptr;
    CharacterData* source = nullptr;
    resolveCharacters(target, source);
    RigManager().listRigFiles(m_availableRigTypes, target, source);
}

// The list belongs to the current rig type, so m_typeNameIndex has to be settled before this call.
// As with the types, m_tweakNameIndex is not adjusted.
void RigEventData::refreshTweakList(CharacterData* character)
{
    RigManager::getRigGroupNames(m_availableTweaks, getRigTypeName(), character);
}

int RigEventData::findRigTypeIndex(const std::string& name) const
{
    return findIgnoringCase(m_availableRigTypes, name);
}

int RigEventData::findTweakIndex(const std::string& name) const
{
    return findIgnoringCase(m_availableTweaks, name);
}

// Letter case is ignored. With "Box" and "Walker" listed, "WALKER" gives index 1 and loads
// "Walker". The listed spelling is passed on because rigFilePath compares names exactly.
void RigEventData::setRigTypeName(const std::string& name)
{
    refreshRigTypeList();
    m_typeNameIndex = findRigTypeIndex(name);
    if (m_typeNameIndex < getNumAvailableTypes()) {
        loadRigType(m_availableRigTypes[static_cast<std::size_t>(m_typeNameIndex)]);
    } else {
        // The fallbacks load no rig file.
        m_typeNameIndex = findRigTypeIndex(RigManager::kDefaultRigType);
        // If this last search fails too, the index equals the count, and getRigTypeName then
        // answers with the default type.
        if (m_typeNameIndex == getNumAvailableTypes())
            m_typeNameIndex = findRigTypeIndex(RigManager::kNotApplicable);
    }
    setDirty(false);
}

void RigEventData::setTweakName(const std::string& name, CharacterData* character)
{
    // The list is built for the given character before the search. A missing name gives way to the
    // default group, then to the not-applicable entry; failing both, the index stays at the count
    // and getTweakName returns the default group.
    refreshTweakList(character);
    m_tweakNameIndex = findTweakIndex(name);
    if (m_tweakNameIndex == getNumAvailableTweaks())
        m_tweakNameIndex = findTweakIndex(RigManager::kDefaultRigGroup);
    if (m_tweakNameIndex == getNumAvailableTweaks())
        m_tweakNameIndex = findTweakIndex(RigManager::kNotApplicable);
    setDirty(false);
}

std::string RigEventData::getRigTypeName() const
{
    // The count itself is a legal index here, meaning nothing was found, so the range is tested
    // before the list is read. An unlisted type therefore reads, and is saved, as the default one.
    if (m_typeNameIndex >= 0 && m_typeNameIndex < getNumAvailableTypes())
        return m_availableRigTypes[static_cast<std::size_t>(m_typeNameIndex)];
    return RigManager::kDefaultRigType;
}

std::string RigEventData::getTweakName() const
{
    if (m_tweakNameIndex >= 0 && m_tweakNameIndex < getNumAvailableTweaks())
        return m_availableTweaks[static_cast<std::size_t>(m_tweakNameIndex)];
    return RigManager::kDefaultRigGroup;
}

std::string RigEventData::getAvailableRigTypeName(int index) const
{
    // A negative index is caught as well: cast to std::size_t, -1 becomes the largest value, and
    // at() throws std::out_of_range.
    return m_availableRigTypes.at(static_cast<std::size_t>(index));
}

std::string RigEventData::getAvailableTweakDescription(int index) const
{
    return m_availableTweaks.at(static_cast<std::size_t>(index));
}

void RigEventData::setTypeNameIndex(int index)
{
    // Choosing the current type again would only read the same rig file once more.
    if (index == m_typeNameIndex)
        return;
    // The name is fetched before anything changes, so an index outside the list throws and leaves
    // the current choice intact.
    const std::string name = getAvailableRigTypeName(index);
    m_typeNameIndex = index;
    // The old tweak index counted in the previous type's list and has no meaning in the new one.
    m_tweakNameIndex = 0;
    loadRigType(name);
    refreshTweakList(m_character);
}

void RigEventData::setTweakNameIndex(int index)
{
    // The running transfer holds magnets of the tweak that goes.
    if (m_retargeter)
        m_retargeter->release();
    // The index is not checked here; one outside the list makes getTweakName return the default
    // group.
    m_tweakNameIndex = index;
    // Both guards last until the method returns, so the simulation stays suspended and the
    // renderer locked while the rig nodes are exchanged.
    SimulationSuspender suspended;
    WorldAccessor* accessor = WorldAccessor::getInstance();
    RendererHandle* handle = accessor ? accessor->getRendererHandle() : nullptr;
    RendererLock locked(handle ? handle->renderer : nullptr);
    collectTargetRigNodes(m_character);
}

void RigEventData::refreshRigChoice()
{
    // The names are saved before the lists are refilled, as the indexes may then mean something
    // else. If the type stood second among "A" and "B" and the new list is "A", "C", "B", its
    // index moves from 1 to 2.
    const std::string typeName = getRigTypeName();
    const std::string tweakName = getTweakName();
    refreshRigTypeList();
    m_typeNameIndex = findRigTypeIndex(typeName);
    if (m_typeNameIndex == getNumAvailableTypes())
        m_typeNameIndex = 0;
    refreshTweakList(m_character);
    m_tweakNameIndex = findTweakIndex(tweakName);
    // The rig nodes are collected anew only when the tweak has gone and entry 0 takes its place.
    if (m_tweakNameIndex == getNumAvailableTweaks()) {
        m_tweakNameIndex = 0;
        collectTargetRigNodes(m_character);
    }
}

// Looks in three places in turn: the project's import of that name, the file listed under that
// name in the rig location, and finally a path put together from the name.
std::string RigEventData::rigFilePath(const std::string& name) const
{
    FileProject& project = FileProject::getInstance();
    try {
        return project.getImportPath(kRigImportType, name);
    } catch (const NotFoundException&) {
        // Projects without the import keep their rigs in the rig location.
    }
    const std::string folder = appendBackslash(project.getLocationPath(RigManager::kRigLocation));
    // File names keep their own letter case, which the rig type's name
    // does not tell: the listing that made the name gives the file.
    std::vector<std::string> names;
    // The two lists run in parallel: files[i] is the file that gave names[i].
    std::vector<std::string> files;
    RigManager::listRigTypes(names, files);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return folder + files[i];
    }
    // Whether this file exists is not checked here; opening it is left to the reader.
    return folder + name + "." + RigManager::kRigFileExtension;
}

void RigEventData::loadRigType(const std::string& name)
{
    // The file is read into m_rigRoot before the target is looked up, so the new rig is already in
    // place when a missing target throws. With an empty target slot the rig is loaded and no nodes
    // are collected.
    RigFileReader(m_rigRoot).load(rigFilePath(name));
    m_rigRoot.setDirtyRecursive();
    markSceneModified();
    syncObjectNames();
    if (!m_objectNames.empty() && !m_objectNames[kTargetEntry].empty())
        collectTargetRigNodes(&requireLiveCharacter(m_objectNames[kTargetEntry]));
}

void RigEventData::collectTargetRigNodes(CharacterData* character)
{
    // The list is emptied first, so a null character or one without a matching characterization
    // leaves no nodes of the previous choice. The pointers are borrowed from the
    // characterization's children and must not be used after those are deleted.
    m_targetRigNodes.clear();
    Characterization* characterization =
        character ? character->findCharacterizationForRig(getRigTypeName(), getTweakName()) : nullptr;
    if (!characterization)
        return;
    for (ObjectNode* child : characterization->getChildren()) {
        auto* node = dynamic_cast<RigNode*>(child);
        if (!node)
            continue;
        // A newly collected node takes over the event's visibility, which is how a flag set before
        // the nodes were known still reaches them.
        m_targetRigNodes.push_back(node);
        node->setVisibility(m_isVisible);
        node->setUpdateClient(this);
        node->markRenderObjectDirty();
    }
}

// The default group is the one tweak whose strengths cannot be edited.
bool RigEventData::areRigNodeStrengthsEditable()
{
    return getTweakName() != RigManager::kDefaultRigGroup;
}

// An action dressed as a property: scripts write any number to "saveCharacterization" and the
// write itself does the saving. The value is ignored, and the paired dummy getter is there because
// the binding needs one.
void RigEventData::saveTweakToStockCharacter(int)
{
    CharacterData* target = nullptr;
    CharacterData* source = nullptr;
    resolveCharacters(target, source);
    RigManager manager;
    manager.setCharacter(target);
    manager.refreshRigTypes();
    manager.saveRigGroups(getRigTypeName(), getTweakName());
}

// --- The run ---

void RigEventData::createRetargeter(CharacterData* target, CharacterData* source, FrameBufferIterator* targetIterator,
                                    FrameBufferIterator* sourceIterator)
{
    // An earlier transfer is destroyed by this assignment, after the new one is built and before
    // setUp runs.
    m_retargeter = std::make_unique<RigRetargeter>(targetIterator, sourceIterator);
    m_retargeter->setUp(*this, target, source);
}

void RigEventData::incarnate()
{
    std::vector<CharacterData*> characters;
    for (const std::string& name : m_objectNames) {
        if (CharacterData* character = resolveCharacter(name))
            characters.push_back(character);
    }
    // Without any character there is no transfer, and update then has nothing to do.
    if (characters.empty())
        return;
    // The source slot may be read only when every name was resolved, as names that fail leave the
    // list shorter. Otherwise the transfer is set up with a null source.
    CharacterData* source = characters.size() == kObjectNameCount ? characters[kSourceEntry] : nullptr;
    WorldAccessor* accessor = WorldAccessor::getInstance();
    FrameBufferIterator* cursor = accessor ? accessor->getFrameBufferDispatcher() : nullptr;
    // Target and source share one frame cursor, so both are read at the same position.
    createRetargeter(characters[kTargetEntry], source, cursor, cursor);
}

void RigEventData::update(int frame)
{
    if (!m_retargeter || !isEnabled())
        return;
    // The end frame is not part of the range: from 10 to 20, frames 10 to 19 are stepped and frame
    // 20 releases. Frames before the start release as well, so jumping back also lets go of the
    // target.
    if (frame >= getStartFrameNumber() && frame < getEndFrameNumber())
        m_retargeter->step(m_initTargetPose, m_useSubTicks, frame);
    else
        m_retargeter->release();
}

void RigEventData::stopSimulation()
{
    if (!m_retargeter)
        return;
    // The transfer is destroyed before the render objects of the rig nodes are released. A second
    // call finds no transfer and returns at once.
    m_retargeter.reset();
    WorldAccessor* accessor = WorldAccessor::getInstance();
    RendererHandle* handle = accessor ? accessor->getRendererHandle() : nullptr;
    RendererLock locked(handle ? handle->renderer : nullptr);
    for (RigNode* node : m_targetRigNodes)
        node->releaseRenderObject();
}

// --- Settings ---

void RigEventData::setIsVisible(bool visible)
{
    // The flag is kept as well as passed on, because collectTargetRigNodes applies it to nodes
    // collected later.
    m_isVisible = visible;
    for (RigNode* node : m_targetRigNodes)
        node->setVisibility(visible);
    if (WorldAccessor* accessor = WorldAccessor::getInstance()) {
        if (RendererHandle* handle = accessor->getRendererHandle())
            handle->requestRedraw();
    }
}

// The flag is handed to the transfer at each step, so a change during a run counts from the next
// stepped frame. The same holds for the sub ticks flag.
void RigEventData::setIsInitTargetPoseEnabled(bool enabled)
{
    m_initTargetPose = enabled;
    markSceneModified();
}

void RigEventData::setIsUseSubticksEnabled(bool enabled)
{
    m_useSubTicks = enabled;
    markSceneModified();
}

void RigEventData::setGravityEnabled(bool enabled)
{
    m_gravityEnabled = enabled;
    markSceneModified();
}

void RigEventData::setFrictionEnabled(bool enabled)
{
    m_frictionEnabled = enabled;
    markSceneModified();
}

void RigEventData::setInitialPhysicsTicks(int ticks)
{
    m_initialPhysicsTicks = ticks;
    markSceneModified();
}

void RigEventData::setPhysicsTicks(int ticks)
{
    m_physicsTicks = ticks;
    markSceneModified();
}

// The frame is stored as a number and turned into its name for scripts and saved scenes.
std::string RigEventData::getUserRetargetRefFrame() const
{
    return refFrameToString(m_userRetargetRefFrame);
}

void RigEventData::setUserRetargetRefFrame(const std::string& name)
{
    m_userRetargetRefFrame = refFrameFromString(name);
}

// Takes the number as it is stored, where setUserRetargetRefFrame converts from a name.
void RigEventData::setUserRetargetRefFrameIndex(int frame)
{
    m_userRetargetRefFrame = frame;
    markSceneModified();
}

void RigEventData::setDefaultPriority()
{
    m_priority = EventKind::find(TriggeredEventInterface::RIG)->defaultPriority;
}

// The property is found by the start frame symbol that the RIG kind itself declares;
// getEndFrameProperty does the same for the end.
ExprParser::ValuePtr RigEventData::getStartFrameProperty()
{
    return getPropertyValue(XMLNames::getToken(EventKind::find(TriggeredEventInterface::RIG)->startFrameSymbol()));
}

ExprParser::ValuePtr RigEventData::getEndFrameProperty()
{
    return getPropertyValue(XMLNames::getToken(EventKind::find(TriggeredEventInterface::RIG)->endFrameSymbol()));
}

// --- Drawing ---

Renderable* RigEventData::createRenderObject(RendererHandle* handle)
{
    // The characters may have gained or lost rigs since the lists were last filled, so the choice
    // is brought up to date before drawing.
    refreshRigChoice();
    // The node's own drawing: its geometry at its transform for the
    // current frame buffer.
    return ObjectNode::createRenderObject(handle);
}

// --- XML ---

void RigEventData::createXMLElement(AdvXMLParser::Element& parent)
{
    // registerKind registers the scene reader's maker under this same element name, so the two
    // must match for a saved event to be read back.
    saveToXMLElement(parent.addElement(kXmlElementName));
}

AdvXMLParser::Element& RigEventData::saveToXMLElement(AdvXMLParser::Element& element)
{
    // The selections may have changed since the last synchronisation, and the base class call
    // below should find current object names.
    syncObjectNames();
    // Type and tweak are written by name because their indexes hold only for lists built from the
    // present characters.
    element.addAttribute("typeName").setValue(getRigTypeName());
    element.addAttribute("tweakName").setValue(getTweakName());
    element.addAttribute("isLocked").setValue(rigBoolText(m_isLocked));
    element.addAttribute("visibility").setValue(rigBoolText(m_isVisible));
    element.addAttribute("isInitTargetPoseEnabled").setValue(rigBoolText(m_initTargetPose));
    element.addAttribute("isUseSubTicksEnabled").setValue(rigBoolText(m_useSubTicks));
    element.addAttribute("rootBias").setValue(floatToString(m_rootBias));
    element.addAttribute("initialPhysicsTicks").setIntValue(m_initialPhysicsTicks);
    element.addAttribute("physicsTicks").setIntValue(m_physicsTicks);
    element.addAttribute("gravity").setValue(rigBoolText(m_gravityEnabled));
    element.addAttribute("friction").setValue(rigBoolText(m_frictionEnabled));
    element.addAttribute("retargetRefFrame").setValue(getUserRetargetRefFrame());
    return TriggeredEventData::saveToXMLElement(element);
}

void RigEventData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    // The base class goes first: the object names are used right below, and the event's name is
    // needed for the tweak of older scenes.
    TriggeredEventData::loadFromXMLElement(element);
    m_objectNames.resize(kObjectNameCount);
    // The loaded names must reach the selections before syncObjectNames runs. The selections still
    // hold the placeholders from initialise, and synchronising now would empty the slots just
    // read.
    m_targetSelection.setTargetName(m_objectNames[kTargetEntry]);
    m_sourceSelection.setTargetName(m_objectNames[kSourceEntry]);

    std::string typeName = RigManager::kDefaultRigType;
    std::string tweakName = RigManager::kDefaultRigGroup;
    SceneData* scene = SceneData::getCurrentScene();
    // Scenes before this release take the tweak from the event's name: an event called "Run" gets
    // the prefix followed by "Run". Their type stays the default, as the attributes are not looked
    // at. With no current scene the attributes are used.
    if (scene && scene->getReleaseVersion() < kTweakNameReleaseVersion) {
        tweakName = kOldTweakPrefix + getName();
    } else {
        if (hasAttribute(element, "typeName"))
            typeName = element.getAttribute("typeName").getValue();
        if (hasAttribute(element, "tweakName"))
            tweakName = element.getAttribute("tweakName").getValue();
    }
    // A target naming no character of the scene is refused whatever the rig
    // type: an unlisted type saves as the default one, whose reopening reads
    // the rig for that target, so the saved scene would no longer open.
    syncObjectNames();
    if (!m_objectNames[kTargetEntry].empty())
        requireLiveCharacter(m_objectNames[kTargetEntry]);
    // Type before tweak again: the tweak list is built for the type just found, or for the default
    // one when the saved type is not listed.
    refreshRigTypeList();
    m_typeNameIndex = findRigTypeIndex(typeName);
    const std::vector<std::string> targets = m_targetSelection.getDependentNames();
    refreshTweakList(targets.empty() ? nullptr : findSceneCharacter(targets.front()));
    m_tweakNameIndex = findTweakIndex(tweakName);
    if (m_tweakNameIndex == getNumAvailableTweaks())
        m_tweakNameIndex = 0;
    // Only a listed rig file is read: a rig type that neither character
    // carries names no file, and the scene must still open.
    const std::string chosenType = getRigTypeName();
    // Both tests are needed. An unlisted type still has a name, the default one from
    // getRigTypeName, and the not-applicable entry is listed but stands for no rig.
    if (m_typeNameIndex < getNumAvailableTypes() && chosenType != RigManager::kNotApplicable)
        loadRigType(chosenType);

    m_isLocked = readBool(element, "isLocked");
    m_isVisible = readBool(element, "visibility");
    m_initTargetPose = readBool(element, "isInitTargetPoseEnabled");
    m_useSubTicks = readBool(element, "isUseSubTicksEnabled");
    m_rootBias = element.getAttribute("rootBias").getFloatValue();
    m_initialPhysicsTicks = element.getAttribute("initialPhysicsTicks").getIntValue();
    m_physicsTicks = element.getAttribute("physicsTicks").getIntValue();
    m_gravityEnabled = readBool(element, "gravity");
    m_frictionEnabled = readBool(element, "friction");
    // Set first, so that scenes without the attribute get the character frame.
    m_userRetargetRefFrame = ObjectNode::CharacterFrame;
    if (hasAttribute(element, "retargetRefFrame"))
        setUserRetargetRefFrame(element.getAttribute("retargetRefFrame").getValue());

    attachRigRoot();
    // Collects the target's rig nodes again, since loadRigType ran before the visibility was read
    // and gave them the earlier flag.
    selectionChanged();
    setDirty(true);
}

// --- Registration ---

void RigEventData::registerKind()
{
    // Must run before scripts can use these properties or a scene with this element can be read.
    // Some script names differ from the members behind them: "useAdditionalPhysicsTicks" sets
    // m_useSubTicks, "initialPoseTicks" sets m_initialPhysicsTicks and "retargettingTicks" sets
    // m_physicsTicks.
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(kScriptClass, TriggeredEventData::kScriptClassName);
    addBinding(table, "source", SourceBinding::instance());
    addBinding(table, "initTargetPose", InitTargetPoseBinding::instance());
    addBinding(table, "useAdditionalPhysicsTicks", SubTicksBinding::instance());
    addBinding(table, "initialPoseTicks", InitialTicksBinding::instance());
    addBinding(table, "retargettingTicks", TicksBinding::instance());
    addBinding(table, "visibility", RigVisibilityBinding::instance());
    addBinding(table, "gravity", GravityBinding::instance());
    addBinding(table, "friction", FrictionBinding::instance());
    addBinding(table, "retargetRefFrame", RefFrameBinding::instance());
    // Type and tweak are bound as enums whose entries come from the event's current lists, so the
    // choices differ from one event to another.
    addBinding(table, "rigTypeName", RigTypeBinding::instance());
    addBinding(table, "rigTweakName", TweakBinding::instance());
    addBinding(table, "saveCharacterization", SaveTweakBinding::instance());
    // Two makers are registered: this one builds new events with frames and priority, the one
    // below serves scene elements and copies.
    TriggeredEventFactory::registerKindCreator(TriggeredEventInterface::RIG, &createRigEvent);
    ClassFactory<TriggeredEventInterface>::getInstance().registerCreator(kXmlElementName, &createRigEventForTag,
                                                                         true);
}

} // namespace QXData
