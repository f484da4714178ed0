/*
 * Keeps the settings of a timed constraint on named body parts and, during a run, the runtime
 * object made from them. incarnate builds that object, update switches it on and off by the frame
 * number, and stopSimulation shuts it down and drops it. While it exists, the script accessors of
 * the two strengths work on it; otherwise they work on the stored values, which are the ones saved
 * to XML. The lock type is a number inside the event but passes as a name through files and
 * scripts.
 */
#include "events/transitions/MetaBodyConstraintData.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <array>

namespace QXData {

namespace {

using C = MetaBodyConstraintData;

// The position in this table is the lock type's number, so the order must follow the lock type
// constants. Files hold these names, and renaming one makes older files load as Lock. A type
// counted without a name here would leave a null pointer, which setLockTypeString must not compare
// with.
constexpr std::array<const char*, C::kLockTypeCount> kLockTypeNames = {"LockPosition", "LockOrientation", "Lock",
                                                                      "LockWithParent", "JoinBodies"};

// The property iterator kind that walks three floats.
constexpr int kVector3IteratorKind = 3;
// The selection of body parts: the filters' categories and the granularity
// the tools answer for both.
constexpr std::uint32_t kBodyPartSelectionMask =
    SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts | SelectionFilter::kClimbToOwner;
// Unlike the selection mask, this one leaves out kClimbToOwner.
constexpr std::uint32_t kBodyPartOutputMask = SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts;
constexpr int kBodyPartGranularity = 6;

using LockTypeBinding =
    ExprParser::ReadWriteMethodType<C, std::string, &C::getLockTypeString, const std::string&, &C::setLockTypeString>;
using KeepOffsetBinding = ExprParser::ReadWriteMethodType<C, bool, &C::mustKeepOffset, bool, &C::setMustKeepOffset>;
using PositionStrengthBinding = ExprParser::ReadWriteMethodType<C, QX::Vector3, &C::getPositionStrengthFromFSM,
                                                                QX::Vector3, &C::setPositionStrengthFromFSM>;
using AngularStrengthBinding = ExprParser::ReadWriteMethodType<C, QX::Vector3, &C::getAngularStrengthFromFSM,
                                                               QX::Vector3, &C::setAngularStrengthFromFSM>;

QX::Vector3 readStrength(const AdvXMLParser::Element& element)
{
    const std::array<float, 3> components = readVector3Attributes(element);
    return QX::Vector3(components[0], components[1], components[2]);
}

void writeStrength(AdvXMLParser::Element& parent, const char* name, const QX::Vector3& strength)
{
    // A child of that name is used again if there is one, so writing twice into the same element
    // leaves one strength, not two.
    writeVector3Attributes(parent.getOrAddElement(name), strength[0], strength[1], strength[2]);
}

// The body part the character names as its default: the body part of the
// root joint's first child joint, else of the root joint.
MetaBodyData* defaultBodyOf(const CharacterData& character)
{
    // Without a root joint there is no default body part, and chooseDefaultObjects then leaves the
    // list empty.
    const StoredJoint* root = character.getRoot();
    if (!root)
        return nullptr;
    if (root->getNumChildJoints() > 0)
        return root->getChildJoint(0)->getMetaBody1();
    return root->getMetaBody1();
}

} // namespace

// Gives an empty text, not null, for a number out of range, so getLockTypeString can always make a
// string of it. Read back through setLockTypeString, the empty text becomes Lock.
const char* MetaBodyConstraintData::lockTypeName(int lockType)
{
    if (lockType < 0 || lockType >= kLockTypeCount)
        return "";
    return kLockTypeNames[static_cast<std::size_t>(lockType)];
}

// A new event starts with a body part taken from the current World, so its object list depends on
// what is open at that moment.
MetaBodyConstraintData::MetaBodyConstraintData(const std::string& name) : TriggeredEventData(name)
{
    chooseDefaultObjects();
}

MetaBodyConstraintData::MetaBodyConstraintData(const std::string& name, int lockType, int startFrame, int endFrame,
                                               int priority)
    : TriggeredEventData(name, startFrame, endFrame, priority), m_lockType(lockType)
{
    chooseDefaultObjects();
}

// The runtime constraint is not copied: it belongs to one event alone, and the copy has none until
// its own incarnate. No default objects are chosen either, so a clone keeps what the base class
// copied.
MetaBodyConstraintData::MetaBodyConstraintData(const MetaBodyConstraintData& other)
    : TriggeredEventData(other), m_lockType(other.m_lockType), m_positionStrength(other.m_positionStrength),
      m_angularStrength(other.m_angularStrength), m_mustKeepOffset(other.m_mustKeepOffset)
{
}

MetaBodyConstraintData::~MetaBodyConstraintData() = default;

// Takes over the settings of another event of this class, but not its name. Another type, null or
// the event itself changes nothing; without the last check a copy onto itself would drop the
// running constraint. That constraint goes because it was made from the settings now replaced. The
// fields are written directly, so setLockType does not mark the scene here.
void MetaBodyConstraintData::copyFrom(SymbolSource* other)
{
    auto* source = dynamic_cast<MetaBodyConstraintData*>(other);
    if (!source || source == this)
        return;
    m_constraint.reset();
    m_startFrame = source->m_startFrame;
    m_endFrame = source->m_endFrame;
    m_priority = source->m_priority;
    m_character = source->m_character;
    m_isEnabled = source->m_isEnabled;
    m_objectNames = source->m_objectNames;
    m_lockType = source->m_lockType;
    m_positionStrength = source->m_positionStrength;
    m_angularStrength = source->m_angularStrength;
    m_mustKeepOffset = source->m_mustKeepOffset;
}

ExprParser::ValuePtr MetaBodyConstraintData::getPropertyValue(int token)
{
    // The tokens are looked up on the first call and kept, so later calls compare integers only.
    static const int kNameToken = XMLNames::getToken("name");
    static const int kPreserveOffsetToken = XMLNames::getToken("preserveOffset");
    // The empty value hides the name here, and the base class is not asked for it.
    if (token == kNameToken)
        return ExprParser::ValuePtr();
    if (token == kPreserveOffsetToken) {
        // The offset is a property only while the lock type is LockWithParent. A change of type
        // therefore changes which properties the event has.
        if (m_lockType != LockWithParent)
            return ExprParser::ValuePtr();
        return ExprParser::proxyOf(KeepOffsetBinding::instance(), this);
    }
    return TriggeredEventData::getPropertyValue(token);
}

// The iterator gets a pointer into this event's own members, so it must not be used after the
// event is gone. It reaches the stored strengths, not those of a running constraint.
PropertyIterator MetaBodyConstraintData::getChildIterator(int token)
{
    static const int kAngularToken = XMLNames::getToken("AngularStrength");
    static const int kPositionToken = XMLNames::getToken("PositionStrength");
    if (token == kAngularToken)
        return PropertyIterator(kVector3IteratorKind, m_angularStrength.data());
    if (token == kPositionToken)
        return PropertyIterator(kVector3IteratorKind, m_positionStrength.data());
    return TriggeredEventData::getChildIterator(token);
}

int MetaBodyConstraintData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken("MetaBodyConstraint");
    return kToken;
}

std::unique_ptr<ObjectNode> MetaBodyConstraintData::clone()
{
    return std::make_unique<MetaBodyConstraintData>(*this);
}

void MetaBodyConstraintData::createXMLElement(AdvXMLParser::Element& parent)
{
    saveToXMLElement(parent.addElement(kXmlElementName));
}

ExprParser::ValuePtr MetaBodyConstraintData::getStartFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("startFrameNumber"));
}

ExprParser::ValuePtr MetaBodyConstraintData::getEndFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("endFrameNumber"));
}

// The end frame is not part of the range: with frames 4 to 10 the constraint is active from 4 to 9
// and off at 10, and equal frames never activate it. Activation is repeated on each call, not only
// on a change. A disabled event returns early, so its constraint is neither switched on nor off
// here.
void MetaBodyConstraintData::update(int frame)
{
    if (!m_constraint || !m_isEnabled)
        return;
    if (m_startFrame <= frame && frame < m_endFrame)
        m_constraint->activate();
    else
        m_constraint->deactivate();
}

void MetaBodyConstraintData::stopSimulation()
{
    if (!m_constraint)
        return;
    // The constraint is shut down while it still exists and then released. A second stop finds
    // none and does nothing.
    m_constraint->shutdown();
    m_constraint.reset();
}

void MetaBodyConstraintData::incarnate()
{
    // The previous run's magnets go with their runtime joints before the
    // new ones are made.
    m_constraint.reset();
    // The assignment alone would make the new object first and destroy the old one afterwards, so
    // the reset above has to stay a separate step.
    m_constraint = std::make_unique<MetaBodyConstraintRuntime>();
    m_constraint->build(*this);
}

// Replaces the object list by one default body part at most. The event's own character comes
// first, then the first entry of the scene's characters. The list is cleared at the start, so it
// stays empty when there is no World, no character or no body part.
void MetaBodyConstraintData::chooseDefaultObjects()
{
    setObjectNames({});
    World* world = World::getInstance();
    if (!world)
        return;
    CharacterData* character = m_character;
    if (!character) {
        const auto& characters = world->getScene().getCharacters();
        if (characters.empty())
            return;
        character = characters.begin()->second.get();
    }
    if (MetaBodyData* body = defaultBodyOf(*character))
        addObjectName(body->getFullName());
}

void MetaBodyConstraintData::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                                                  int& secondaryDrawMode)
{
    // The filters are read as well as written: the caller's maximum counts carry over, and the
    // rest is replaced.
    inFilter = SelectionFilter(kBodyPartSelectionMask, inFilter.getMaxCount(), nullptr);
    outFilter = SelectionFilter(kBodyPartOutputMask, outFilter.getMaxCount(), nullptr);
    drawMode = kBodyPartGranularity;
    secondaryDrawMode = kBodyPartGranularity;
}

// Makes the selected body parts the event's objects, in the order of the selection, and passes
// over other nodes. A null selection, or one without body parts, empties the list.
void MetaBodyConstraintData::setDependentSelection(SelectionEventSource* selection)
{
    std::vector<std::string> names;
    MetaBodyData* last = nullptr;
    if (selection) {
        for (ObjectNode* node : selection->getSelectedObjectNodes()) {
            auto* body = dynamic_cast<MetaBodyData*>(node);
            if (!body)
                continue;
            names.push_back(body->getFullName());
            last = body;
        }
    }
    setObjectNames(names);
    // Only the last body part gets the parent draw mode: with A and then B selected, both names
    // are stored but B alone is changed.
    if (last && (m_lockType == LockWithParent || m_lockType == JoinBodies))
        last->setDrawMode(kParentDrawMode);
}

void MetaBodyConstraintData::setLockType(int lockType)
{
    // The cast turns a negative number into a very large one, so a single comparison refuses both
    // ends; -1 becomes 4294967295 with 32 bits. A refused number leaves the type and the scene's
    // state alone.
    if (static_cast<unsigned>(lockType) >= static_cast<unsigned>(kLockTypeCount))
        return;
    m_lockType = lockType;
    markSceneModified();
}

std::string MetaBodyConstraintData::getLockTypeString()
{
    return lockTypeName(m_lockType);
}

void MetaBodyConstraintData::setLockTypeString(const std::string& name)
{
    // Any text that is not exactly one of the names, including an empty one or one in other letter
    // case, ends up as Lock.
    int lockType = Lock;
    for (int i = 0; i < kLockTypeCount; ++i) {
        if (name == kLockTypeNames[static_cast<std::size_t>(i)])
            lockType = i;
    }
    setLockType(lockType);
}

QX::Vector3 MetaBodyConstraintData::getPositionStrengthFromFSM()
{
    return m_constraint ? m_constraint->getPositionStrength() : m_positionStrength;
}

QX::Vector3 MetaBodyConstraintData::getAngularStrengthFromFSM()
{
    return m_constraint ? m_constraint->getAngularStrength() : m_angularStrength;
}

// During a run only the runtime constraint changes. The stored strength, which saveToXMLElement
// writes, keeps its value.
void MetaBodyConstraintData::setPositionStrengthFromFSM(QX::Vector3 strength)
{
    if (m_constraint)
        m_constraint->setPositionStrength(strength);
    else
        m_positionStrength = strength;
}

void MetaBodyConstraintData::setAngularStrengthFromFSM(QX::Vector3 strength)
{
    if (m_constraint)
        m_constraint->setAngularStrength(strength);
    else
        m_angularStrength = strength;
}

// Activates without looking at the frame range or the enabled flag. For an enabled event the next
// update decides by the frame again, so outside the range the effect lasts only until then.
void MetaBodyConstraintData::fireEnable()
{
    if (m_constraint)
        m_constraint->activate();
}

void MetaBodyConstraintData::fireDisable()
{
    if (m_constraint)
        m_constraint->deactivate();
}

AdvXMLParser::Element& MetaBodyConstraintData::saveToXMLElement(AdvXMLParser::Element& element)
{
    // Added before the common part, while lockType follows it. Moving either call changes the
    // order of the attributes in the saved element.
    element.addAttribute("keepOffset").setBoolValue(m_mustKeepOffset);
    TriggeredEventData::saveToXMLElement(element);
    element.addAttribute("lockType").setValue(getLockTypeString());
    writeStrength(element, "PositionStrength", m_positionStrength);
    writeStrength(element, "AngularStrength", m_angularStrength);
    return element;
}

void MetaBodyConstraintData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    const AdvXMLParser::Attribute& keepOffset = element.getAttribute("keepOffset");
    // A missing attribute means true. If it is there, only the exact text "true" counts, so "TRUE"
    // reads as false.
    m_mustKeepOffset = AdvXMLParser::XMLNode::isNull(keepOffset) || keepOffset.getValue() == "true";
    SceneData* scene = SceneData::getCurrentScene();
    // Scenes older than kLockTypeAttributeReleaseVersion carry the lock type in the event's name,
    // so there the name is matched against the lock types. Without a current scene the lockType
    // attribute is read.
    const bool namedInName = scene && scene->getReleaseVersion() < kLockTypeAttributeReleaseVersion;
    const AdvXMLParser::Attribute& lockType = element.getAttribute(namedInName ? "name" : "lockType");
    if (AdvXMLParser::XMLNode::isNull(lockType))
        setLockType(Lock);
    else
        setLockTypeString(lockType.getValue());
    TriggeredEventData::loadFromXMLElement(element);
    // A missing strength element leaves the strength the event already has, unlike a missing lock
    // type, which is set to Lock.
    const AdvXMLParser::Element& position = element.getElement("PositionStrength");
    if (!AdvXMLParser::XMLNode::isNull(position))
        m_positionStrength = readStrength(position);
    const AdvXMLParser::Element& angular = element.getElement("AngularStrength");
    if (!AdvXMLParser::XMLNode::isNull(angular))
        m_angularStrength = readStrength(angular);
    // A MetaBodies list takes the place of the object names, even when it is empty. It has to be
    // read after the base class has loaded, or the common part could overwrite it.
    const AdvXMLParser::Element& metaBodies = element.getElement("MetaBodies");
    if (!AdvXMLParser::XMLNode::isNull(metaBodies)) {
        m_objectNames.clear();
        for (int i = 0;; ++i) {
            const AdvXMLParser::Element& metaBody = metaBodies.getElement("MetaBody", i);
            // There is no count to loop to: the null element returned for the index after the last
            // MetaBody ends the list.
            if (AdvXMLParser::XMLNode::isNull(metaBody))
                break;
            m_objectNames.push_back(metaBody.getValue());
        }
    }
}

// Ties the script names to the methods, with the base event's class named as the parent. The
// strengths are bound to the FromFSM accessors, so a script reaches the running constraint when
// there is one.
void MetaBodyConstraintData::registerBindings()
{
    using namespace ExprParser;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(kScriptClassName, TriggeredEventData::kScriptClassName);
    addBinding(table, "incarnate", Method0Type<C, &C::incarnateFromFSM>::instance());
    addBinding(table, "fire", Method0Type<C, &C::fireEnable>::instance());
    addBinding(table, "endEvent", Method0Type<C, &C::fireDisable>::instance());
    // Only writes. Reading and writing the type as lockType is bound in the secondary registry
    // below.
    addBinding(table, "setType", WriteMethodType<C, const std::string&, &C::setLockTypeString>::instance());
    addBinding(table, "addMetaBody", WriteMethodType<C, const std::string&, &C::addMetaBodyFromFSM>::instance());
    addBinding(table, "clearMetaBodies", Method0Type<C, &C::clearMetaBodiesFromFSM>::instance());
    addBinding(table, "positionStrength", PositionStrengthBinding::instance());
    addBinding(table, "angularStrength", AngularStrengthBinding::instance());
    ReflectionRegistry::SymbolTable& properties = ReflectionRegistry::getSecondaryInstance().getClassSymbols(
        kScriptClassName, TriggeredEventData::kScriptClassName);
    addBinding(properties, "lockType", LockTypeBinding::instance());
}

} // namespace QXData
