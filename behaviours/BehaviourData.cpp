/*
 * Runs a state machine loaded from a behaviour file as a timed event on a character, and ties it
 * to the list of behaviours on offer, the scene's XML and the script properties. m_activeState
 * points either at the event's own m_topLevelState or at a state held by the World, and editing,
 * saving and starting go through it. setCharacter fetches the lists for the character's type and
 * settles the behaviour, whose file importBehaviour and loadBehaviour bring in. incarnate then
 * copies the active state into a runtime machine, update drives that copy frame by frame, and
 * stopSimulation drops it. Until incarnate has succeeded, update does nothing.
 */
#include "behaviours/BehaviourData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/DynamicEnumType.h"
#include "base/expr/values/ObjectContainer.h"
#include "base/expr/values/ObjectType.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/BehaviourCompatibilityTable.h"
#include "behaviours/BehaviourConstants.h"
#include "behaviours/StateMachineState.h"
#include "control/EffectorBase.h"
#include "control/EffectorGroup.h"
#include "control/RuntimeCharacter.h"
#include "events/EventKind.h"
#include "events/SimulationSuspender.h"
#include "events/TriggeredEventFactory.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/HelperGraphicInterface.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <algorithm>
#include <atomic>

namespace QXData {

namespace {

// Shared by the events and not owned, so the table has to outlive its use here. A new table
// reaches an event only at its next setCharacter, which is where the list pointers are fetched.
std::atomic<const BehaviourCompatibilityTable*> compatibilityTable{nullptr};

const std::string kDevelopmentStateName(BehaviourConstants::kDevelopmentStateName);

// The target selection's objects are extra names of the current resolver
// for the scope's duration; what was there before comes back.
class ScopeListGuard {
public:
    explicit ScopeListGuard(std::vector<SymbolSource*>& objects)
    {
        // Keeps the outer list so that nested scopes unwind in order. Null, from a missing
        // resolver or a missing list, makes the destructor clear the list instead. Only the
        // address of objects is handed on, so the vector has to outlive the guard.
        SymbolResolver* current = SymbolResolver::peekCurrent();
        m_previous = current ? current->getScopeList() : nullptr;
        SymbolResolver::setScopeList(&objects);
    }
    ~ScopeListGuard()
    {
        if (m_previous)
            SymbolResolver::setScopeList(m_previous);
        else
            SymbolResolver::clearScopeList();
    }
    ScopeListGuard(const ScopeListGuard&) = delete;
    ScopeListGuard& operator=(const ScopeListGuard&) = delete;

private:
    std::vector<SymbolSource*>* m_previous;
};

// Effector-group operations touch only the selected effectors for the
// scope's duration.
class EffectorFilterGuard {
public:
    explicit EffectorFilterGuard(const std::vector<EffectorBase*>& selected)
    {
        EffectorGroup::setSelectionFilter(&selected);
    }
    // Unlike ScopeListGuard this brings back no earlier filter, so these guards must not be
    // nested: the end of the inner one would also end the outer one's filter.
    ~EffectorFilterGuard() { EffectorGroup::clearSelectionFilter(); }
    EffectorFilterGuard(const EffectorFilterGuard&) = delete;
    EffectorFilterGuard& operator=(const EffectorFilterGuard&) = delete;
};

// The first match counts; -1 stands for a missing list as well as for a missing name.
int indexOf(const std::vector<std::string>* list, const std::string& name)
{
    if (!list)
        return -1;
    auto it = std::find(list->begin(), list->end(), name);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

int sizeOf(const std::vector<std::string>* list)
{
    return list ? static_cast<int>(list->size()) : 0;
}

// Entry i of the list, else the fallback list's entry, else "".
std::string entryOr(const std::vector<std::string>* list, const std::vector<std::string>* fallback, int i)
{
    if (i >= 0 && i < sizeOf(list))
        return (*list)[static_cast<std::size_t>(i)];
    if (i >= 0 && i < sizeOf(fallback))
        return (*fallback)[static_cast<std::size_t>(i)];
    return std::string();
}

bool findBehaviourFile(const std::string& name, std::string& path)
{
    return FileProject::getInstance().findImportPathWithFallback(BehaviourData::kBehaviourImportType,
                                                                 BehaviourData::kStateImportType, name, path);
}

using B = BehaviourData;
using BehaviourNameBinding = ExprParser::DynamicEnumType<B, &B::getBehaviourNameIndex, &B::setBehaviourNameIndex,
                                                         &B::getNumCompatibleBehaviours,
                                                         &B::getCompatibleBehaviourDescription>;
using VisibleBinding = ExprParser::ReadWriteMethodType<B, bool, &B::getVisibility, bool, &B::setVisibility>;
using CharacterBinding = ExprParser::ReadWriteMethodType<B, std::string, &B::getCharacterName, const std::string&,
                                                         &B::setCharacterByName>;
using EnabledBinding = ExprParser::ReadWriteMethodType<B, bool, &B::getEnabled, bool, &B::setEnabled>;

// The constructor loads the default behaviour at once, so this throws NotFoundException in a
// project that has no import of it.
std::unique_ptr<TriggeredEventData> createBehaviourEvent(const std::string& name, int startFrame, int endFrame,
                                                         int priority)
{
    return std::make_unique<BehaviourData>(name, startFrame, endFrame, priority,
                                           std::string(BehaviourConstants::kDefaultBehaviourName));
}

// The scene reader's maker: an empty event, loaded at once.
std::unique_ptr<TriggeredEventInterface> createBehaviourEventForTag(const TriggeredEventInterface* source)
{
    if (!source)
        return std::make_unique<BehaviourData>(std::string());
    // With a source this is a clone request: the copy constructor looks up and loads the source's
    // behaviour again. A source of another class is refused.
    const auto* same = dynamic_cast<const BehaviourData*>(source);
    if (!same)
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<TriggeredEventInterface>());
    return std::make_unique<BehaviourData>(*same);
}

// The renderer the World holds, or null.
Renderer* worldRenderer()
{
    World* world = World::getInstance();
    return world ? world->getRenderer().renderer : nullptr;
}

} // namespace

BehaviourData::BehaviourData(const std::string& name, int startFrame, int endFrame, int priority,
                             const std::string& behaviourName)
    : TriggeredEventData(name, startFrame, endFrame, priority), m_activeState(&m_topLevelState),
      m_behaviourName(behaviourName)
{
    // No character is set yet, so the alias written here is empty; setCharacterByName,
    // loadFromXMLElement and incarnate write it again later.
    loadBehaviour();
}

BehaviourData::BehaviourData(const std::string& name) : TriggeredEventData(name), m_activeState(&m_topLevelState) {}

// The active state starts at this object's own m_topLevelState, since a pointer into the other
// event would dangle once that event is gone. The machine is read from its file rather than
// copied. A copy in the development state has no file to read and stays on its own state until
// setCharacter looks up the World's state again.
BehaviourData::BehaviourData(const BehaviourData& other)
    : TriggeredEventData(other), m_activeState(&m_topLevelState), m_behaviourIndex(other.m_behaviourIndex),
      m_legacyIndex(other.m_legacyIndex), m_behaviourName(other.m_behaviourName),
      m_characterName(other.m_characterName)
{
    loadBehaviour();
}

BehaviourData::~BehaviourData() = default;

std::unique_ptr<ObjectNode> BehaviourData::clone()
{
    return std::make_unique<BehaviourData>(*this);
}

void BehaviourData::setCompatibilityTable(const BehaviourCompatibilityTable* table)
{
    compatibilityTable = table;
}

const BehaviourCompatibilityTable* BehaviourData::getCompatibilityTable()
{
    return compatibilityTable;
}

int BehaviourData::getTypeToken(int)
{
    // Resolved once, on the first call, so EventKind has to know the BEHAVIOUR kind by then.
    static const int kToken = XMLNames::getToken(EventKind::find(TriggeredEventInterface::BEHAVIOUR)->schemaSymbol);
    return kToken;
}

ExprParser::ValuePtr BehaviourData::getPropertyValue(int token)
{
    static const int kCharacterToken = XMLNames::getToken("character");
    static const int kEnabledToken = XMLNames::getToken("enabled");
    static const int kTypeToken = XMLNames::getToken("type");
    // The proxy carries this event, and reads and writes go through the bound methods, so
    // assigning the character property ends in setCharacterByName with its reload of the lists.
    if (token == kCharacterToken)
        return ExprParser::proxyOf(CharacterBinding::instance(), this);
    if (token == kEnabledToken)
        return ExprParser::proxyOf(EnabledBinding::instance(), this);
    // An empty value ends the lookup here; the base class is not asked about these two tokens.
    if (token == kTypeToken || token == XMLNames::kSymbolSourceToken)
        return ExprParser::ValuePtr();
    return TriggeredEventData::getPropertyValue(token);
}

PropertyIterator BehaviourData::getChildIteratorByName(const std::string& name)
{
    // The variables come from the active state, so this list changes when the event moves between
    // its own state and one of the World's.
    if (name == "Variables")
        return m_activeState->getChildIteratorByName(name);
    if (name == "Objects")
        return PropertyIterator(&m_targetSelection);
    return PropertySource::getChildIteratorByName(name);
}

PropertyIterator BehaviourData::getChildIterator(int token)
{
    static const int kVariablesToken = XMLNames::getToken("Variables");
    static const int kObjectsToken = XMLNames::getToken("Objects");
    if (token == kVariablesToken)
        return getChildIteratorByName("Variables");
    if (token == kObjectsToken)
        return getChildIteratorByName("Objects");
    return TriggeredEventData::getChildIterator(token);
}

ExprParser::ValuePtr BehaviourData::getStartFrameProperty()
{
    return getPropertyValue(
        XMLNames::getToken(EventKind::find(TriggeredEventInterface::BEHAVIOUR)->startFrameSymbol()));
}

ExprParser::ValuePtr BehaviourData::getEndFrameProperty()
{
    return getPropertyValue(XMLNames::getToken(EventKind::find(TriggeredEventInterface::BEHAVIOUR)->endFrameSymbol()));
}

// --- Frames ---

void BehaviourData::updateOverlaps()
{
    if (SceneData* scene = SceneData::getCurrentScene())
        scene->updateEventOverlaps(m_character);
}

void BehaviourData::setStartFrameNumber(int frame)
{
    TriggeredEventData::setStartFrameNumber(frame);
    updateOverlaps();
}

void BehaviourData::setFrameRange(int startFrame, int endFrame)
{
    TriggeredEventData::setFrameRange(startFrame, endFrame);
    updateOverlaps();
}

void BehaviourData::setStartFrameOnly(int frame)
{
    // Writes the field directly. Unlike setStartFrameNumber it does not call updateOverlaps, and
    // nothing here keeps the start before the end.
    m_startFrame = frame;
    markSceneModified();
}

void BehaviourData::setEndFrameOnly(int frame)
{
    m_endFrame = frame;
    markSceneModified();
}

// --- The behaviour list ---

bool BehaviourData::developmentListShown() const
{
    // List indexes count the World's behaviours first, then the compatible ones, then at most one
    // legacy entry. When this is false the World's part has length 0 and the compatible entries
    // start at index 0. With 2 World behaviours and 3 compatible ones, 0 and 1 are the World's, 2
    // to 4 are compatible and 5 is the legacy entry.
    return !UserInterfaceFlag::isSet() && World::getInstance();
}

int BehaviourData::worldBehaviourCount() const
{
    return developmentListShown() ? static_cast<int>(World::getInstance()->getBehaviours().size()) : 0;
}

TopLevelState* BehaviourData::worldBehaviour(int index) const
{
    // Needs a World and an index below its behaviour count, which callers check through
    // worldBehaviourCount; at() throws on a wrong index. An entry that is not a TopLevelState
    // gives null.
    const auto& behaviours = World::getInstance()->getBehaviours();
    return dynamic_cast<TopLevelState*>(behaviours.at(static_cast<std::size_t>(index)).get());
}

int BehaviourData::getNumCompatibleBehaviours()
{
    // A type without a compatible list offers nothing, not even the World's behaviours.
    if (!m_compatibleNames)
        return 0;
    // A negative m_behaviourIndex means that the current choice is not in the compatible list, and
    // one extra entry is added to show it.
    return worldBehaviourCount() + sizeOf(m_compatibleNames) + (m_behaviourIndex < 0 ? 1 : 0);
}

std::string BehaviourData::getCompatibleBehaviourDescription(int index)
{
    const int worldCount = worldBehaviourCount();
    if (index >= 0 && index < worldCount)
        return kDevelopmentPrefix + World::getInstance()->getBehaviours()[static_cast<std::size_t>(index)]
                                       ->getSymbolSource()
                                       .getName();
    index -= worldCount;
    // The names list sets the range, so a behaviour whose description is missing shows its name
    // instead.
    if (index >= 0 && index < sizeOf(m_compatibleNames))
        return entryOr(m_compatibleDescriptions, m_compatibleNames, index);
    // Any index outside both lists lands here, negative ones included. While m_behaviourIndex is
    // negative it yields the current legacy behaviour's text, or "" when m_legacyIndex is negative
    // too.
    if (m_behaviourIndex < 0)
        return entryOr(m_legacyDescriptions, m_legacyNames, m_legacyIndex);
    return std::string();
}

int BehaviourData::getBehaviourNameIndex()
{
    // m_behaviourIndex has two meanings. While a World state is active it is a place in the
    // World's list and is returned as it stands; otherwise it is a place in m_compatibleNames and
    // the World's count is added. With 2 World behaviours and 3 compatible names, a compatible
    // index of 1 is returned as 3, and a legacy choice as 5.
    if (m_activeState != &m_topLevelState)
        return m_behaviourIndex;
    const int worldCount = worldBehaviourCount();
    if (m_behaviourIndex >= 0)
        return worldCount + m_behaviourIndex;
    if (m_legacyIndex >= 0)
        return worldCount + sizeOf(m_compatibleNames);
    return m_behaviourIndex;
}

void BehaviourData::setBehaviourNameIndex(int index)
{
    if (developmentListShown()) {
        const int worldCount = worldBehaviourCount();
        if (index >= 0 && index < worldCount) {
            // The event points at the World's state itself, not at a copy, so variables edited
            // through the event are that state's own. If the entry is not a TopLevelState the
            // event stays as it was.
            if (TopLevelState* state = worldBehaviour(index)) {
                m_behaviourIndex = index;
                m_legacyIndex = -1;
                m_activeState = state;
                m_behaviourName = kDevelopmentStateName;
                setName(getCompatibleBehaviourDescription(index));
            }
            return;
        }
        index -= worldCount;
    }
    // Has to come before importBehaviour: getBehaviourNameIndex looks at this pointer to decide
    // whether to add the World's count, and loadBehaviour writes the alias and the variable types
    // through it.
    m_activeState = &m_topLevelState;
    // The indexes change before the import because importBehaviour derives the event's name from
    // them, so the old ones are kept for a failed attempt.
    const int previousIndex = m_behaviourIndex;
    const int previousLegacy = m_legacyIndex;
    std::string wanted;
    if (index >= 0 && index < sizeOf(m_compatibleNames)) {
        m_behaviourIndex = index;
        m_legacyIndex = -1;
        wanted = (*m_compatibleNames)[static_cast<std::size_t>(index)];
    } else if (index - sizeOf(m_compatibleNames) >= 0 && index - sizeOf(m_compatibleNames) < sizeOf(m_legacyNames) &&
               m_legacyIndex >= 0 && m_legacyIndex < sizeOf(m_legacyNames)) {
        // The extra entry: the current legacy behaviour again.
        m_behaviourIndex = -1;
        // The name comes from m_legacyIndex, not from index. With 3 compatible and 2 legacy names,
        // both 3 and 4 select the current legacy behaviour.
        wanted = (*m_legacyNames)[static_cast<std::size_t>(m_legacyIndex)];
    } else {
        return;
    }
    importBehaviour(wanted);
    // importBehaviour returns no result; a name that still differs shows that no file was taken
    // up, and the indexes go back to match the behaviour that was kept.
    if (m_behaviourName != wanted) {
        m_behaviourIndex = previousIndex;
        m_legacyIndex = previousLegacy;
    }
}

// --- Loading ---

void BehaviourData::importBehaviour(const std::string& name)
{
    try {
        std::string path;
        // Without a file the method returns quietly with m_behaviourName untouched, which is how
        // setBehaviourNameIndex recognises the failure.
        if (!findBehaviourFile(name, path))
            return;
        // loadBehaviour searches by this member, so it is set first. The next line reads
        // m_behaviourIndex and m_legacyIndex, so callers must have set those before the call.
        m_behaviourName = name;
        setName(getCompatibleBehaviourDescription(getBehaviourNameIndex()));
        loadBehaviour();
        markSceneModified();
    } catch (const QXException& e) {
        // A choice that cannot be loaded leaves the event as it was; the
        // user reads why on the console.
        printConsoleLine(e.what());
    }
}

void BehaviourData::loadBehaviour()
{
    // The development state belongs to the World and has no file to load.
    if (m_behaviourName == kDevelopmentStateName)
        return;
    // Lives until the method returns, so it covers the load as well as the changes to aliases and
    // variables after it.
    SimulationSuspender suspended;
    std::string path;
    if (!findBehaviourFile(m_behaviourName, path))
        throw NotFoundException(kBehaviourImportType, m_behaviourName);
    // A file that is already loaded is not read again, so variable values set since then survive.
    // loadFromXMLElement depends on this: its closing setCharacter comes through here after the
    // saved variables have been put in.
    if (path == m_loadedPath)
        return;
    try {
        // The path is recorded only after a successful load, so a failed file is tried again at
        // the next call.
        if (m_topLevelState.load(path))
            m_loadedPath = path;
    } catch (const QXException& e) {
        // The event keeps the behaviour it had; the console says why.
        printConsoleLine(e.what());
    }
    // The alias, the name rule and the property types are applied to the loaded machine's
    // variables and aliases, so they have to follow the load.
    setCharacterAlias();
    keepParameterNames();
    for (std::string_view parameter : BehaviourConstants::kLegacyParameterNames) {
        const std::string name(parameter);
        if (ValuePtrData* variable = m_activeState->getVariables().find(name))
            variable->setPropertyType(name);
    }
}

void BehaviourData::keepParameterNames()
{
    // Goes through the event's own state and not m_activeState, so the variables of a World state
    // are left alone.
    for (const auto& variable : m_topLevelState.getVariables())
        variable->setNameFollows(kParameterNameFollowsBehaviour);
}

void BehaviourData::setCharacterAlias()
{
    // The alias holds the character's name as text, so it has to be written again whenever the
    // name changes. A state without aliases is passed over.
    if (SymbolSource::Aliases* aliases = m_activeState->getAliases())
        aliases->getOrCreate(kCharacterAlias) = m_characterName;
}

// --- Character ---

void BehaviourData::characterRenamed(CharacterData& character, const std::string& oldName)
{
    // The character already carries its new name at this point, so the old one is compared with
    // the name stored here. An event that refers to it by another name is not touched.
    if (m_character != &character || m_characterName != oldName)
        return;
    m_characterName = character.getName();
    setCharacterAlias();
}

void BehaviourData::partRenamed(CharacterData& character, const NodeRename& rename)
{
    TriggeredEventData::partRenamed(character, rename);
    // The selections name the parts of the behaviour's own character.
    if (m_character && m_character != &character)
        return;
    bool followed = m_targetSelection.followRename(rename);
    for (const auto& variable : m_activeState->getVariables()) {
        const ExprParser::ValuePtr& value = variable->getValue();
        ExprParser::ValuePtrType* type = value.getType();
        // followRename stands to the left of ||, so each selection variable gets the rename even
        // when an earlier one has already followed; the other way round the short circuit would
        // skip it. Variables without a type, or of another kind, give null here.
        if (auto* selection = type ? dynamic_cast<SelectionVariable*>(type->getSymbolSource(value)) : nullptr)
            followed = selection->followRename(rename) || followed;
    }
    if (followed)
        markSceneModified();
}

void BehaviourData::setCharacterByName(const std::string& name)
{
    World* world = World::getInstance();
    if (!world || !world->hasCharacterNamed(name))
        return;
    // Set before setCharacter, because a load inside it writes the alias from this name. The
    // setCharacterAlias call at the end covers the case where the file was already loaded and
    // nothing was written.
    m_characterName = name;
    setCharacter(&world->getCharacter(name));
    setCharacterAlias();
}

void BehaviourData::setCharacter(CharacterData* character)
{
    TriggeredEventData::setCharacter(character);
    m_targetSelection.setCharacter(character);
    // Emptied first, so a null character or a missing table leaves the event without lists instead
    // of with those of the previous type.
    m_compatibleNames = m_compatibleDescriptions = m_legacyNames = m_legacyDescriptions = nullptr;
    // load() is the read of the atomic pointer, not of a file. It is taken once, so the test and
    // the four lookups use the same table.
    if (const BehaviourCompatibilityTable* table = compatibilityTable.load(); character && table) {
        const std::string& type = character->getTypeName();
        const std::string legacy = type + BehaviourCompatibilityTable::kLegacySuffix;
        m_compatibleNames = table->findNames(type);
        m_compatibleDescriptions = table->findDescriptions(type);
        m_legacyNames = table->findNames(legacy);
        m_legacyDescriptions = table->findDescriptions(legacy);
    }
    // A known name outranks the stored index, because the same behaviour can stand at different
    // places for different types, say at 4 for one and at 1 for another. The order is the World's
    // state, the compatible list, the legacy list, then the type's first behaviour.
    if (!m_behaviourName.empty()) {
        if (m_behaviourName == kDevelopmentStateName && developmentListShown()) {
            m_legacyIndex = -1;
            if (m_behaviourIndex >= 0 && m_behaviourIndex < worldBehaviourCount()) {
                if (TopLevelState* state = worldBehaviour(m_behaviourIndex)) {
                    m_activeState = state;
                    setName(getCompatibleBehaviourDescription(m_behaviourIndex));
                    return;
                }
            }
            // The World no longer has a usable state at this index. The event returns to its own
            // state, and unless a list below contains the development name, it ends with the
            // type's first behaviour.
            m_behaviourIndex = 0;
            m_activeState = &m_topLevelState;
        }
        if (const int i = indexOf(m_compatibleNames, m_behaviourName); i >= 0) {
            m_behaviourIndex = i;
            importBehaviour(m_behaviourName);
            return;
        }
        if (const int i = indexOf(m_legacyNames, m_behaviourName); i >= 0) {
            // The negative index marks the choice as a legacy one, and both are set before
            // importBehaviour builds the event's name from them.
            m_behaviourIndex = -1;
            m_legacyIndex = i;
            importBehaviour(m_behaviourName);
            return;
        }
        // A behaviour the table does not offer for this type: the type's
        // first one.
        m_behaviourIndex = 0;
        if (m_compatibleNames && !m_compatibleNames->empty())
            importBehaviour(m_compatibleNames->front());
        return;
    }
    // Without a name the stored indexes decide: a valid legacy index first, then the compatible
    // one, which falls back to 0 when it lies outside the new type's list.
    if (m_behaviourIndex < 0 && m_legacyIndex >= 0 && m_legacyIndex < sizeOf(m_legacyNames)) {
        importBehaviour((*m_legacyNames)[static_cast<std::size_t>(m_legacyIndex)]);
    } else if (m_compatibleNames) {
        if (m_behaviourIndex < 0 || m_behaviourIndex >= sizeOf(m_compatibleNames))
            m_behaviourIndex = 0;
        if (!m_compatibleNames->empty())
            importBehaviour((*m_compatibleNames)[static_cast<std::size_t>(m_behaviourIndex)]);
    } else {
        m_behaviourIndex = 0;
    }
}

// --- Running ---

void BehaviourData::incarnate()
{
    m_targetSelection.refresh();
    // Kept as a member because the scope guards store only its address and update uses the same
    // list on later frames.
    m_scopeObjects = m_targetSelection.getObjects();
    ScopeListGuard scope(m_scopeObjects);
    m_activeState->setDrivenByEvent(true);
    setCharacterAlias();
    // The graphics of the machine that goes leave the display with it.
    clearHelperGraphics();
    // m_helperGraphics points at objects from this machine's variables, so the graphics are
    // cleared before the machine is destroyed.
    m_ownedRuntimeState.reset();
    // Stays null until the new machine is ready. If initialize throws, update and stopSimulation
    // find no machine and return at once.
    m_runtimeState = nullptr;
    try {
        // What runs is a copy of the active state, made as a plain State, so the event flag and
        // the alias are set before this line.
        auto machine = std::make_unique<StateMachine::State>(*m_activeState);
        machine->initialize();
        m_ownedRuntimeState = std::move(machine);
    } catch (const QXException& problem) {
        // Never returns, so the code after the try block runs only with an initialized machine.
        throwNamingTheEvent(problem);
    }
    m_runtimeState = m_ownedRuntimeState.get();

    m_selectedEffectors.clear();
    const auto* character = m_character ? dynamic_cast<RuntimeCharacter*>(m_character->getRuntimeCharacter()) : nullptr;
    if (!m_scopeObjects.empty() && character) {
        // A copy is sorted for the binary search, so m_scopeObjects keeps the order the selection
        // gave it.
        std::vector<SymbolSource*> objects = m_scopeObjects;
        std::sort(objects.begin(), objects.end());
        for (EffectorBase* effector : character->getEffectors()) {
            // Climbs to the nearest ancestor that is a scope boundary, and that object is looked
            // for in the selection. An effector without such an ancestor is not selected.
            SymbolSource* target = effector->getParent(false);
            while (target && !target->isScopeBoundary())
                target = target->getParent(false);
            if (target && std::binary_search(objects.begin(), objects.end(), target))
                m_selectedEffectors.push_back(effector);
        }
        std::sort(m_selectedEffectors.begin(), m_selectedEffectors.end());
    }
    collectHelperGraphics();
    // Applies the visibility chosen earlier to the graphics just created.
    setVisibility(m_isVisible);
}

Renderable* BehaviourData::createRenderObject(RendererHandle* handle)
{
    if (!handle || !handle->renderer)
        return nullptr;
    // The geometry is the null one: this object is there for its container, in which
    // helperCompound finds the place for the helper graphics.
    return handle->createRenderObject(&Geometry::getNullGeometry(),
                                      &getTMForBuffer(FrameBufferPositions::getCurrent()), this, std::string());
}

Renderable* BehaviourData::helperCompound() const
{
    Renderable* head = getRenderObject();
    return head ? head->getContainer() : nullptr;
}

void BehaviourData::collectHelperGraphics()
{
    m_helperGraphics.clear();
    Renderable* compound = helperCompound();
    Renderer* renderer = worldRenderer();
    if (!compound || !renderer)
        return;
    RendererLock lock(*renderer);
    // Needs a machine, so incarnate calls this only after m_runtimeState is set. Variables holding
    // an object of the helper graphic class are taken; the others are skipped.
    for (const StateMachine::State::Variable& variable : m_runtimeState->getVariables()) {
        const ExprParser::ObjectContainer* container = ExprParser::ObjectType::containerOf(variable.second);
        SymbolSource* object = container ? container->getObject() : nullptr;
        if (!object || object->getClassName() != HelperGraphicInterface::kClassName)
            continue;
        auto* graphic = dynamic_cast<HelperGraphicInterface*>(object);
        if (!graphic)
            continue;
        m_helperGraphics.push_back(graphic);
        graphic->createRenderObject(World::getInstance()->getRenderer(), compound);
    }
}

void BehaviourData::clearHelperGraphics()
{
    Renderable* compound = helperCompound();
    Renderer* renderer = worldRenderer();
    if (compound && renderer) {
        RendererLock lock(*renderer);
        compound->removeAllRenderables();
    }
    // Done without a display too, as these pointers must not outlast the machine whose variables
    // they came from.
    m_helperGraphics.clear();
}

void BehaviourData::setVisibility(bool visible)
{
    m_isVisible = visible;
    if (m_helperGraphics.empty())
        return;
    for (HelperGraphicInterface* graphic : m_helperGraphics)
        graphic->setVisibility(visible);
    if (Renderer* renderer = worldRenderer())
        renderer->requestRedraw();
}

void BehaviourData::update(int frame)
{
    if (!m_runtimeState || !isEnabled())
        return;
    // Both guards last to the end of the method, so the machine's scripts and the calibration
    // calls at the end frame see the selected objects and are limited to the selected effectors.
    ScopeListGuard scope(m_scopeObjects);
    EffectorFilterGuard filter(m_selectedEffectors);
    World* world = World::getInstance();
    if (!world)
        throw NotFoundException("Character", m_characterName);
    // The character is looked up by name on each update, so characterRenamed has to keep
    // m_characterName current.
    CharacterData& character = world->getCharacter(m_characterName);
    // At another physics level the machine is neither entered, ticked nor exited.
    if (character.getPhysicsLevel() != kFullSimulationLevel)
        return;
    try {
        runMachine(frame, character);
    } catch (const QXException& problem) {
        throwNamingTheEvent(problem);
    }
}

void BehaviourData::runMachine(int frame, CharacterData& character)
{
    const int start = getStartFrameNumber();
    const int end = getEndFrameNumber();
    // An event from 10 to 20 enters afresh at 10, ticks from 10 to 19 and exits at 20. One that
    // starts at 0 enters at kResetFrame instead, so frame 0 does not enter it a second time. With
    // start and end both 10, frame 10 enters and then exits without a tick.
    if ((frame == kResetFrame && start == 0) || (frame == start && start != 0)) {
        if (m_runtimeState->isActive())
            m_runtimeState->exit();
        m_runtimeState->enter();
    }
    if (start <= frame && frame < end) {
        // Covers runs that did not pass the start frame, such as one that begins at 15 in an event
        // from 10 to 20.
        if (!m_runtimeState->isActive())
            m_runtimeState->enter();
        m_runtimeState->tick();
    } else if (frame == end) {
        exitAndCalibrate(character);
    }
}

void BehaviourData::throwNamingTheEvent(const QXException& problem)
{
    // The person reads which event to mend, not only which state failed.
    throw QXException("Behaviour event \"" + getName() + "\" (behaviour \"" + m_behaviourName + "\") on " +
                      m_characterName + ": " + problem.what());
}

void BehaviourData::exitAndCalibrate(CharacterData& character)
{
    // The machine leaves first, so the calibration reset below has the last word over what its
    // exit does.
    m_runtimeState->exit();
    auto* runtime = dynamic_cast<RuntimeCharacter*>(character.getRuntimeCharacter());
    if (!runtime)
        return;
    const ExprParser::ValuePtr calibration(kDefaultCalibration);
    for (EffectorBase* effector : runtime->getEffectors()) {
        // Without an overlap each effector of the character is reset directly, selected or not.
        // With one, that would also reset effectors another event is using, so the filtered way
        // below is taken.
        if (!m_overlaps) {
            effector->setCalibration(kDefaultCalibration);
            continue;
        }
        // Overlapping events go through the script method, which the
        // effector group's filter limits to the selected effectors.
        ExprParser::ValuePtr method = SymbolResolver::getCurrent().resolveValue(kCalibrationMethod, effector, nullptr);
        ExprParser::ValuePtr result;
        method.getType()->call1(result, method, calibration);
    }
}

void BehaviourData::stopSimulation()
{
    if (!m_runtimeState)
        return;
    clearHelperGraphics();
    m_ownedRuntimeState.reset();
    // m_selectedEffectors may stay filled: update returns early without a machine, and incarnate
    // rebuilds the list.
    m_runtimeState = nullptr;
    m_scopeObjects.clear();
}

// --- Selection ---

void BehaviourData::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                                         int& secondaryDrawMode)
{
    // Only the draw modes set here last; both filters are replaced below.
    m_targetSelection.getSelectionSettings(inFilter, outFilter, drawMode, secondaryDrawMode);
    constexpr std::uint32_t kOutMask = SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts;
    inFilter = SelectionFilter(kOutMask | SelectionFilter::kClimbToOwner, kSelectionMaxCount, nullptr);
    outFilter = SelectionFilter(kOutMask, kSelectionMaxCount, nullptr);
}

void BehaviourData::setDependentSelection(SelectionEventSource* selection)
{
    m_targetSelection.setDependentSelection(selection);
}

// --- XML ---

void BehaviourData::createXMLElement(AdvXMLParser::Element& parent)
{
    saveToXMLElement(parent.addElement(kXmlElementName));
}

AdvXMLParser::Element& BehaviourData::saveToXMLElement(AdvXMLParser::Element& element)
{
    m_activeState->saveVariables(element, kParametersElement, kVariableElement);
    element.addAttribute("behaviourName").setValue(m_behaviourName);
    // Under the development name this is a place in the World's list, otherwise one in the
    // compatible list, or negative for a legacy behaviour. m_legacyIndex is not saved, since
    // setCharacter finds it again from the name.
    element.addAttribute("index").setIntValue(m_behaviourIndex);
    m_targetSelection.saveToElement(element.addElement(kTargetSelectionElement));
    return TriggeredEventData::saveToXMLElement(element);
}

void BehaviourData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TriggeredEventData::loadFromXMLElement(element);
    AdvXMLParser::Element& selection = element.getElement(kTargetSelectionElement);
    if (!AdvXMLParser::XMLNode::isNull(selection))
        m_targetSelection.loadFromElement(selection);
    SceneData* scene = SceneData::getCurrentScene();
    // Scenes below that release keep the behaviour in the "name" attribute. Without a current
    // scene the newer attribute is read.
    const bool older = scene && scene->getReleaseVersion() < kBehaviourNameReleaseVersion;
    m_behaviourName = element.getAttribute(older ? "name" : "behaviourName").getValue();
    const AdvXMLParser::Attribute& index = element.getAttribute("index");
    if (!AdvXMLParser::XMLNode::isNull(index))
        m_behaviourIndex = index.getIntValue();
    if (m_character)
        m_characterName = m_character->getName();
    // The machine has to exist before the saved variables can be put into it. A behaviour without
    // a file throws here and ends the load.
    loadBehaviour();
    AdvXMLParser::Element& parameters = element.getElement(kParametersElement);
    if (!AdvXMLParser::XMLNode::isNull(parameters))
        m_activeState->loadVariables(parameters, kVariableElement);
    keepParameterNames();
    for (std::string_view parameter : BehaviourConstants::kLegacyParameterNames) {
        const std::string name(parameter);
        ValuePtrData* variable = m_activeState->getVariables().find(name);
        if (!variable)
            continue;
        // Read after the parameters element, so an old attribute wins over it: Amplitude="0.5"
        // makes 0.5 the initial value of the variable "Amplitude". Parameters the machine lacks
        // are skipped above.
        const AdvXMLParser::Attribute& legacy = element.getAttribute(name.c_str());
        if (!AdvXMLParser::XMLNode::isNull(legacy))
            variable->setInitialValue(legacy.getValue());
        variable->setPropertyType(name);
    }
    // Comes last, to fetch the lists and correct the index for the character's type. The file is
    // not read again if the behaviour stays the same, so the values above are kept, but then the
    // alias is not written either; hence the call that follows.
    setCharacter(m_character);
    setCharacterAlias();
}

// --- Registration ---

void BehaviourData::registerKind()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(kScriptClass, TriggeredEventData::kScriptClassName);
    // Only these two properties are bound in the class table; "character" and "enabled" are
    // answered by getPropertyValue.
    addBinding(table, "behaviourName", BehaviourNameBinding::instance());
    addBinding(table, "visible", VisibleBinding::instance());
    // Two makers are registered: this one builds an event with the default behaviour loaded, while
    // the one below serves the element name that createXMLElement writes and starts empty or from
    // a source.
    TriggeredEventFactory::registerKindCreator(TriggeredEventInterface::BEHAVIOUR, &createBehaviourEvent);
    ClassFactory<TriggeredEventInterface>::getInstance().registerCreator(kXmlElementName, &createBehaviourEventForTag,
                                                                         true);
}

} // namespace QXData
