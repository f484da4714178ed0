/*
 * Implements what timeline events have in common: the frame range, naming, the object list, script
 * properties, XML load and save, and leaving and rejoining the scene. A new name passes from
 * rename through makeEventNameUnique to setName, which stores it and reports the old one to the
 * scene. Methods here that change the object list of an existing event call objectNamesChanged
 * afterwards. The current scene is looked up at each use and may be null; naming then skips the
 * uniqueness check, and loading stops before the character is resolved.
 */
#include "events/TriggeredEventData.h"

#include "base/core/containers/TypeName.h"
#include "base/core/containers/UniqueName.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/NameTables.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/math/CompareException.h"
#include "base/math/CompareHelpers.h"
#include "events/EventKind.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/TimelineRows.h"
#include "scene/model/document/SceneData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/NodeRename.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <algorithm>
#include <memory>

namespace QXData {

namespace {

using T = TriggeredEventData;
using StartFrameBinding = ExprParser::ReadWriteMethodType<T, int, &T::getStartFrameNumber, int, &T::setStartFrameNumber>;
using EndFrameBinding = ExprParser::ReadWriteMethodType<T, int, &T::getEndFrameNumber, int, &T::setEndFrameNumber>;
using NameBinding =
    ExprParser::ReadWriteMethodType<T, const std::string&, &T::getEventName, const std::string&, &T::rename>;
using DescriptionBinding = ExprParser::ReadMethodType<T, std::string, &T::getPropertySourceDescription>;
using EnabledBinding = ExprParser::ReadWriteMethodType<T, bool, &T::isEnabled, bool, &T::setEnabled>;

// The standard iterator kind of a read-only text.
constexpr int kTextIteratorKind = 2;

struct GetText {
    static PropertyIterator get(std::string* text) { return PropertyIterator(kTextIteratorKind, text); }
};
using TextSequence = Properties::SequenceType<std::vector<std::string>, GetText, Properties::DeRefValue>;

// Kinds whose names never carried the kind key, so old scenes keep them.
bool keepsNameFromOldReleases(int kind)
{
    return kind == TriggeredEventInterface::BEHAVIOUR || kind == TriggeredEventInterface::RIG ||
           kind == TriggeredEventInterface::ANIMATION;
}

} // namespace

TriggeredEventData::TriggeredEventData(const std::string& name)
{
    // During construction the virtual call resolves to this class's rename, so an override in a
    // kind does not see the name given here.
    rename(name);
}

TriggeredEventData::TriggeredEventData(const std::string& name, int startFrame, int endFrame, int priority)
    : m_startFrame(startFrame), m_endFrame(endFrame), m_priority(priority)
{
    rename(name);
}

TriggeredEventData::TriggeredEventData(const TriggeredEventData& other)
    : TransformNode(other), HasDependentSelection(other), LoadableFromXML(other), TriggeredEventInterface(other),
      m_startFrame(other.m_startFrame), m_endFrame(other.m_endFrame), m_priority(other.m_priority),
      m_character(other.m_character), m_isEnabled(other.m_isEnabled)
{
    // The source is a different event from this one, so if the scene's list holds it, its name
    // counts as taken and the copy gets a new one. Without a current scene the name stays the
    // same.
    rename(getName());
    setDisplayName(const_cast<TriggeredEventData&>(other).getDisplayName());
    for (const std::string& objectName : other.m_objectNames)
        m_objectNames.push_back(objectName);
}

TriggeredEventData::~TriggeredEventData() = default;

std::string TriggeredEventData::getFullName()
{
    return kFullNamePrefix + getName();
}

ExprParser::ValuePtr TriggeredEventData::getPropertyValue(int token)
{
    // Function-local statics: each token is looked up once, on the first call, and compared as an
    // int from then on.
    static const int kStartFrameToken = XMLNames::getToken("startFrameNumber");
    static const int kFrameToken = XMLNames::getToken("frameNumber");
    static const int kEndFrameToken = XMLNames::getToken("endFrameNumber");
    static const int kNameToken = XMLNames::getToken("name");
    static const int kTypeToken = XMLNames::getToken("type");
    // Both spellings reach the same start frame, so one-frame and range kinds share this branch. A
    // write goes through setStartFrameNumber and can therefore move the end frame too.
    if (token == kStartFrameToken || token == kFrameToken)
        return ExprParser::proxyOf(StartFrameBinding::instance(), this);
    if (token == kEndFrameToken)
        return ExprParser::proxyOf(EndFrameBinding::instance(), this);
    // "type" answers with the event's name as well. A write to either goes through rename, so the
    // stored name can differ from the one written when another event already has it.
    if (token == kNameToken || token == kTypeToken)
        return ExprParser::proxyOf(NameBinding::instance(), this);
    if (token == XMLNames::kSymbolSourceToken)
        return ExprParser::proxyOf(DescriptionBinding::instance(), this);
    // Other symbols are not passed on to the node: kinds answer their own
    // first and hand the rest to the base.
    return ExprParser::ValuePtr();
}

PropertyIterator TriggeredEventData::getChildIterator(int token)
{
    static const int kObjectTokens[] = {XMLNames::getToken("Objects"), XMLNames::getToken("MetaBodies"),
                                       XMLNames::getToken("Joints"), XMLNames::getToken("FluidObject")};
    // All four symbols walk the same list, whatever kind of object the names stand for. The
    // iterator is given the address of m_objectNames, not a copy.
    if (std::find(std::begin(kObjectTokens), std::end(kObjectTokens), token) != std::end(kObjectTokens))
        return PropertyIterator(TextSequence::instance(), &m_objectNames);
    return TransformNode::getChildIterator(token);
}

int TriggeredEventData::mapTypeToken(int token, XMLSchema*, MetaXMLElement*&)
{
    // Only an undefined token is replaced by the kind's schema symbol. A kind code without a row
    // in the table leaves it undefined.
    if (token != XMLNames::kUndefinedToken)
        return token;
    const EventKind* kind = EventKind::find(getEventType());
    return kind ? XMLNames::getToken(kind->schemaSymbol) : token;
}

Renderable* TriggeredEventData::createRenderObject(RendererHandle*)
{
    return nullptr;
}

bool TriggeredEventData::removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>& references)
{
    // Entries are set to null in place rather than erased, so the list keeps its length and the
    // other references keep their positions.
    std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this),
                 static_cast<ObjectNode*>(nullptr));
    if (SceneData* scene = SceneData::getCurrentScene()) {
        // The scene gives up its ownership; the deleting party holds the
        // event from here on (restoreToScene hands it back).
        std::unique_ptr<TriggeredEventInterface> removed = scene->removeEvent(this);
        static_cast<void>(removed.release());
    }
    return true;
}

bool TriggeredEventData::restoreToScene()
{
    SceneData* scene = SceneData::getCurrentScene();
    if (!scene)
        return false;
    // The unique_ptr makes the scene the owner again, so it may be built only when the list does
    // not hold the event yet; a second owner would delete it twice. An event already in the list
    // counts as success.
    if (!scene->containsEvent(this))
        scene->addEvent(std::unique_ptr<TriggeredEventInterface>(this));
    return true;
}

AdvXMLParser::Element& TriggeredEventData::saveToXMLElement(AdvXMLParser::Element& element)
{
    TransformNode::saveToXMLElement(element);
    element.addAttribute("startFrameNumber").setIntValue(m_startFrame);
    element.addAttribute("endFrameNumber").setIntValue(m_endFrame);
    element.addAttribute("priority").setIntValue(m_priority);
    element.addAttribute("enabled").setValue(m_isEnabled ? "true" : "false");
    // The attribute is left out for an event without a character; on load the empty name makes the
    // scene choose one through getEventCharacter.
    if (m_character)
        element.addAttribute("character").setValue(m_character->getName());
    AdvXMLParser::Element& objects = element.addElement("Objects");
    for (const std::string& objectName : m_objectNames)
        objects.addElement("Object").setValue(objectName);
    return element;
}

void TriggeredEventData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TransformNode::loadFromXMLElement(element);
    SceneData* scene = SceneData::getCurrentScene();
    m_startFrame = element.getAttribute("startFrameNumber").getIntValue();
    m_endFrame = element.getAttribute("endFrameNumber").getIntValue();
    const AdvXMLParser::Attribute& priority = element.getAttribute("priority");
    // The value is checked as a double before it is read as an int, so a number that is no valid
    // row is reported instead of being converted. A missing attribute brings the kind's default
    // only for scenes of release 9 or earlier; otherwise m_priority keeps the value it had.
    if (!AdvXMLParser::XMLNode::isNull(priority)) {
        if (const std::string problem = timelineRowProblem(priority.getDoubleValue()); !problem.empty())
            throw InvalidXMLException::impossibleNumber(element, "priority", trimmedCopy(priority.getValue()), problem);
        m_priority = priority.getIntValue();
    }
    else if (scene && scene->getReleaseVersion() < kPriorityReleaseVersion)
        setDefaultPriority();
    const AdvXMLParser::Attribute& enabled = element.getAttribute("enabled");
    // Only the exact text "true" enables the event; any other value present disables it, and a
    // missing attribute leaves the flag alone.
    if (!AdvXMLParser::XMLNode::isNull(enabled))
        m_isEnabled = enabled.getValue() == "true";
    // Emptied first so that loading into an event that already has objects replaces them instead
    // of adding to them.
    m_objectNames.clear();
    const AdvXMLParser::Element& objects = element.getElement("Objects");
    if (!AdvXMLParser::XMLNode::isNull(objects)) {
        for (int i = 0;; ++i) {
            const AdvXMLParser::Element& object = objects.getElement("Object", i);
            if (AdvXMLParser::XMLNode::isNull(object))
                break;
            m_objectNames.push_back(object.getValue());
        }
    }
    objectNamesChanged();
    // Character look-up and the name change for old scenes both need the scene; without one the
    // event keeps its previous character and the name as loaded.
    if (!scene)
        return;
    const std::string characterName = element.getAttribute("character").getValue();
    m_character = characterName.empty() ? scene->getEventCharacter(*this) : scene->findCharacter(characterName);
    const int kind = getEventType();
    // A scene of release 16 gets the kind key put in front of the name, one of release 17 does
    // not. With key "K" the name "A" becomes "KA". The bounds test on kind protects the index into
    // the key table.
    if (scene->getReleaseVersion() < kKindKeyReleaseVersion && !keepsNameFromOldReleases(kind) && kind >= 0 &&
        kind < static_cast<int>(kEventKindKeys.size())) {
        // Straight to the node: no unique naming and no modified mark.
        const std::string oldName = getName();
        ObjectNode::setName(std::string(kEventKindKeys[static_cast<size_t>(kind)]) + oldName);
        scene->eventRenamed(*this, oldName);
    }
}

void TriggeredEventData::loadFromElement(AdvXMLParser::Element& element)
{
    loadFromXMLElement(element);
}

AdvXMLParser::Element& TriggeredEventData::saveToElement(AdvXMLParser::Element& element)
{
    return saveToXMLElement(element);
}

void TriggeredEventData::partRenamed(CharacterData& character, const NodeRename& rename)
{
    // An event without a character is treated as the character's own, so bare names are followed
    // there too; events of another character follow full names only.
    const bool own = !m_character || m_character == &character;
    bool followed = false;
    // The follow call stands left of the || so that it runs for each name. With followed first,
    // the short circuit would stop renaming after the first match.
    for (std::string& name : m_objectNames)
        followed = (own ? rename.follow(name) : rename.followFullName(name)) || followed;
    if (followed)
        objectNamesChanged();
}

void TriggeredEventData::setName(const std::string& name)
{
    // The old name is copied before the node changes, because the scene is told of it afterwards.
    // This method stores the name as given; uniqueness is the work of rename.
    const std::string oldName = getName();
    ObjectNode::setName(name);
    markSceneModified();
    // Scripts find the event under its new name.
    if (SceneData* scene = SceneData::getCurrentScene())
        scene->eventRenamed(*this, oldName);
}

void TriggeredEventData::rename(const std::string& name)
{
    // The refusal comes before anything is changed, so a refused name leaves the event and the
    // scene as they were.
    refuseNameOfAnother(name);
    setName(makeEventNameUnique(name));
}

std::string TriggeredEventData::makeEventNameUnique(const std::string& name)
{
    SceneData* scene = SceneData::getCurrentScene();
    if (!scene)
        return name;
    std::vector<std::string> taken;
    for (const auto& event : scene->getEvents()) {
        // The event itself is left out, so renaming it to its current name does not count as a
        // clash. The cast is needed because the list holds interface pointers, which may differ in
        // address from this.
        if (event.get() != static_cast<TriggeredEventInterface*>(this))
            taken.push_back(event->getEventName());
    }
    auto isTaken = [&taken](const std::string& candidate) {
        return std::find(taken.begin(), taken.end(), candidate) != taken.end();
    };
    std::string unique = name;
    if (isTaken(unique))
        makeUniqueName(unique, isTaken);
    return unique;
}

void TriggeredEventData::setObjectNames(const std::vector<std::string>& names)
{
    m_objectNames = names;
    objectNamesChanged();
    markSceneModified();
}

void TriggeredEventData::addObjectName(const std::string& name)
{
    m_objectNames.push_back(name);
    objectNamesChanged();
    markSceneModified();
}

void TriggeredEventData::markSceneModified()
{
    // The qualification selects the free function of the namespace; the bare name would find this
    // member and recurse without end.
    QXData::markSceneModified();
}

void TriggeredEventData::chooseCharacterJointNames()
{
    if (!m_character)
        return;
    std::vector<std::string> names;
    // The root goes in first and on its own, since the two maps below supply only their keys as
    // names. A character without a root still contributes those.
    if (StoredJoint* root = m_character->getRoot())
        names.push_back(root->getName());
    for (const auto* map : {&m_character->getTopLevelRelationships(), &m_character->getRelationships()}) {
        for (const auto& entry : *map)
            names.push_back(entry.first);
    }
    m_objectNames = names;
    objectNamesChanged();
    markSceneModified();
}

void TriggeredEventData::setStartFrameNumber(int frame)
{
    // The start wins and the end gives way. With the range 5 to 10, a start of 12 gives 12 to 13
    // and a start of 10 gives 10 to 11, while a start of 3 leaves the end at 10.
    m_startFrame = frame;
    if (frame >= m_endFrame)
        m_endFrame = frame + 1;
    markSceneModified();
}

void TriggeredEventData::setEndFrameNumber(int frame)
{
    m_endFrame = frame;
    // Here the start stays fixed: with a start of 5, an end of 5 or of 2 both become 6.
    if (frame <= m_startFrame)
        m_endFrame = m_startFrame + 1;
    markSceneModified();
}

void TriggeredEventData::setFrameRange(int startFrame, int endFrame)
{
    m_startFrame = startFrame;
    m_endFrame = endFrame;
    // Storing both ends before the test keeps the old range out of the result, which two separate
    // setter calls would not: 8 and 3 give 8 to 9.
    if (startFrame >= endFrame)
        m_endFrame = startFrame + 1;
    markSceneModified();
}

void TriggeredEventData::setPriority(int priority)
{
    m_priority = priority;
    markSceneModified();
}

void TriggeredEventData::compare(TriggeredEventData& other, double tolerance)
{
    compareStringsOrThrow(getName(), other.getName(), "m_name");
    // The tolerance applies to the transform alone; names, frames, the flag and the object list
    // must match exactly.
    AnimatableTransform::compare(other, tolerance);
    compareIntsOrThrow(m_startFrame, other.m_startFrame, "m_startFrame");
    compareIntsOrThrow(m_endFrame, other.m_endFrame, "m_endFrame");
    compareBoolsOrThrow(m_isEnabled, other.m_isEnabled, "m_isEnabled");
    // The shared part is compared before the sizes, so a differing entry is reported by its index.
    // Lists a, b and a, c, d fail at m_objectNames[1]; lists a and a, b fail at the size.
    const size_t common = std::min(m_objectNames.size(), other.m_objectNames.size());
    for (size_t i = 0; i < common; ++i)
        compareStringsOrThrow(m_objectNames[i], other.m_objectNames[i], "m_objectNames[" + std::to_string(i) + "]");
    if (m_objectNames.size() != other.m_objectNames.size())
        throw CppUnit::CompareException("Comparable objects don't match", "m_objectNames.size");
}

void TriggeredEventData::getSelectionSettings(SelectionFilter&, SelectionFilter&, int&, int&) {}

void TriggeredEventData::setDependentSelection(SelectionEventSource* selection)
{
    // A null selection leaves the list empty, and null nodes within a selection are skipped.
    m_objectNames.clear();
    if (selection) {
        for (ObjectNode* node : selection->getSelectedObjectNodes()) {
            if (node)
                m_objectNames.push_back(node->getName());
        }
    }
    objectNamesChanged();
}

void TriggeredEventData::registerBindings()
{
    // The table is chained to the TransformNode class by type name. Only "enabled" is entered
    // here; frames and names are answered by getPropertyValue.
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(kScriptClassName,
                                                                                  getStaticTypeName<TransformNode>());
    addBinding(table, "enabled", EnabledBinding::instance());
}

} // namespace QXData
