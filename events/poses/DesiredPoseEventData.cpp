/*
 * Drives a character's joints towards a stored pose over a range of frames. The event keeps the
 * pose, a strength text and an entry blend period, which come from the scene file, the property
 * rows or scripts. Incarnating it turns the object names into joints and builds a blender on them;
 * update then drives that blender frame by frame, and stopSimulation drops it. Scripts can also
 * capture, fire and end the event directly, and these calls do nothing while there is no blender.
 * Edits that change the frames or the enabled state also renew the scene's overlap marks, since an
 * overlapped event ends differently.
 */
#include "events/poses/DesiredPoseEventData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "base/expr/properties/TypedNumber.h"
#include "base/expr/script/Expression.h"
#include "control/EffectorBase.h"
#include "control/RuntimeCharacter.h"
#include "events/TriggeredEventFactory.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/NodeRename.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace QXData {

namespace {

using D = DesiredPoseEventData;
using ExprParser::Method0Type;
using ExprParser::ReadWriteMethodType;
using ExprParser::WriteMethodType;

// The blend period is written and read under both of these attribute names, so they must stay as
// they are for existing files to load.
constexpr const char* kBlendPeriodHexName = "bentryBlendPeriod";
constexpr const char* kBlendPeriodName = "entryBlendPeriod";
constexpr const char* kStrengthName = "strength";
// Joints of one character, with the tools' part and owner flags.
constexpr std::uint32_t kInFilterMask =
    SelectionFilter::kJointCategory | SelectionFilter::kKeepParts | SelectionFilter::kClimbToOwner;
constexpr std::uint32_t kOutFilterMask = SelectionFilter::kJointCategory | SelectionFilter::kKeepParts;

std::unique_ptr<TriggeredEventData> createEvent(const std::string& name, int startFrame, int endFrame, int priority)
{
    return std::make_unique<DesiredPoseEventData>(name, startFrame, endFrame, priority);
}

// Gives null when the name stands for something other than a joint, so callers must check the
// result before use.
RelationshipData* resolveJoint(const std::string& name)
{
    return dynamic_cast<RelationshipData*>(SymbolResolver::getCurrent().resolveSource(name, nullptr, nullptr, false));
}

// Never gives null: without a World it throws, so callers can store the address of the result at
// once.
CharacterData& worldCharacter(const std::string& name)
{
    World* world = World::getInstance();
    if (!world)
        throw NotFoundException("character", name);
    return world->getCharacter(name);
}

// These names go into the main registry for scripts. The property names go into the secondary one,
// and "strength" is bound in both but to different setters.
void registerScriptNames()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(D::kClassName, TriggeredEventData::kScriptClassName);
    addBinding(table, "loadPoseDataFromFile",
               WriteMethodType<D, const std::string&, &D::loadPoseDataFromFile>::instance());
    addBinding(table, "loadPoseImport", WriteMethodType<D, const std::string&, &D::loadPoseImport>::instance());
    addBinding(table, "incarnate", Method0Type<D, &D::incarnate>::instance());
    addBinding(table, "capturePoseForBlend", Method0Type<D, &D::capturePoseForBlend>::instance());
    addBinding(table, "fireWithStrength", WriteMethodType<D, float, &D::fireWithStrength>::instance());
    addBinding(table, "fire", Method0Type<D, &D::fire>::instance());
    addBinding(table, "endEvent", Method0Type<D, &D::endEvent>::instance());
    addBinding(table, "characterName",
               WriteMethodType<D, const std::string&, &D::setCharacterNameFromFSM>::instance());
    addBinding(table, "strength", WriteMethodType<D, const std::string&, &D::setStrengthFromFSM>::instance());
    addBinding(table, "root", WriteMethodType<D, const std::string&, &D::setRootFromFSM>::instance());
    addBinding(table, "addJointWithChildren",
               WriteMethodType<D, const std::string&, &D::addJointWithChildren>::instance());
    addBinding(table, "entryBlendPeriod", WriteMethodType<D, float, &D::setEntryBlendPeriodFromFSM>::instance());
}

// Each of these can be read as well as written. The setters bound here are the ones that check
// their input and mark the scene as modified where they do so.
void registerProperties()
{
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getSecondaryInstance().getClassSymbols(
        D::kClassName, TriggeredEventData::kScriptClassName);
    addBinding(table, "strength",
               ReadWriteMethodType<D, const std::string&, &D::getStrength, const std::string&, &D::setStrength>::instance());
    addBinding(table, "character",
               ReadWriteMethodType<D, std::string, &D::getCharacterName, const std::string&,
                                   &D::setCharacterByName>::instance());
    addBinding(table, "blendPeriod",
               ReadWriteMethodType<D, float, &D::getEntryBlendPeriod, float, &D::setEntryBlendPeriod>::instance());
}

// Every joint at or below the nodes, once, each node before its children.
void collectJoints(ObjectNode* node, std::vector<RelationshipData*>& joints)
{
    if (!node)
        return;
    // A node can be reached twice when it is selected together with one of its ancestors. With Hip
    // and Knee both selected, the Knee is found below the Hip first and skipped the second time.
    if (auto* joint = dynamic_cast<RelationshipData*>(node);
        joint && std::find(joints.begin(), joints.end(), joint) == joints.end())
        joints.push_back(joint);
    for (ObjectNode* child : node->getChildren())
        collectJoints(child, joints);
}

// The parser's reason alone: its message quotes the statement and marks the
// place on lines of their own, then gives the reason after ": " on the
// last. The person typed the text into one row, which the refusal quotes.
std::string expressionFault(const std::string& message)
{
    // For a message of a single line find_last_of gives npos, and npos + 1 wraps to 0, so the
    // whole message is kept.
    std::string reason = message.substr(message.find_last_of('\n') + 1);
    // Only the text up to the first ": " is cut. "Error: bad name: x" becomes "bad name: x", and a
    // line without a colon stays whole.
    const std::size_t colon = reason.find(": ");
    if (colon != std::string::npos)
        reason.erase(0, colon + 2);
    return reason;
}

} // namespace

// Leaves out kDefaultStrength, which the constructor below sets. Loading an element fills the
// strength in from its attribute.
DesiredPoseEventData::DesiredPoseEventData(const std::string& name) : TriggeredEventData(name) {}

DesiredPoseEventData::DesiredPoseEventData(const std::string& name, int startFrame, int endFrame, int priority)
    : TriggeredEventData(name, startFrame, endFrame, priority), m_strength(kDefaultStrength)
{
}

// The blender is not copied, so a copy made from a running event must be incarnated before it can
// drive anything.
DesiredPoseEventData::DesiredPoseEventData(const DesiredPoseEventData& other)
    : TriggeredEventData(other), m_strength(other.m_strength), m_pose(other.m_pose),
      m_entryBlendPeriod(other.m_entryBlendPeriod)
{
}

DesiredPoseEventData::~DesiredPoseEventData() = default;

// Must run before events of this kind are created by the factories or their names are used in
// scripts. The creator function serves requests that give frames and a priority, and the class
// factory serves creation by element name.
void DesiredPoseEventData::registerKind()
{
    registerScriptNames();
    registerProperties();
    PoseToolOptions::registerProperties();
    TriggeredEventFactory::registerKindCreator(TriggeredEventInterface::DESIRED_POSE, &createEvent);
    constexpr bool kRecordBase = false;
    ClassFactory<TriggeredEventInterface>::getInstance().registerClass<DesiredPoseEventData>(kElementName, kRecordBase);
    ClassFactory<SymbolSource>::getInstance().registerClass<DesiredPoseEventData>(std::string(), kRecordBase);
}

std::unique_ptr<ObjectNode> DesiredPoseEventData::clone()
{
    return std::make_unique<DesiredPoseEventData>(*this);
}

// The token is looked up on the first call and kept. The argument plays no part.
int DesiredPoseEventData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

PropertyIterator DesiredPoseEventData::getChildIterator(int token)
{
    static const int kOptionsToken = XMLNames::getToken(PoseToolOptions::kElementName);
    // The tool options are the one child this class adds. Other tokens go to the base class.
    if (token == kOptionsToken)
        return PropertyIterator(&m_poseToolOptions);
    return TriggeredEventData::getChildIterator(token);
}

AdvXMLParser::Element& DesiredPoseEventData::saveToXMLElement(AdvXMLParser::Element& element)
{
    TriggeredEventData::saveToXMLElement(element);
    element.addAttribute(kStrengthName).setValue(m_strength);
    writeFloatAttribute(element, m_entryBlendPeriod, kBlendPeriodHexName, kBlendPeriodName);
    m_pose.saveToElement(element.addElement(kPoseElementName));
    // A missing child comes back as a null element, not a null pointer, so it is tested with
    // isNull. An options element that is already there is filled again instead of adding a second
    // one.
    AdvXMLParser::Element* options = &element.getElement(PoseToolOptions::kElementName);
    if (AdvXMLParser::XMLNode::isNull(*options))
        options = &element.addElement(PoseToolOptions::kElementName);
    m_poseToolOptions.saveToXMLElement(*options);
    return element;
}

void DesiredPoseEventData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TriggeredEventData::loadFromXMLElement(element);
    // The text is taken as it stands in the file. The checks in setStrength apply to edits, not to
    // loading.
    m_strength = element.getAttribute(kStrengthName).getValue();
    // A missing pose element reads as the empty pose.
    m_pose.loadFromElement(element.getElement(kPoseElementName));
    // A file without this element leaves the options at the values they already have.
    const AdvXMLParser::Element& options = element.getElement(PoseToolOptions::kElementName);
    if (!AdvXMLParser::XMLNode::isNull(options))
        m_poseToolOptions.loadFromXMLElement(options);
    m_entryBlendPeriod = readFloatAttribute(element, kBlendPeriodHexName, kBlendPeriodName);
}

void DesiredPoseEventData::createXMLElement(AdvXMLParser::Element& parent)
{
    saveToXMLElement(parent.addElement(kElementName));
}

ExprParser::ValuePtr DesiredPoseEventData::getStartFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("startFrameNumber"));
}

ExprParser::ValuePtr DesiredPoseEventData::getEndFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("endFrameNumber"));
}

// Has to follow a change of the frames or the enabled state, because the overlaps are worked out
// from the events as they are at the time of the call. Without an open scene there is nothing to
// mark.
void DesiredPoseEventData::remarkOverlaps()
{
    if (SceneData* scene = SceneData::getCurrentScene())
        scene->updateEventOverlaps(m_character);
}

void DesiredPoseEventData::setEnabled(bool enabled)
{
    m_isEnabled = enabled;
    remarkOverlaps();
}

void DesiredPoseEventData::setStartFrameNumber(int frame)
{
    // The base class stores the new frame first, so the overlaps are worked out from the new
    // range.
    TriggeredEventData::setStartFrameNumber(frame);
    remarkOverlaps();
}

void DesiredPoseEventData::setFrameRange(int startFrame, int endFrame)
{
    TriggeredEventData::setFrameRange(startFrame, endFrame);
    remarkOverlaps();
}

// Neither moves the end frame nor renews the overlap marks, as setStartFrameNumber does. The start
// may therefore pass the end, which leaves update an empty range to drive.
void DesiredPoseEventData::setStartFrameOnly(int frame)
{
    m_startFrame = frame;
    markSceneModified();
}

void DesiredPoseEventData::setEndFrameOnly(int frame)
{
    m_endFrame = frame;
    markSceneModified();
}

void DesiredPoseEventData::captureFromCharacter()
{
    capturePoseAt(FrameBufferPositions::getCurrent());
}

// Without a character the old pose stays and the scene is not marked as modified.
void DesiredPoseEventData::capturePoseAt(FrameBufferIterator* position)
{
    if (!m_character)
        return;
    m_character->capturePose(m_pose, position);
    markSceneModified();
}

// With capture false the pose taken from the earlier character is kept.
void DesiredPoseEventData::setCharacterAndCapture(CharacterData* character, bool capture)
{
    m_character = character;
    if (capture)
        captureFromCharacter();
}

void DesiredPoseEventData::setCharacterByName(const std::string& name)
{
    // The lookup can throw, and in that case the event still has its old character.
    m_character = &worldCharacter(name);
    markSceneModified();
}

std::string DesiredPoseEventData::getCharacterName() const
{
    return m_character ? m_character->getName() : std::string();
}

// Accepts a number from 0 up to the largest float, or an expression, and keeps the text as typed.
// "0.5" is stored, "-1" is refused as out of range, and text that is no single number goes on to
// the parser. Empty text is ignored and the old strength stays.
void DesiredPoseEventData::setStrength(const std::string& strength)
{
    if (strength.empty())
        return;
    using Properties::TypedNumber;
    const TypedNumber::Reading number = TypedNumber::read(
        TypedNumber::Type::Real, {0.0, std::numeric_limits<float>::max()}, kStrengthLabel, strength);
    // Text that reads as no number at all is an expression; a number the
    // drive cannot use is refused as the reading says.
    if (number.fault == TypedNumber::Fault::NotFinite || number.fault == TypedNumber::Fault::OutOfRange)
        throw QXException(number.refusal);
    if (number.fault == TypedNumber::Fault::NotOneNumber) {
        // Parsed only to find faults. The expression object is thrown away and the text itself is
        // what gets stored.
        ExprParser::Expression expression;
        constexpr bool kAllowAssign = false;
        constexpr bool kAllowEmpty = false;
        constexpr bool kResolveNames = true;
        try {
            expression.setExpression(strength, nullptr, kAllowAssign, kAllowEmpty, nullptr, kResolveNames);
        } catch (const QXException& error) {
            // The parser's message is worded anew, so that the person sees the row's label, the
            // typed text and one reason.
            throw QXException(TypedNumber::refusalText(
                kStrengthLabel, strength, "it must be a number or an expression: " + expressionFault(error.what())));
        }
    }
    // Reached only when no check has thrown, so a refused text leaves the earlier strength in
    // place.
    m_strength = strength;
    markSceneModified();
}

// Does the work of one frame: capture at the start, drive within the range, let go on the last
// frame. The steps are separate tests because one frame can be several of these, as when an event
// runs from 5 to 6.
void DesiredPoseEventData::update(int frame)
{
    if (!m_blender || !m_isEnabled)
        return;
    // A period that is not a number blends as any period other than 0.
    if (!(m_entryBlendPeriod == 0.0f) && frame == m_startFrame) {
        // The blend needs the pose the character has as the event begins, so it is captured before
        // the first drive, and the blender's time goes back to 0 for each new start.
        m_blender->captureStartPose(*this, FrameBufferPositions::getCurrent());
        m_blender->setTime(0.0f);
    }
    // The end frame is not driven. An event from 5 to 8 drives at 5, 6 and 7, and 7 is also the
    // frame on which it lets go.
    if (m_startFrame <= frame && frame < m_endFrame)
        m_blender->drive(0.0f);
    if (frame != m_endFrame - 1)
        return;
    // An overlapped event leaves the joints it does not drive to the event
    // that goes on.
    if (m_overlapped) {
        m_blender->release();
        return;
    }
    // An event that is not overlapped resets the calibration of the character's effectors as a
    // whole, including those of joints it did not drive.
    auto* runtime = m_character ? dynamic_cast<RuntimeCharacter*>(m_character->getRuntimeCharacter()) : nullptr;
    if (!runtime)
        return;
    for (EffectorBase* effector : runtime->getEffectors())
        effector->setCalibration(PoseBlender::kReleaseCalibration);
}

void DesiredPoseEventData::stopSimulation()
{
    // A second stop, or a stop before incarnate, has nothing to do. After a stop, update and the
    // script calls return early until the event is incarnated again.
    if (!m_blender)
        return;
    m_blender->clear();
    m_blender.reset();
}

void DesiredPoseEventData::incarnate()
{
    std::vector<RelationshipData*> joints;
    // A name that does not resolve to a joint is skipped without an error, so the event goes on
    // with the joints that are left. With none left it still gets a blender.
    for (const std::string& name : m_objectNames) {
        if (RelationshipData* joint = resolveJoint(name))
            joints.push_back(joint);
    }
    buildBlender(joints);
}

// Starts from a new blender each time, so a start pose captured in an earlier run does not carry
// over.
void DesiredPoseEventData::buildBlender(const std::vector<RelationshipData*>& joints)
{
    m_blender = std::make_unique<PoseBlender>();
    m_blender->build(*this, joints);
}

void DesiredPoseEventData::partRenamed(CharacterData& character, const NodeRename& rename)
{
    TriggeredEventData::partRenamed(character, rename);
    // Only the event's own character concerns its pose. followRename both applies the rename and
    // tells whether the pose changed, so the scene is marked only when it did.
    if (m_character == &character && m_pose.followRename(rename))
        markSceneModified();
}

// Takes in each joint of the character, by full name. Without a character the present names are
// kept.
void DesiredPoseEventData::chooseDefaultObjects()
{
    if (!m_character)
        return;
    std::vector<std::string> names;
    for (const auto& [jointName, joint] : m_character->getRelationships())
        names.push_back(joint->getFullName());
    setObjectNames(names);
}

void DesiredPoseEventData::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter,
                                                int& drawMode, int& secondaryDrawMode)
{
    // Only the count limit is carried over from the caller's filters. The mask and the character
    // are replaced, so joints of other characters cannot be picked.
    inFilter = SelectionFilter(kInFilterMask, inFilter.getMaxCount(), m_character);
    outFilter = SelectionFilter(kOutFilterMask, outFilter.getMaxCount(), m_character);
    drawMode = kSelectionGranularity;
    secondaryDrawMode = kSelectionGranularity;
}

// Replaces the whole list. Without a selection it becomes empty, and selected nodes that are no
// joints or belong to another character are left out.
void DesiredPoseEventData::setDependentSelection(SelectionEventSource* selection)
{
    std::vector<std::string> names;
    if (selection) {
        for (ObjectNode* node : selection->getSelectedObjectNodes()) {
            auto* joint = dynamic_cast<RelationshipData*>(node);
            if (joint && joint->getCharacter() == m_character)
                names.push_back(joint->getFullName());
        }
    }
    setObjectNames(names);
}

void DesiredPoseEventData::setCharacterNameFromFSM(const std::string& name)
{
    // Looked up before anything is changed, so an unknown World leaves the event as it was.
    CharacterData& character = worldCharacter(name);
    m_character = &character;
    // Without the editing tools the character stands for its own selection,
    // as a selection of one character gives.
    EditingSelection* selection = EditingSelection::getCurrent();
    const std::vector<ObjectNode*> nodes =
        selection ? selection->getCharacterSelectedNodes(character) : std::vector<ObjectNode*>{&character};
    std::vector<RelationshipData*> joints;
    for (ObjectNode* node : nodes)
        collectJoints(node, joints);
    // The old names are dropped only now, after the joints have been gathered, and the new ones
    // follow the order in which collectJoints met them.
    m_objectNames.clear();
    for (RelationshipData* joint : joints)
        m_objectNames.push_back(joint->getFullName());
}

// Adds to the list instead of replacing it, so a script can build up several branches by calling
// it repeatedly. A name that is no joint is ignored.
void DesiredPoseEventData::addJointWithChildren(const std::string& name)
{
    RelationshipData* joint = resolveJoint(name);
    if (!joint)
        return;
    // The first joint added settles the character when none is set. Joints of another character
    // are then refused with a console line, and the list stays unchanged.
    if (!m_character) {
        m_character = joint->getCharacter();
    } else if (m_character != joint->getCharacter()) {
        printConsoleLine(kOtherCharacterWarning + name);
        return;
    }
    std::vector<RelationshipData*> subtree;
    joint->collectSubtree(subtree);
    m_objectNames.push_back(name);
    for (RelationshipData* below : subtree)
        m_objectNames.push_back(below->getFullName());
    // std::unique removes only equal neighbours, so the names are sorted first. Adding Knee and
    // then Hip above it thus leaves one entry for each full name.
    std::sort(m_objectNames.begin(), m_objectNames.end());
    m_objectNames.erase(std::unique(m_objectNames.begin(), m_objectNames.end()), m_objectNames.end());
}

void DesiredPoseEventData::loadPoseDataFromFile(const std::string& path)
{
    m_pose.load(path);
}

void DesiredPoseEventData::loadPoseImport(const std::string& name)
{
    // The name is that of an import in the project, which supplies the path. loadPoseDataFromFile
    // takes a path directly.
    m_pose.load(FileProject::getInstance().getImportPath(kPoseImportType, name));
}

// Captures the start pose on a script's demand. Unlike update at the start frame, it leaves the
// blender's time as it is.
void DesiredPoseEventData::capturePoseForBlend()
{
    if (m_blender)
        m_blender->captureStartPose(*this, FrameBufferPositions::getCurrent());
}

// Drives once for each call, regardless of the frame range and the enabled state that update looks
// at.
void DesiredPoseEventData::fire()
{
    if (m_blender)
        m_blender->drive(0.0f);
}

void DesiredPoseEventData::fireWithStrength(float strength)
{
    if (m_blender)
        m_blender->drive(strength);
}

// Releases the joints but keeps the blender, so a later fire still reaches it without another
// incarnate.
void DesiredPoseEventData::endEvent()
{
    if (m_blender)
        m_blender->release();
}

} // namespace QXData
