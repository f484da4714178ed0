/*
 * Holds a stored character with its body parts, joints, markers, sensors, effectors, calibrations
 * and poses, reads and writes it as XML, and drives its run-time counterpart. Loading follows a
 * fixed order, because later parts look up earlier ones by name. For a simulation, incarnate makes
 * the run-time objects, startRun raises the physics level and disincarnate takes the objects down
 * again. The maps own the parts, while the node tree merely links them, so both have to be kept in
 * step. The World knows the character by name and is told whenever that name changes.
 */
#include "scene/model/CharacterData.h"

#include "base/core/DuplicateNameException.h"
#include "base/core/FrameBuffer.h"
#include "base/core/FrameBufferIterator.h"
#include "base/core/ConsoleLine.h"
#include "base/core/NotFoundException.h"
#include "base/core/QXException.h"
#include "base/core/TypeName.h"
#include "base/core/ClassFactory.h"
#include "base/core/FileUtils.h"
#include "base/core/StringUtils.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/BindingSupport.h"
#include "base/expr/values/ReadMethodType.h"
#include "base/expr/values/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/WriteMethodType.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "platform/os/SystemPaths.h"
#include "scene/model/CharacterCreator.h"
#include "scene/model/Characterization.h"
#include "scene/model/RigNode.h"
#include "scene/nodes/CollisionModelData.h"
#include "scene/nodes/FrameBufferPositions.h"
#include "scene/nodes/InertialBodyData.h"
#include "scene/nodes/NodeDeletionContext.h"
#include "scene/nodes/PhysicsLevel.h"
#include "scene/nodes/PoseLoader.h"
#include "scene/nodes/RendererHandle.h"
#include "scene/nodes/StoredJointCreator.h"
#include "scene/nodes/WorldAccessor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

constexpr const char* calibrationsElement = "Calibrations";
constexpr const char* desiredPosesElement = "DesiredPoses";
constexpr const char* nameAttribute = "name";
constexpr const char* metaBodyElement = "MetaBody";
constexpr const char* rigElement = "Rig";
constexpr const char* typeNameAttribute = "typeName";
constexpr const char* environmentClassName = "BackGroundData";
constexpr const char* effectorKind = "EffectorData";
constexpr const char* relationshipKind = "RelationshipData";
constexpr const char* markerMaterial = "characters";
constexpr float markerSize = 0.05f;
constexpr const char* runtimeEffectorKind = "Effector";
constexpr const char* characterElementName = "Character";
// The marker colours of the World's characters, by their place in its list.
constexpr const char* characterColours[] = {"blue", "brown", "green", "red", "cyan", "magenta", "yellow"};
// What a restart gives every body part's run-time body.
constexpr float restartMass = 0.1f;
// How far from the identity an empty pose's root may be and still count as
// no pose.
constexpr float identityTolerance = 1e-6f;

// Compares the sixteen elements one by one: a single element off by 0.000002 already makes the
// answer false.
bool isNearIdentity(const QX::Matrix4& matrix)
{
    const float* values = matrix.data();
    const float* identity = QX::Matrix4::identity().data();
    for (int i = 0; i < 16; ++i)
        if (std::fabs(values[i] - identity[i]) > identityTolerance)
            return false;
    return true;
}

// base without its trailing digits, numbered 01, 02, ... until taken() no
// longer holds; the first candidate is always numbered.
template <typename Taken>
std::string numberedName(const std::string& name, Taken taken)
{
    std::string base = name;
    // The cast matters for characters outside ASCII, since isdigit is undefined for negative
    // values.
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back())))
        base.pop_back();
    // A name made of digits alone would leave nothing to number, so it is kept whole: "12" becomes
    // "1201".
    if (base.empty())
        base = name;
    // "Box07" is cut to "Box" and tried as "Box01", then "Box02" and so on; from 10 on no zero is
    // put in front. A taken first candidate is asked about twice, since the loop starts again at
    // 1.
    std::string candidate = base + "01";
    for (int i = 1; taken(candidate); ++i)
        candidate = base + (i < 10 ? "0" : "") + std::to_string(i);
    return candidate;
}

// Marks the subtree dirty and recomputes each node's world transform at the
// position.
void recomputeWorldTransforms(ObjectNode& node, FrameBufferIterator* position)
{
    // Called for its effect, the result being dropped. The parent goes before its children, and
    // updateTransforms has marked the subtree dirty beforehand.
    node.getWorldTM(position);
    for (ObjectNode* child : node.getChildren())
        recomputeWorldTransforms(*child, position);
}

std::string toLower(std::string text)
{
    // tolower is undefined for negative values, hence the unsigned character.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The last joint of the map, in name order, whose lower-case name is the
// given one.
StoredJoint* findNoCase(const PointainerMap<std::string, StoredJoint>& joints, const std::string& lowerName)
{
    // There is no early exit: among joints whose names differ only in case, a later match replaces
    // an earlier one.
    StoredJoint* found = nullptr;
    for (const auto& [name, joint] : joints)
        if (toLower(name) == lowerName)
            found = joint.get();
    return found;
}

constexpr const char* markersElement = "Markers";
constexpr const char* sensorsElement = "Sensors";
constexpr const char* effectorsElement = "Effectors";
constexpr const char* connectorsElement = "ControllerConnectors";
constexpr const char* relationshipsElement = "Relationships";
constexpr const char* rootElement = "Root";
constexpr const char* metaBodiesElement = "MetaBodies";
constexpr const char* skeletonElement = "Skeleton";
constexpr const char* expressionManagerElement = "ExpressionManager";
constexpr const char* virtualMuscleSelectionElement = "VirtualMuscleSelection";
constexpr const char* virtualMuscleElement = "VirtualMuscle";
constexpr const char* connectorKind = "ControllerConnector";
constexpr const char* controllerNameAttribute = "controllerName";
constexpr const char* nullJointKind = "Null";
constexpr const char* freeBodyJointSuffix = "Root";
constexpr const char* markerParentKind = "MarkerParent";
constexpr const char* rawSensorSymbol = "UnNormalized";
// The operation kinds of isEligible.
constexpr int anyCharacterOperations[] = {0, 3, 4, 8, 9};
// With the table above, the one below and the rig-file kind, the numbers 0 to 9 are each listed
// once; isEligible refuses other numbers.
constexpr int userCharacterOperations[] = {1, 2};
constexpr int nonEnvironmentOperations[] = {5, 6};
constexpr int rigFileOperation = 7;

template <std::size_t N>
bool isOneOf(int kind, const int (&kinds)[N])
{
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// Tells an absent attribute from one that is present but empty.
bool hasAttribute(const Element& element, const char* name)
{
    return !XMLNode::isNull(element.getAttribute(name));
}

// Sets the flag for as long as it lives.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Also runs when the guarded code throws. It sets false instead of the former value, so two
    // scopes on one flag must not be nested.
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

// The node and its descendants, parents before children.
void runPostLoadOn(ObjectNode& node)
{
    // Only joints have a step to run, but the walk passes through other nodes as well, since
    // joints can hang below them. The step runs before the children are listed, so its changes to
    // them are seen.
    if (auto* joint = dynamic_cast<StoredJoint*>(&node))
        joint->postLoad();
    // Copied: a post-load step may rearrange the children.
    const std::vector<ObjectNode*> children = node.getChildren();
    for (ObjectNode* child : children)
        runPostLoadOn(*child);
}

// Every child element of the character element's container, in document
// order; none when the container is absent.
template <typename Read>
void forEachRecord(const Element& characterElement, const char* containerName, Read read)
{
    // Containers are looked up by name, so their order within the character element doesn't
    // matter.
    const Element& container = characterElement.getElement(containerName);
    if (XMLNode::isNull(container))
        return;
    for (AdvXMLParser::ElementIterator it(container); !it.atEnd(); ++it)
        read(*it);
}

// Replaces the map's records by those read; the map is touched only once
// everything has been read.
template <typename T>
void replaceRecords(PointainerMap<std::string, T>& map, PointainerMap<std::string, T>& loaded)
{
    map.clear();
    // Moves the records out and leaves empty pointers behind, so the caller has to discard
    // `loaded` afterwards.
    for (auto& [name, record] : loaded)
        map.add(name, std::move(record));
}

} // namespace

// Registers the named containers, binds the rig manager and gets the root joint before calling
// reset, which sets the defaults and links the root into the node tree.
CharacterData::CharacterData()
    : m_markerGeometry(Geometry::Cuboid, QX::Vector3(markerSize, markerSize, markerSize)),
      m_jointMaps{&m_topLevelJoints, &m_nestedJoints},
      m_disabledCollisionPairs(this)
{
    using Bodies = PointainerMap<std::string, MetaBodyData>;
    using Markers = PointainerMap<std::string, Marker>;
    using Effectors = PointainerMap<std::string, EffectorBaseData>;
    using Sensors = PointainerMap<std::string, SensorData>;
    // The wrappers are given the addresses of the member maps, not copies of them. The maps must
    // therefore stay where they are for as long as the containers exist.
    m_containers.add("MetaBodies", std::make_unique<SymbolMap<Bodies>>(&m_metaBodies));
    m_containers.add("Markers", std::make_unique<SymbolMap<Markers>>(&m_markers));
    m_containers.add("Effectors", std::make_unique<SymbolMap<Effectors>>(&m_effectors));
    m_containers.add("Sensors", std::make_unique<SymbolMap<Sensors>>(&m_sensors));
    m_containers.add("Calibrations", std::make_unique<SymbolMapWithChildNameValidation<Calibrations>>(&m_calibrations));
    m_containers.add("DesiredPoses", std::make_unique<SymbolMapWithChildNameValidation<DesiredPoses>>(&m_desiredPoses));
    // Both joint maps appear under one container name, so a lookup need not know whether a joint
    // is nested or top-level.
    m_containers.add("Joints", std::make_unique<MultiSymbolMap<JointMap>>(&m_jointMaps));
    m_markerGeometry.setRenderMaterial(markerMaterial);
    m_rigManager.setCharacter(this);
    // With no joint library installed the root stays null, which is why other methods test it
    // before use.
    if (StoredJointCreator* creator = StoredJointCreator::getInstance())
        m_root = creator->create(rootJointKind);
    reset();
}

CharacterData::~CharacterData() = default;

void CharacterData::reset()
{
    // The node part's reader resets the node first; the character's
    // readers never empty what they do not read.
    if (m_readingNodePart)
        return;
    m_totalMass = 0.0f;
    m_scaleFactor = 1.0f;
    m_refScaleFactor = 1.0f;
    m_createDefaultCollisionModel = false;
    m_isFrozen = false;
    m_isTimelineExpanded = true;
    m_timelineTrackCount = defaultTimelineTrackCount;
    // The map owns the joints and is about to destroy them, so the node tree has to drop its links
    // first.
    for (const auto& [name, joint] : m_topLevelJoints)
        removeChild(joint.get());
    m_topLevelJoints.clear();
    m_nestedJoints.clear();
    m_sensors.clear();
    m_effectors.clear();
    m_calibrations.clear();
    m_desiredPoses.clear();
    m_controllerConnectors.clear();
    // The root joint is kept through a reset: it is emptied and bound to this character again, and
    // linked below if it is not yet a child.
    if (m_root) {
        m_root->reset();
        m_root->setCharacter(this);
    }
    m_markers.clear();
    // The joints and markers above refer to the body parts: these go last,
    // as in the destructor.
    m_metaBodies.clear();
    m_virtualMuscleSelection.clear();
    m_rigManager.clearRigNodeList();
    if (m_root && m_root->getParent() != this)
        addChild(m_root.get(), false);
    m_storedPhysicsLevel = defaultStoredPhysicsLevel;
    m_physicsLevel = 0;
    m_momentumScaleFactor = 1.0f;
    m_characterVersion = currentCharacterVersion;
    m_transitionFactor = 0.0f;
    // The name itself is not changed here, but the World stops knowing the character by it until
    // it is registered again, as setName and readNodePart do.
    if (m_world)
        m_world->forgetCharacterName(getName());
}

// A container name wins over a child node of the same name, and a child node wins over the records
// inside the containers. Those are searched in the order of the list, so a joint hides a body part
// with the same name. Calibrations and desired poses are not in that list and are reached through
// their container. Returns null when nothing matches.
SymbolSource* CharacterData::getChildSymbol(const std::string& name)
{
    if (SymbolSource* container = m_containers.find(name))
        return container;
    if (SymbolSource* child = TransformNode::getChildSymbol(name))
        return child;
    static constexpr const char* fallbackContainers[] = {"Joints", "MetaBodies", "Effectors", "Sensors", "Markers"};
    for (const char* containerName : fallbackContainers)
        if (SymbolSource* found = m_containers.get(containerName).getChildSymbol(name))
            return found;
    return nullptr;
}

// Turns user and prop characters into reference characters. The environment is left alone, and so
// is an empty type name, which getKind already counts as a reference.
void CharacterData::makeReferenceCharacter()
{
    if (isEnvironment())
        return;
    if (isUserCharacter() || m_typeName == propTypeName)
        m_typeName = referenceTypeName;
}

// The environment keeps its type whatever the file says; elsewhere an empty type name reads as the
// reference type.
std::string CharacterData::readTypeName(const Element& element) const
{
    if (isEnvironment())
        return m_typeName;
    std::string typeName = element.getAttribute(typeNameAttribute).getValue();
    return typeName.empty() ? referenceTypeName : typeName;
}

// The tests go from special to general: environment, prop, then reference, which includes an empty
// type name. What remains is a simulation character, whatever its type name.
CharacterData::Kind CharacterData::getKind() const
{
    if (isEnvironment())
        return Kind::Environment;
    if (m_typeName == propTypeName)
        return Kind::Prop;
    if (m_typeName.empty() || m_typeName == referenceTypeName)
        return Kind::Reference;
    return Kind::Simulation;
}

const char* CharacterData::getKindDisplayName(Kind kind)
{
    // The simulation case leaves by the final return, so a value outside the enumeration also gets
    // a name.
    switch (kind) {
    case Kind::Environment:
        return "Environment Character";
    case Kind::Prop:
        return "Prop Character";
    case Kind::Reference:
        return "Reference Character";
    case Kind::Simulation:
        break;
    }
    return "Simulation Character";
}

// True for reference and prop characters. The environment is neither special nor a user character,
// so callers have to ask about it separately.
bool CharacterData::isSpecialCharacter() const
{
    if (isEnvironment())
        return false;
    return m_typeName.empty() || m_typeName == referenceTypeName || m_typeName == propTypeName;
}

// True for exactly those characters that getKind reports as Simulation.
bool CharacterData::isUserCharacter() const
{
    return !isEnvironment() && !isSpecialCharacter();
}

// This and the next three permissions share one rule: they are refused to user characters and
// granted to the environment, reference and prop characters.
bool CharacterData::allowsBodyPartEditing() const
{
    return isEnvironment() || isSpecialCharacter();
}

bool CharacterData::allowsMarkerEditing() const
{
    return isEnvironment() || isSpecialCharacter();
}

bool CharacterData::allowsCollisionPairEditing() const
{
    return isEnvironment() || isSpecialCharacter();
}

bool CharacterData::allowsMassEditing() const
{
    return isEnvironment() || isSpecialCharacter();
}

std::string CharacterData::getFullName()
{
    return getName();
}

void CharacterData::addMarker(const std::string& name, std::unique_ptr<Marker>&& marker)
{
    if (!marker)
        return;
    // The plain pointer is taken before the move, which leaves `marker` empty.
    Marker* added = marker.get();
    m_markers.add(name, std::move(marker));
    added->setCharacter(this);
}

std::unique_ptr<Marker> CharacterData::releaseMarker(const Marker& marker)
{
    // Matched by address, not by name; the caller becomes the owner.
    return m_markers.releaseElement(&marker);
}

// A null calibration stands for a new empty one. The record's name is set to the map's key, so the
// two agree. A duplicate name throws before anything has changed.
CalibrationData& CharacterData::addCalibration(const std::string& name, std::unique_ptr<CalibrationData>&& calibration)
{
    if (m_calibrations.contains(name))
        throw DuplicateNameException("CalibrationData", name);
    if (!calibration)
        calibration = std::make_unique<CalibrationData>();
    CalibrationData& added = *calibration;
    added.setName(name);
    m_calibrations.add(name, std::move(calibration));
    return added;
}

void CharacterData::addDesiredPose(const std::string& name, std::unique_ptr<DesiredPoseData>&& pose)
{
    m_desiredPoses.add(name, std::move(pose));
}

void CharacterData::loadCalibrations(const Element& characterElement)
{
    // Read into a local map first: if a record fails to load, the exception leaves the present
    // calibrations untouched.
    Calibrations loaded;
    forEachRecord(characterElement, calibrationsElement, [&loaded](Element& record) {
        auto calibration = std::make_unique<CalibrationData>();
        calibration->load(record);
        const std::string name = record.getAttribute(nameAttribute).getValue();
        // Set after the load so that the record's name is the attribute's value, the same as its
        // key.
        calibration->setName(name);
        loaded.add(name, std::move(calibration));
    });
    replaceRecords(m_calibrations, loaded);
}

void CharacterData::loadDesiredPoses(const Element& characterElement)
{
    DesiredPoses loaded;
    forEachRecord(characterElement, desiredPosesElement, [&loaded](Element& record) {
        auto pose = std::make_unique<DesiredPoseData>();
        pose->loadFromElement(record);
        loaded.add(record.getAttribute(nameAttribute).getValue(), std::move(pose));
    });
    replaceRecords(m_desiredPoses, loaded);
}

void CharacterData::saveCalibrations(Element& characterElement) const
{
    // Leaving the container out loses nothing: when it is absent, loadCalibrations empties the
    // map.
    if (m_calibrations.empty())
        return;
    Element& container = characterElement.addElement(calibrationsElement);
    for (const auto& [name, calibration] : m_calibrations)
        calibration->save(container);
}

void CharacterData::saveDesiredPoses(Element& characterElement) const
{
    if (m_desiredPoses.empty())
        return;
    Element& container = characterElement.addElement(desiredPosesElement);
    // A pose writes into an element made for it here, unlike a calibration, which is given the
    // container.
    for (const auto& [name, pose] : m_desiredPoses)
        pose->saveToElement(container.addElement(DesiredPoseData::elementName));
}

void CharacterData::addMetaBody(const std::string& name, std::unique_ptr<MetaBodyData>&& body)
{
    m_metaBodies.add(name, std::move(body));
}

void CharacterData::loadMetaBodies(Element& element)
{
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        Element& child = *it;
        // Other elements are skipped without an error, and the body parts read are added to those
        // already held.
        if (child.getName() != metaBodyElement)
            continue;
        auto body = std::make_unique<MetaBodyData>();
        // Handed over before the body reads its element. The character's own flag must be read
        // earlier still, so readSettings comes before this method in both loaders.
        body->setCreateDefaultCollisionModel(m_createDefaultCollisionModel);
        body->loadFromXMLElement(child);
        const std::string name = body->getName();
        addMetaBody(name, std::move(body));
    }
}

// Null is ignored. A duplicate name among the top-level joints throws before the move, so the
// joint then still belongs to the caller. The map becomes the owner, and the node tree just links
// the joint.
void CharacterData::addTopLevelRelationship(std::unique_ptr<StoredJoint>&& joint)
{
    if (!joint)
        return;
    const std::string name = joint->getName();
    if (m_topLevelJoints.contains(name))
        throw DuplicateNameException(relationshipKind, name);
    StoredJoint* added = joint.get();
    added->setCharacter(this);
    m_topLevelJoints.add(name, std::move(joint));
    addChild(added, false);
}

// Stores a joint that hangs below another one. Unlike the top-level version it does not link the
// joint into the node tree; copyJointSubtree does that itself afterwards.
void CharacterData::addRelationship(std::unique_ptr<StoredJoint>&& joint)
{
    if (!joint)
        return;
    const std::string name = joint->getName();
    if (m_nestedJoints.contains(name))
        throw DuplicateNameException(relationshipKind, name);
    joint->setCharacter(this);
    m_nestedJoints.add(name, std::move(joint));
}

// Gives up ownership of a nested or top-level joint and returns null for one in neither map. The
// root is held apart from both maps, so it can't be released here.
std::unique_ptr<StoredJoint> CharacterData::releaseRelationship(const StoredJoint* joint)
{
    if (std::unique_ptr<StoredJoint> released = m_nestedJoints.releaseElement(joint))
        return released;
    return m_topLevelJoints.releaseElement(joint);
}

// The two maps are checked for duplicates separately, so a name can occur in both; the nested
// joint is then found first, then the root, then the top-level joint. Returns null when there is
// none, while getRelationship throws.
StoredJoint* CharacterData::findRelationship(const std::string& name) const
{
    if (StoredJoint* joint = m_nestedJoints.find(name))
        return joint;
    if (m_root && m_root->getName() == name)
        return m_root.get();
    return m_topLevelJoints.find(name);
}

StoredJoint& CharacterData::getRelationship(const std::string& name) const
{
    if (StoredJoint* joint = findRelationship(name))
        return *joint;
    throw NotFoundException(relationshipKind, name);
}

// Same search order as findRelationship, ignoring case.
StoredJoint* CharacterData::findRelationshipNoCase(const std::string& name) const
{
    const std::string lowerName = toLower(name);
    if (StoredJoint* joint = findNoCase(m_nestedJoints, lowerName))
        return joint;
    if (m_root && toLower(m_root->getName()) == lowerName)
        return m_root.get();
    return findNoCase(m_topLevelJoints, lowerName);
}

void CharacterData::addSensor(const std::string& name, std::unique_ptr<SensorData>&& sensor)
{
    m_sensors.add(name, std::move(sensor));
}

// A duplicate name throws before the effector is moved, so it stays with the caller.
void CharacterData::addEffector(const std::string& name, std::unique_ptr<EffectorBaseData>&& effector)
{
    if (m_effectors.contains(name))
        throw DuplicateNameException(effectorKind, name);
    m_effectors.add(name, std::move(effector));
}

void CharacterData::addControllerConnector(const std::string& name,
                                           std::unique_ptr<ControllerConnectorData>&& connector)
{
    m_controllerConnectors.add(name, std::move(connector));
}

void CharacterData::applyCalibration(const std::string& calibrationName, const std::string& effectorName,
                                     std::unique_ptr<CalibrationVariables>&& variables)
{
    // Null variables leave the calibration's entry as it was.
    if (!variables)
        return;
    getCalibration(calibrationName).setEntry(effectorName, std::move(variables));
}

void CharacterData::removeBodyPartCollisionModel(const std::string& bodyPartName, const std::string& modelName)
{
    // An unknown body part is ignored.
    if (MetaBodyData* body = m_metaBodies.find(bodyPartName))
        body->removeCollisionModel(modelName);
}

Characterization* CharacterData::findCharacterization(const std::string& name) const
{
    // A missing child and a child of another kind both give null.
    return dynamic_cast<Characterization*>(getChild(name));
}

// The standard rig group is the named characterization itself; another group is looked up as a
// child of it. Returns null if either step finds nothing.
Characterization* CharacterData::findCharacterizationForRig(const std::string& name,
                                                           const std::string& rigGroup) const
{
    Characterization* characterization = findCharacterization(name);
    if (rigGroup == standardRigGroup || !characterization)
        return characterization;
    return dynamic_cast<Characterization*>(characterization->getChild(rigGroup));
}

// The assignment destroys the previous run-time character first, and the effectors' run-time
// objects it referred to are released after that. Passing null takes the character out of the
// simulation.
void CharacterData::setRuntimeCharacter(std::unique_ptr<Character>&& runtimeCharacter)
{
    m_runtimeCharacter = std::move(runtimeCharacter);
    // The character that referred to them is gone.
    for (const auto& [name, effector] : m_effectors)
        effector->releaseRuntime();
    if (m_runtimeCharacter)
        return;
    // Written directly, because setPhysicsLevel does nothing once the run-time character is gone.
    m_physicsLevel = NoPhysics;
    m_momentumScaleFactor = 1.0f;
}

// Does nothing without a run-time character or when the level stays the same. One special value
// asks for the stored level and is replaced by it before the comparison, so that the joints are
// given the real level.
void CharacterData::setPhysicsLevel(int level, FrameBufferIterator* position)
{
    if (!m_runtimeCharacter)
        return;
    const int newLevel = level == storedPhysicsLevelRequest ? m_storedPhysicsLevel : level;
    if (newLevel == m_physicsLevel)
        return;
    if (m_root)
        m_root->setPhysicsLevel(newLevel, position);
    for (const auto& [name, joint] : m_topLevelJoints)
        joint->setPhysicsLevel(newLevel, position);
    // Filters are applied just when the level rises to CollisionOnly or above. The test needs the
    // old level, so m_physicsLevel is updated last.
    if (newLevel > m_physicsLevel && newLevel >= CollisionOnly)
        for (const auto& [name, body] : m_metaBodies)
            body->applyCollisionFilters();
    m_physicsLevel = newLevel;
}

// Physics is switched off before the bodies are put back to the pose, then the joints are reset.
// Without a run-time character the first step does nothing, but the others still run.
void CharacterData::resetToPose(FrameBufferIterator* position)
{
    setPhysicsLevel(NoPhysics, position);
    for (const auto& [name, body] : m_metaBodies)
        body->resetToPose(position);
    if (m_root)
        m_root->resetSubtree();
    for (const auto& [name, joint] : m_topLevelJoints)
        joint->resetSubtree();
}

void CharacterData::resetRuntime(FrameBufferIterator* position)
{
    if (!m_runtimeCharacter)
        return;
    // Bodies and joints go back to the pose before the run-time character resets itself.
    resetToPose(position);
    m_runtimeCharacter->reset();
}

// Sums the run-time bodies, so the result is zero before incarnation. A body part without an
// inertial or run-time body adds nothing: masses of 2.0 and 3.5 beside such a part give 5.5.
void CharacterData::computeTotalMass()
{
    m_totalMass = 0.0f;
    if (!m_runtimeCharacter)
        return;
    for (const auto& [name, body] : m_metaBodies) {
        const InertialBodyData* inertial = body->getInertialBody();
        if (const RuntimeBody* runtimeBody = inertial ? inertial->getRuntimeBody() : nullptr)
            m_totalMass += runtimeBody->getMass();
    }
}

// From here on getTransitionFactorValue reads the factor from the frame buffer through this
// position. The position must not be null, and it is kept without being owned, so it has to stay
// valid while values are read.
void CharacterData::bindTransitionFactor(FrameBufferIterator* position)
{
    m_transitionFactorPosition = position;
    m_transitionFactorSlot = position->getFrameBuffer()->registerPReal(this);
}

float CharacterData::getTransitionFactorValue()
{
    // Until a slot is bound, the character's own value counts.
    if (m_transitionFactorSlot == unboundSlot || !m_transitionFactorPosition)
        return m_transitionFactor;
    return m_transitionFactorPosition->getBufferedReal(m_transitionFactorSlot);
}

// In a World the name is made unique and gets a number even when it is free: "walker" becomes
// "walker01". Without a World it is taken as given. The display name is refreshed as well, also
// when the name has not changed.
void CharacterData::setName(const std::string& name)
{
    const std::string unique = m_world ? makeUniqueName(name) : name;
    // The World looks characters up by name, so the old name is withdrawn before the change and
    // the new one registered after it.
    if (unique != getName()) {
        if (m_world)
            m_world->forgetCharacterName(getName());
        TransformNode::setName(unique);
        if (m_world)
            m_world->registerCharacterName(*this);
    }
    // An existing display name is kept and only an empty one is filled from the name; either way
    // its first letter is raised, so "walker01" shows as "Walker01". It goes straight to the node,
    // without the uniqueness check and the World notice of setDisplayName.
    std::string displayName = getDisplayName().empty() ? getName() : getDisplayName();
    if (!displayName.empty())
        displayName.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(displayName.front())));
    TransformNode::setDisplayName(displayName);
}

std::string CharacterData::makeUniqueName(const std::string& name) const
{
    return numberedName(name, [this](const std::string& candidate) {
        return m_world && m_world->hasCharacterNamed(candidate);
    });
}

// Dots become underscores, and a free name is then kept without a number: "my.box" gives "my_box",
// or "my_box01" if that is taken. The environment's display name is reserved, so it is numbered
// even when no character has it.
std::string CharacterData::makeUniqueDisplayName(const std::string& name) const
{
    std::string wanted = name;
    std::replace(wanted.begin(), wanted.end(), '.', '_');
    auto taken = [this](const std::string& candidate) {
        return m_world && m_world->hasCharacterWithDisplayName(candidate);
    };
    if (!taken(wanted) && wanted != environmentDisplayName)
        return wanted;
    return numberedName(wanted, taken);
}

// An empty name is ignored, and the World is told only when the resulting name differs from the
// present one.
void CharacterData::setDisplayName(const std::string& name)
{
    if (name.empty())
        return;
    const std::string unique = makeUniqueDisplayName(name);
    if (unique == getDisplayName())
        return;
    TransformNode::setDisplayName(unique);
    if (m_world)
        m_world->characterDisplayNameChanged(*this);
}

// Gives the markers a colour by the character's place in the World, starting over after the
// seventh: slot 8 takes colour 1, brown. A negative slot leaves the material as it is.
void CharacterData::setWorld(WorldAccessor* world)
{
    m_world = world;
    if (!m_world)
        return;
    const int slot = m_world->getCharacterSlot(*this);
    if (slot >= 0)
        m_markerGeometry.setRenderMaterial(characterColours[slot % std::size(characterColours)]);
}

const std::string& CharacterData::getMarkerMaterial() const
{
    return m_markerGeometry.getRenderMaterial();
}

// False without a World.
bool CharacterData::isEditingPair() const
{
    return m_world && m_world->isEditingCharacterPair();
}

void CharacterData::setScaleFactor(float scale)
{
    if (!m_world || m_world->isCharacterEditingInactive())
        return;
    // Written as a negated test so that a NaN is refused too, along with zero and negative values.
    // The present factor is divided by further down, so it has to be positive as well.
    if (!(scale > 0.0f && m_scaleFactor > 0.0f))
        return;
    // The limits hold for user characters; other kinds take the scale as given.
    if (isUserCharacter())
        scale = std::clamp(scale, minUserScale, maxUserScale);
    if (m_root) {
        // The skeleton already carries the present factor, so it is scaled by the change alone:
        // going from 2 to 3 multiplies it by 1.5. For this reason m_scaleFactor is updated after
        // this block.
        const float ratio = scale / m_scaleFactor;
        m_root->scaleSubtree(QX::Vector4(ratio, ratio, ratio, 1.0f));
    }
    m_scaleFactor = scale;
    // A reference or prop character also passes its scale on to the first edited character as that
    // one's reference scale.
    if (isSpecialCharacter())
        if (CharacterData* edited = m_world->getFirstEditedCharacter())
            edited->setRefScaleFactor(scale);
    setDirtyRecursive();
    refreshSelfAndChildren();
    if (RendererHandle* handle = m_world->getRendererHandle())
        handle->requestRedraw();
}

// Reads the root's TX channel, but only if the character's World is the current one; otherwise the
// value is 0. The setter below ignores its value under the same conditions.
float CharacterData::getRootChannelValue() const
{
    if (!m_root || !m_world || m_world != WorldAccessor::getInstance())
        return 0.0f;
    return m_world->getChannelValue(m_root->getChannelName(AnimatableTransform::TX));
}

void CharacterData::setRootChannelValue(float value)
{
    if (m_root && m_world && m_world == WorldAccessor::getInstance())
        m_world->setChannelValue(m_root->getChannelName(AnimatableTransform::TX), value);
}

void CharacterData::loadRoot(Element& element)
{
    // An absent element leaves the root joint as it is.
    if (!XMLNode::isNull(element) && m_root)
        m_root->loadFromXMLElement(element);
}

// Refuses while a character pair is being edited and for the first edited character; in both cases
// the references stay untouched.
bool CharacterData::removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>& references)
{
    if (isEditingPair())
        return false;
    if (m_world && m_world->getFirstEditedCharacter() == this)
        return false;
    // Entries are set to null, not erased, so the other references keep their places. The casts
    // give std::replace two values of one type. The World's deletion comes last, since no member
    // may be used once the World has deleted the character.
    std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this), static_cast<ObjectNode*>(nullptr));
    if (m_world)
        m_world->deleteCharacter(getName());
    return true;
}

bool CharacterData::isRemovable() const
{
    return !isEditingPair() || !isEnvironment();
}

int CharacterData::getTypeToken(int)
{
    // Looked up once, on the first call, and shared by all characters.
    static const int token = XMLNames::getToken(characterElementName);
    return token;
}

std::uint32_t CharacterData::getSelectionCategory()
{
    // Tested first, so the environment keeps its own category even as the edit target.
    if (isEnvironment())
        return environmentSelectionCategory;
    return m_isEditTarget ? editTargetSelectionCategory : characterSelectionCategory;
}

PropertyIterator CharacterData::getChildIteratorByName(const std::string& name)
{
    // The rig manager appears as a child only while a character pair is edited; at other times the
    // name goes to the node's own lookup.
    if (name == rigElement && isEditingPair())
        return PropertyIterator(&m_rigManager);
    return TransformNode::getChildIteratorByName(name);
}

const Geometry& CharacterData::getGeometry()
{
    // The environment shows no marker and so gets the null geometry.
    return isEnvironment() ? Geometry::getNullGeometry() : m_markerGeometry;
}

// Virtual muscles are updated for nested joints, and only while a pair is edited.
void CharacterData::updateEditingPair()
{
    if (!isEditingPair())
        return;
    for (const auto& [name, joint] : m_nestedJoints)
        joint->updateVirtualMuscle();
}

// The reset drops the level to NoPhysics, so the new level is entered from the reset pose. The two
// render flags then tell a character without physics from one that merely collides; at other
// levels both are cleared.
void CharacterData::setPhysicsLevelFromFSM(int level)
{
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    resetRuntime(position);
    setPhysicsLevel(level, position);
    setRenderFlagRecursive(noPhysicsRenderFlag, level == NoPhysics);
    setRenderFlagRecursive(collisionOnlyRenderFlag, level == CollisionOnly || level == CollisionOnlyWithInertia);
}

// Starts a running character over. Unless its stored level is NoPhysics, it goes to
// PosingCollision, not to the stored level itself. The bodies are stopped and given the restart
// mass, and the expressions are compiled last, after the channel sources have been reset. Without
// a run-time character nothing happens.
void CharacterData::resetForRestart(FrameBufferIterator* position)
{
    if (!m_runtimeCharacter)
        return;
    resetToPose(position);
    setPhysicsLevel(m_storedPhysicsLevel != NoPhysics ? PosingCollision : NoPhysics, position);
    forEachMetaBodyRuntime();
    for (const auto& [name, body] : m_metaBodies)
        body->setMass(restartMass);
    resetAllChannelSourcesRecursive();
    m_expressionManager.compileAll(this);
}

// Stops each body part; resetForRestart calls it once the level is set.
void CharacterData::forEachMetaBodyRuntime()
{
    for (const auto& [name, body] : m_metaBodies)
        body->stop();
}

void CharacterData::resetControllers()
{
    // The expressions are cleared first, so the single effector update that follows runs without
    // them.
    m_expressionManager.clear();
    if (m_runtimeCharacter)
        m_runtimeCharacter->updateEffectors();
}

void CharacterData::applyPose(const PoseData& pose, FrameBufferIterator* position)
{
    // A pose with no entries and a root near the identity counts as no pose; applying it would
    // move the character to the identity. The body entries matter for this test alone.
    if (pose.metaBodies.empty() && pose.relationships.empty() && isNearIdentity(pose.characterTM))
        return;
    for (const auto& [name, matrix] : pose.relationships) {
        // Entries naming a joint this character lacks are skipped, so a pose taken from another
        // character applies as far as the names agree.
        StoredJoint* joint = findRelationship(name);
        if (!joint)
            continue;
        // The matrix and its reference frame belong together: the pose's numbers are relative to
        // that frame.
        joint->getTMForBufferRef(position) = matrix;
        joint->setRefFrameValue(pose.refFrame);
    }
    // The character's own transform is written after the joints. World transforms are recomputed
    // last, when the written values and any virtual muscles are in place.
    getTMForBufferRef(position) = pose.characterTM;
    updateEditingPair();
    setDirtyRecursive();
    updateTransforms(3);
}

void CharacterData::setPoseFromFSM(const ExprParser::ValuePtr& value)
{
    // A value without a type, or one that doesn't stand for a pose loader, is ignored without a
    // message.
    ExprParser::ValuePtrType* type = value.getType();
    auto* loader = type ? dynamic_cast<PoseLoader*>(type->getSymbolSource(value)) : nullptr;
    if (loader)
        setPoseFromFile(loader->getPath());
}

void CharacterData::setPoseFromFile(const std::string& path)
{
    // Read into a local pose, so a failed read has changed nothing. Exceptions other than
    // QXException pass through to the caller.
    PoseData pose;
    try {
        pose.load(path);
        applyPose(pose, FrameBufferPositions::getCurrent());
    } catch (const QXException& error) {
        // A script's pose request must not stop the run: the failure is
        // reported and the character keeps the pose it had.
        printConsoleLine(error.what());
    }
}

// The argument is ignored. The root and the top-level joints are each marked dirty and recomputed
// at the current position; nested joints are reached as their descendants.
void CharacterData::updateTransforms(int)
{
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    if (m_root) {
        m_root->setDirtyRecursive();
        recomputeWorldTransforms(*m_root, position);
    }
    for (const auto& [name, joint] : m_topLevelJoints) {
        joint->setDirtyRecursive();
        recomputeWorldTransforms(*joint, position);
    }
}

void CharacterData::setCalibration(const std::string& calibrationName)
{
    // An unknown name changes nothing, so the effectors stay on the calibration they had.
    if (!m_calibrations.contains(calibrationName))
        return;
    for (const auto& [name, effector] : m_effectors) {
        // Only effectors of the single kind are switched, and among them those that have a
        // run-time object.
        if (effector->getEffectorKind() != EffectorBaseData::singleKind)
            continue;
        if (RuntimeEffector* runtimeEffector = effector->getRuntimeEffector())
            runtimeEffector->setCalibration(calibrationName);
    }
}

// An unknown name is reported and throws, whereas a known effector that has not been incarnated
// gives null; callers have to handle both.
RuntimeEffector* CharacterData::getRuntimeEffector(const std::string& effectorName) const
{
    const EffectorBaseData* effector = m_effectors.find(effectorName);
    if (!effector) {
        printConsoleLine("Effector with the name " + effectorName + " could not be found.");
        throw NotFoundException(runtimeEffectorKind, effectorName);
    }
    return effector->getRuntimeEffector();
}

// --- Character file ---

Element& CharacterData::saveToXML(Element& element)
{
    // The node writes its part first, and the character adds its attributes and containers to the
    // same element. Empty lists get no container, but the expression manager and the muscle
    // selection are written even when empty.
    TransformNode::saveToXMLElement(element);
    element.addAttribute(nameAttribute).setValue(getName());
    element.addAttribute(typeNameAttribute).setValue(m_typeName);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "pathName", m_pathName);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "asfPath", m_asfPath);
    // The current version is written, not the one that was read, so a file that was upgraded and
    // saved is not upgraded again on the next load.
    element.addAttribute("characterVersion").setUnsignedValue(currentCharacterVersion);
    // Written either way, so a set flag survives a save and a read.
    element.addAttribute("createDefaultCollisionModel").setBoolValue(m_createDefaultCollisionModel);
    element.addAttribute("isTimelineExpanded").setBoolValue(m_isTimelineExpanded);
    element.addAttribute("timelineTrackCount").setIntValue(m_timelineTrackCount);
    element.addAttribute("scaleFactor").setFloatValue(m_scaleFactor);
    element.addAttribute("refScaleFactor").setFloatValue(m_refScaleFactor);
    if (!getName().empty())
        element.addAttribute(nameAttribute).setValue(getName());

    if (!m_markers.empty()) {
        Element& markers = element.addElement(markersElement);
        for (const auto& [name, marker] : m_markers)
            marker->saveToXMLElement(markers);
    }
    if (!m_sensors.empty()) {
        Element& sensors = element.addElement(sensorsElement);
        for (const auto& [name, sensor] : m_sensors)
            sensor->saveToXMLElement(sensors);
    }
    if (!m_effectors.empty()) {
        Element& effectors = element.addElement(effectorsElement);
        for (const auto& [name, effector] : m_effectors)
            effector->save(effectors);
    }
    saveCalibrations(element);
    saveDesiredPoses(element);
    if (!m_controllerConnectors.empty()) {
        Element& connectors = element.addElement(connectorsElement);
        // The map's key is added to the element here; loadControllerConnectors takes the name back
        // from this attribute.
        for (const auto& [name, connector] : m_controllerConnectors)
            connector->saveToXMLElement(connectors).addAttribute(controllerNameAttribute).setValue(name);
    }
    if (!m_topLevelJoints.empty()) {
        Element& relationships = element.addElement(relationshipsElement);
        for (const auto& [name, joint] : m_topLevelJoints) {
            // The root kind writes into the element it is given.
            if (joint->isRootJoint())
                joint->saveToXMLElement(relationships.addElement(rootElement));
            else
                joint->saveToXMLElement(relationships);
        }
    }
    if (!m_metaBodies.empty()) {
        Element& bodies = element.addElement(metaBodiesElement);
        for (const auto& [name, body] : m_metaBodies)
            body->saveToXMLElement(bodies);
    }
    // A root with no body named on either side and no child joints is left out, and loadRoot then
    // leaves the root alone.
    if (m_root && (!m_root->getMetaBodyName0().empty() || !m_root->getMetaBodyName1().empty() ||
                   m_root->getNumChildJoints() > 0))
        m_root->saveToXMLElement(element.addElement(skeletonElement));
    m_expressionManager.save(element.addElement(expressionManagerElement));
    Element& selection = element.addElement(virtualMuscleSelectionElement);
    // A muscle is stored with the names of its body parts, not with links to them;
    // findVirtualMusclesWithin looks the names up again.
    for (const auto& [name, bodyNames] : m_virtualMuscleSelection) {
        Element& muscle = selection.addElement(virtualMuscleElement);
        muscle.addAttribute(nameAttribute).setValue(name);
        for (const std::string& bodyName : bodyNames)
            muscle.addElement(metaBodyElement).addAttribute(nameAttribute).setValue(bodyName);
    }
    return element;
}

// The order matters. Settings come before the body parts, which need the collision-model flag, and
// the body parts before the joints. Free bodies are joined once the file's own joints are in, and
// markers follow because they look up the node they are attached to. Post-load steps need the
// complete tree, and the upgrade of older files comes after them. A null element changes nothing,
// and the second argument is ignored.
void CharacterData::loadAll(Element& element, int)
{
    if (XMLNode::isNull(element))
        return;
    m_typeName = readTypeName(element);
    readLocations(element);
    readNodePart(element);
    const AdvXMLParser::Attribute& version = element.getAttribute("characterVersion");
    // A file without the attribute gets the unversioned number instead of the value left from an
    // earlier load.
    m_characterVersion = XMLNode::isNull(version) ? unversionedCharacterVersion : version.getIntValue();
    readSettings(element);
    loadSensors(element);
    loadEffectors(element);
    loadCalibrations(element);
    loadDesiredPoses(element);
    loadControllerConnectors(element);
    loadMetaBodies(element.getElement(metaBodiesElement));
    loadRelationships(element);
    loadSkeleton(element);
    jointFreeBodies();
    loadMarkers(element);
    attachRoot();
    loadExpressions(element);
    loadVirtualMuscleSelection(element);
    runPostLoad();
    // The environment is exempt from the upgrade, whatever its version.
    if (!isEnvironment() && m_characterVersion < currentCharacterVersion)
        upgradeCharacterizations();
    refreshSelfAndChildren();
}

// Reads the locations, the node part, the settings, the body parts and the joints. The type name,
// the version, sensors, effectors, calibrations, poses, connectors, markers, expressions and
// muscle selection keep their present values.
void CharacterData::loadUserEditableParts(Element& element)
{
    if (XMLNode::isNull(element))
        return;
    readLocations(element);
    readNodePart(element);
    readSettings(element);
    loadMetaBodies(element.getElement(metaBodiesElement));
    loadRelationships(element);
    loadSkeleton(element);
    jointFreeBodies();
    attachRoot();
}

// Reads the type and the parts that loadUserEditableParts leaves out, apart from the version. The
// body parts and joints the markers attach to have to be present already, or loadMarkers throws.
void CharacterData::loadNonEditableParts(Element& element)
{
    if (XMLNode::isNull(element))
        return;
    m_typeName = readTypeName(element);
    loadSensors(element);
    loadEffectors(element);
    loadCalibrations(element);
    loadDesiredPoses(element);
    loadControllerConnectors(element);
    jointFreeBodies();
    loadMarkers(element);
    loadExpressions(element);
    loadVirtualMuscleSelection(element);
}

void CharacterData::readLocations(Element& element)
{
    // Files written on Windows name their paths with backslashes.
    m_pathName = platform::os::mapWindowsPath(element.getAttribute("pathName").getValue()).string();
    m_asfPath = platform::os::mapWindowsPath(element.getAttribute("asfPath").getValue()).string();
}

void CharacterData::readNodePart(Element& element)
{
    // The World knows the character by name, so it hears of the new one.
    if (m_world)
        m_world->forgetCharacterName(getName());
    {
        // While the flag is set, the character's reset returns at once, so reading the node
        // doesn't empty the character. The inner block clears the flag before nodePartRead runs.
        FlagScope reading(m_readingNodePart);
        TransformNode::loadFromXMLElement(element);
    }
    nodePartRead();
    if (m_world)
        m_world->registerCharacterName(*this);
}

// An absent attribute keeps the present value. Flags compare with the exact text "true", so "True"
// or "1" reads as false.
void CharacterData::readSettings(Element& element)
{
    if (hasAttribute(element, "createDefaultCollisionModel"))
        m_createDefaultCollisionModel = element.getAttribute("createDefaultCollisionModel").getValue() == "true";
    if (hasAttribute(element, "isTimelineExpanded"))
        m_isTimelineExpanded = element.getAttribute("isTimelineExpanded").getValue() == "true";
    if (hasAttribute(element, "timelineTrackCount"))
        m_timelineTrackCount = element.getAttribute("timelineTrackCount").getIntValue();
    if (hasAttribute(element, "scaleFactor"))
        m_scaleFactor = element.getAttribute("scaleFactor").getFloatValue();
    if (hasAttribute(element, "refScaleFactor"))
        m_refScaleFactor = element.getAttribute("refScaleFactor").getFloatValue();
}

void CharacterData::loadSensors(Element& element)
{
    // Cleared before reading, unlike the calibrations: a record that fails leaves the sensors read
    // up to then.
    m_sensors.clear();
    forEachRecord(element, sensorsElement, [this](Element& record) {
        std::unique_ptr<SensorData> sensor = SensorData::createFromElement(record);
        // Copied, because the sensor is moved away in the same call that uses the name.
        const std::string name = sensor->getName();
        addSensor(name, std::move(sensor));
    });
}

void CharacterData::loadEffectors(Element& element)
{
    m_effectors.clear();
    forEachRecord(element, effectorsElement, [this](Element& record) {
        std::unique_ptr<EffectorBaseData> effector = EffectorBaseData::createFromElement(record);
        const std::string name = effector->getEffectorName();
        // Two effectors with the same name in one file end the load with a DuplicateNameException.
        addEffector(name, std::move(effector));
    });
}

void CharacterData::loadControllerConnectors(Element& element)
{
    m_controllerConnectors.clear();
    const ClassFactory<ControllerConnectorData>& factory = ClassFactory<ControllerConnectorData>::getInstance();
    forEachRecord(element, connectorsElement, [this, &factory](Element& record) {
        std::unique_ptr<ControllerConnectorData> connector = factory.create(connectorKind, nullptr, true);
        connector->loadFromXMLElement(record);
        addControllerConnector(record.getAttribute(controllerNameAttribute).getValue(), std::move(connector));
    });
}

// Replaces the top-level joints; nested ones are not touched. The old joints are unlinked from the
// node tree before the map destroys them. A missing container simply leaves no top-level joints.
void CharacterData::loadRelationships(Element& element)
{
    for (const auto& [name, joint] : m_topLevelJoints)
        removeChild(joint.get());
    m_topLevelJoints.clear();
    const Element& relationships = element.getElement(relationshipsElement);
    if (XMLNode::isNull(relationships))
        return;
    // Needed only when there is a joint container, so a file without one loads even with no joint
    // library installed.
    StoredJointCreator* creator = StoredJointCreator::getInstance();
    if (!creator)
        throw QXException("No joint library is installed to read the joints of " + getName());
    for (AdvXMLParser::ElementIterator it(relationships); !it.atEnd(); ++it)
        addTopLevelRelationship(creator->createFromElement(*it, this, nullptr));
}

void CharacterData::loadSkeleton(Element& element)
{
    loadRoot(element.getElement(skeletonElement));
}

// Gives each body part without an owner a top-level joint of its own, so that it is reached
// through the joints like the others. Body parts that have an owner are passed over, which allows
// repeated calls.
void CharacterData::jointFreeBodies()
{
    StoredJointCreator* creator = StoredJointCreator::getInstance();
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    for (const auto& [name, body] : m_metaBodies) {
        if (body->getOwnerJoint())
            continue;
        // Tested inside the loop, so a missing joint library matters only when there is a free
        // body.
        if (!creator)
            throw QXException("No joint library is installed to join the body part " + name);
        std::unique_ptr<StoredJoint> joint = creator->create(nullJointKind);
        joint->setCharacter(this);
        // The link is made in both directions: the joint names its body and the body its owner
        // joint. The owner keeps a later call from joining the body again.
        joint->setMetaBody1(body.get());
        body->setOwnerJoint(joint.get());
        if (body->getParent() != joint.get())
            joint->addChild(body.get(), false);
        // The joint takes over the body's transform and reference frame.
        joint->getTMForBufferRef(position) = body->getTMForBuffer(position);
        joint->setRefFrameValue(body->getRefFrame());
        // The body part "Box" gets the joint "BoxRoot". The name has to be set before the joint is
        // added, since it becomes the map's key; a top-level joint already called that makes the
        // addition throw.
        joint->setName(name + freeBodyJointSuffix);
        addTopLevelRelationship(std::move(joint));
    }
}

// Without a marker container the present markers stay; with one they are replaced.
void CharacterData::loadMarkers(Element& element)
{
    const Element& markers = element.getElement(markersElement);
    if (XMLNode::isNull(markers))
        return;
    m_markers.clear();
    for (AdvXMLParser::ElementIterator it(markers); !it.atEnd(); ++it) {
        auto marker = std::make_unique<Marker>();
        marker->loadFromXMLElement(*it);
        const std::string& attachment = marker->getAttachmentName();
        // The attachment is resolved by name, starting from this character, so body parts and
        // joints have to be loaded. A name that leads to no node ends the load.
        SymbolSource* source = SymbolResolver::getCurrent().resolveSource(attachment, this, nullptr, false);
        auto* parent = dynamic_cast<ObjectNode*>(source);
        if (!parent)
            throw NotFoundException(markerParentKind, attachment);
        // The map owns the marker while the node it is attached to merely links it, so the plain
        // pointer is kept for use after the move.
        Marker* added = marker.get();
        const std::string name = marker->getName();
        addMarker(name, std::move(marker));
        parent->addChild(added, false);
    }
}

void CharacterData::attachRoot()
{
    // The test keeps the root from being added a second time.
    if (m_root && m_root->getParent() != this)
        addChild(m_root.get(), false);
}

void CharacterData::loadExpressions(Element& element)
{
    Element& expressions = element.getElement(expressionManagerElement);
    if (!XMLNode::isNull(expressions)) {
        m_expressionManager.load(expressions);
        return;
    }
    // With no element in the file the manager still loads, from an empty one, instead of being
    // skipped.
    Element empty(nullptr, expressionManagerElement);
    m_expressionManager.load(empty);
}

void CharacterData::loadVirtualMuscleSelection(Element& element)
{
    m_virtualMuscleSelection.clear();
    forEachRecord(element, virtualMuscleSelectionElement, [this](Element& record) {
        if (record.getName() != virtualMuscleElement)
            return;
        std::vector<std::string>& bodyNames = m_virtualMuscleSelection[record.getAttribute(nameAttribute).getValue()];
        // A muscle listed twice keeps the body names of its last entry.
        bodyNames.clear();
        for (AdvXMLParser::ElementIterator it(record); !it.atEnd(); ++it)
            bodyNames.push_back(it->getAttribute(nameAttribute).getValue());
    });
}

void CharacterData::runPostLoad()
{
    runPostLoadOn(*this);
}

// Brings the characterizations of an older file under the standard rig type. The old ones are
// renamed with a prefix, the standard one is loaded and takes over matching nodes from the first
// old one, and then the others are moved below it.
void CharacterData::upgradeCharacterizations()
{
    Characterization* old = nullptr;
    for (ObjectNode* child : getChildren()) {
        auto* characterization = dynamic_cast<Characterization*>(child);
        if (!characterization)
            continue;
        // Renaming comes before the rig type is loaded, so the loaded characterization doesn't
        // meet an old one under its own name. The first one renamed supplies the node data below.
        characterization->setName(upgradedCharacterizationPrefix + characterization->getName());
        if (!old)
            old = characterization;
    }
    m_rigManager.refreshRigTypes();
    m_rigManager.setRigTypeByName(upgradeRigType);
    m_rigManager.loadRigType();
    Characterization* standard = m_rigManager.getCharacterizationForRigType(upgradeRigType);
    // Without the standard characterization the old ones stay where they are, already renamed.
    if (!standard)
        return;
    if (old) {
        for (ObjectNode* child : old->getChildren()) {
            auto* oldNode = dynamic_cast<RigNode*>(child);
            // Nodes are paired by name. Where one side has no counterpart, the new node keeps the
            // values its rig type gave it.
            auto* newNode = oldNode ? dynamic_cast<RigNode*>(standard->getChild(oldNode->getName())) : nullptr;
            if (!newNode)
                continue;
            newNode->getCurrentTMRef() = oldNode->getCurrentTM();
            newNode->setMetaBodyName(oldNode->getMetaBodyName());
        }
    }
    // Moving a characterization changes the list of children being walked, so the scan stops after
    // each move and starts afresh. It ends with a pass that moves nothing.
    for (bool moved = true; moved;) {
        moved = false;
        for (ObjectNode* child : getChildren()) {
            auto* characterization = dynamic_cast<Characterization*>(child);
            if (!characterization || characterization == standard)
                continue;
            const std::string name = characterization->getName();
            // One whose name is already used below the standard characterization stays a child of
            // the character; without this test a second one of that name would be added.
            if (dynamic_cast<Characterization*>(standard->getChild(name)))
                continue;
            // Copied before the removal, as was the name, so nothing is read from the old node
            // after it has left the tree.
            auto copy = std::make_unique<Characterization>(*characterization);
            removeChild(characterization);
            copy->setName(name);
            standard->addChild(std::move(copy));
            moved = true;
            break;
        }
    }
}

void CharacterData::getDescriptionLines(std::vector<std::string>& lines)
{
    // The value is taken by copy, so capitalizing it for display leaves the character's own
    // strings alone.
    auto add = [&lines](const char* prefix, std::string value) {
        capitalize(value);
        lines.push_back(prefix + value);
    };
    lines.push_back(getKindDisplayName(getKind()));
    if (isEnvironment())
        return;
    // Shown for user characters only, whose type name says which version they are.
    if (!m_typeName.empty() && !isSpecialCharacter())
        add("Version: ", m_typeName);
    add("Name: ", getDisplayName().empty() ? getName() : getDisplayName());
    if (!getName().empty())
        add("ID: ", getName());
    // The path is checked on each call, and a missing file is shown as "Unavailable" instead of
    // its path.
    if (!m_pathName.empty())
        add("Source File: ", fileExists(m_pathName) ? m_pathName : std::string("Unavailable"));
}

// --- Lookups ---

ExprParser::ValuePtr CharacterData::getSymbol(const std::string& name)
{
    // The node's own symbols win. The name of a calibration or a desired pose stands for itself
    // and gives its own text, so scripts can pass it on; a sensor's name gives its raw reading. A
    // name that matches nothing gives a null value.
    ExprParser::ValuePtr found = TransformNode::getSymbol(name);
    if (!ExprParser::isNullValue(found))
        return found;
    if (m_calibrations.contains(name))
        return ExprParser::ValuePtr(name.c_str());
    if (!m_desiredPoses.contains(name)) {
        SymbolSource* sensor = m_containers.get(sensorsElement).getChildSymbol(name);
        return sensor ? sensor->getSymbol(rawSensorSymbol) : ExprParser::ValuePtr();
    }
    return ExprParser::ValuePtr(name.c_str());
}

void CharacterData::getChildNames(std::vector<std::string>& names)
{
    for (const auto& [name, container] : m_containers)
        names.push_back(name);
}

void CharacterData::getPartNames(std::vector<std::string>& names)
{
    // Body parts without a name are left out.
    for (const auto& [name, body] : m_metaBodies)
        if (!name.empty())
            names.push_back(name);
}

// Finds the virtual muscles whose listed body parts are all selected: one listing A and B is
// offered for a selection of A, B and C, but not for A alone. An entry that lists no body parts
// passes the test whatever is selected.
void CharacterData::findVirtualMusclesWithin(const std::vector<ObjectNode*>& selected,
                                             std::vector<StoredJoint*>& out) const
{
    // A sorted copy allows a binary search for each name and leaves the caller's order alone.
    std::vector<ObjectNode*> sorted = selected;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [name, bodyNames] : m_virtualMuscleSelection) {
        const bool within = std::all_of(bodyNames.begin(), bodyNames.end(), [&](const std::string& bodyName) {
            // Held as an ObjectNode pointer, so it is compared in the same form as the sorted
            // entries.
            ObjectNode* body = m_metaBodies.find(bodyName);
            return body && std::binary_search(sorted.begin(), sorted.end(), body);
        });
        // An entry naming no joint of the character has nothing to offer.
        if (within)
            if (StoredJoint* joint = findRelationship(name))
                out.push_back(joint);
    }
}

void CharacterData::removeEffectorsOfJoint(const std::string& jointName)
{
    // A removal can invalidate the iterator, so the search starts again after each one, until no
    // effector of the joint is left.
    for (;;) {
        auto it = std::find_if(m_effectors.begin(), m_effectors.end(),
                               [&jointName](const auto& entry) { return entry.second->getJointName() == jointName; });
        if (it == m_effectors.end())
            return;
        // Copied, because the key goes away with the entry while the name is still needed. The
        // effector's variables leave the calibrations first, so none remain for an effector that
        // no longer exists.
        const std::string name = it->first;
        for (const auto& [calibrationName, calibration] : m_calibrations)
            if (calibration->findVariables(name))
                calibration->removeVariables(name);
        m_effectors.remove(name);
    }
}

bool CharacterData::isEligible(int operationKind) const
{
    if (isOneOf(operationKind, anyCharacterOperations))
        return true;
    if (isOneOf(operationKind, userCharacterOperations))
        return isUserCharacter();
    if (isOneOf(operationKind, nonEnvironmentOperations))
        return !isEnvironment();
    // The one kind that depends on files. Numbers outside the tables are refused.
    if (operationKind == rigFileOperation)
        return hasRigFile();
    return false;
}

bool CharacterData::hasRigFile() const
{
    if (isEnvironment())
        return false;
    std::vector<std::string> rigFiles;
    m_rigManager.listRigFiles(rigFiles, const_cast<CharacterData*>(this), nullptr);
    // The list can hold a placeholder in first place instead of a file, which counts as having
    // none.
    return !rigFiles.empty() && rigFiles.front() != RigManager::NotApplicable;
}

void CharacterData::registerGetTotalMass(SymbolTable& table)
{
    addBinding(table, "getTotalMass", ExprParser::ReadMethodType<CharacterData, float, &CharacterData::getTotalMass>::instance());
}

void CharacterData::registerGetName(SymbolTable& table)
{
    addBinding(table, "getName",
               ExprParser::ReadMethodType<CharacterData, const std::string&, &CharacterData::getName>::instance());
}

void CharacterData::registerSetPose(SymbolTable& table)
{
    // Scripts reach the setter that reports a pose file it can't read and carries on.
    addBinding(table, "setPose",
               ExprParser::WriteMethodType<CharacterData, const ExprParser::ValuePtr&,
                                           &CharacterData::setPoseFromFSM>::instance());
}

void CharacterData::registerSetPhysicsLevel(SymbolTable& table)
{
    addBinding(table, "setPhysicsLevel",
               ExprParser::WriteMethodType<CharacterData, int, &CharacterData::setPhysicsLevelFromFSM>::instance());
}

void CharacterData::registerDisplayName(SymbolTable& table)
{
    // Writing goes through setDisplayName, so a value set as a property is made unique too.
    addBinding(table, "displayName",
               ExprParser::ReadWriteMethodType<CharacterData, const std::string&, &CharacterData::getDisplayName,
                                               const std::string&, &CharacterData::setDisplayName>::instance());
}

void CharacterData::registerScale(SymbolTable& table)
{
    // Writing goes through setScaleFactor, with its limits and its refusal of values that are not
    // positive.
    addBinding(table, "scale",
               ExprParser::ReadWriteMethodType<CharacterData, float, &CharacterData::getScaleFactor, float,
                                               &CharacterData::setScaleFactor>::instance());
}

// Methods go into the main registry, and the two editable properties into the secondary one. In
// both, the character is registered with the node type, and the environment's class name gets the
// character as its base class, so it needs no entries of its own.
void CharacterData::registerBindings()
{
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    SymbolTable& table = registry.getClassSymbols(getStaticTypeName<CharacterData>(), getStaticTypeName<TransformNode>());
    registerGetTotalMass(table);
    registerGetName(table);
    registerSetPose(table);
    registerSetPhysicsLevel(table);
    registry.addBaseClass(environmentClassName, getStaticTypeName<CharacterData>());

    ReflectionRegistry& properties = ReflectionRegistry::getSecondaryInstance();
    SymbolTable& propertyTable =
        properties.getClassSymbols(getStaticTypeName<CharacterData>(), getStaticTypeName<TransformNode>());
    registerDisplayName(propertyTable);
    registerScale(propertyTable);
    properties.addBaseClass(environmentClassName, getStaticTypeName<CharacterData>());
}

// An unknown name is reported and throws. The numbers are handed out from 1 by incarnateEffectors.
int CharacterData::getEffectorIndex(const std::string& effectorName) const
{
    const EffectorBaseData* effector = m_effectors.find(effectorName);
    if (!effector) {
        printConsoleLine("Effector with the name " + effectorName + " could not be found.");
        throw NotFoundException(runtimeEffectorKind, effectorName);
    }
    return effector->getEffectorIndex();
}

// Rebuilds this character from a joint of another one: the joint becomes the root, with its body
// part, markers and, if asked for, the joints below it. The source must not belong to this
// character, because the reset would destroy it before it is copied. The root joint has to exist.
bool CharacterData::buildPhysicalParts(StoredJoint& sourceJoint, bool withChildren)
{
    CharacterData& source = *sourceJoint.getCharacter();
    reset();
    StoredJoint& root = *m_root;
    // Assigns the node part alone, so the root remains the joint it is. The name, transform and
    // frame are then set one by one, and the character is bound again.
    static_cast<ObjectNode&>(root) = static_cast<const ObjectNode&>(sourceJoint);
    root.setName(sourceJoint.getName());
    root.getLocalTMRef() = sourceJoint.getLocalTM();
    root.setRefFrameValue(sourceJoint.getRefFrame());
    if (root.getParent() != this)
        addChild(&root, false);
    root.setCharacter(this);
    // Inside a World the name is made unique, so the copy ends up with a numbered one.
    setName(source.getName());

    std::unique_ptr<MetaBodyData> body;
    if (const MetaBodyData* sourceBody = sourceJoint.getMetaBody1()) {
        body = std::make_unique<MetaBodyData>(*sourceBody);
    } else {
        // A joint without a body part gets a default one, a cuboid with a default collision model,
        // named after the joint so that parts from different joints differ.
        body = std::make_unique<MetaBodyData>();
        auto inertial = std::make_unique<InertialBodyData>();
        inertial->setName(sourceJoint.getName() + defaultInertialBodySuffix);
        inertial->getGeometry().setTypeString(Geometry::geometryKindNames[Geometry::Cuboid]);
        inertial->getGeometry().setParams(defaultBodySize[0], defaultBodySize[1], defaultBodySize[2], 0.0f);
        body->setInertialBody(std::move(inertial));
        auto model = std::make_unique<CollisionModelData>();
        model->setName(defaultCollisionModelName);
        body->addCollisionModel(std::move(model));
        body->setName(sourceJoint.getName() + defaultBodySuffix);
    }
    // Taken before the move, since the map owns the body part from addMetaBody on.
    MetaBodyData& rootBody = *body;
    rootBody.setOwnerJoint(&root);
    addMetaBody(rootBody.getName(), std::move(body));
    root.setMetaBody1(&rootBody);
    root.addChild(&rootBody, false);
    copyMarkersFrom(rootBody, source);
    // Set before the children are copied, while the body part linked above is what they take as
    // their parent side.
    root.setDofRecords(sourceJoint.getDofRecords());
    if (withChildren)
        for (int i = 0; i < sourceJoint.getNumChildJoints(); ++i)
            copyJointSubtree(root, *sourceJoint.getChildJoint(i));

    for (const auto& [calibrationName, calibration] : source.getCalibrations()) {
        for (const auto& [effectorName, variables] : calibration->getEntries()) {
            // Variables are copied only for effectors that came along. Effectors are added by
            // copyJointSubtree alone, so without children no calibration is copied. A calibration
            // is created at its first matching effector, so none ends up empty.
            if (!m_effectors.contains(effectorName))
                continue;
            if (!m_calibrations.contains(calibrationName))
                addCalibration(calibrationName, nullptr);
            getCalibration(calibrationName).addVariables(effectorName, variables->clone());
        }
    }
    return true;
}

// Copies one joint with its body part, markers and effectors below an already finished parent,
// then does the same for its children. The parent's body part must be linked beforehand, because
// the copy takes it as its first body.
void CharacterData::copyJointSubtree(StoredJoint& parent, StoredJoint& sourceJoint)
{
    std::unique_ptr<ObjectNode> copy = sourceJoint.clone();
    auto* joint = dynamic_cast<StoredJoint*>(copy.get());
    if (!joint)
        return;
    // The clone arrives as a plain node, but the map stores joints. The new owner takes the
    // pointer before the old one lets go, with nothing in between that could throw.
    std::unique_ptr<StoredJoint> owned(joint);
    copy.release();
    // A nested joint with the same name makes this throw. From here on the map owns the joint, and
    // the parent just links it.
    addRelationship(std::move(owned));
    joint->setMetaBody0(parent.getMetaBody1());
    parent.addChildJoint(joint);
    if (joint->getParent() != &parent)
        parent.addChild(joint, false);

    CharacterData& owner = *sourceJoint.getCharacter();
    if (const MetaBodyData* sourceBody = sourceJoint.getMetaBody1()) {
        auto body = std::make_unique<MetaBodyData>(*sourceBody);
        MetaBodyData& added = *body;
        // Markers are matched by the body part's name, which the copy shares with its source.
        copyMarkersFrom(added, owner);
        addMetaBody(added.getName(), std::move(body));
        joint->addChild(&added, false);
        joint->setMetaBody1(&added);
        added.setOwnerJoint(joint);
    }
    // Effectors refer to their joint by name, so those of the source joint are found that way. One
    // that gives no copy is skipped.
    for (const auto& [name, effector] : owner.getEffectors())
        if (effector->getJointName() == sourceJoint.getName())
            if (std::unique_ptr<EffectorBaseData> effectorCopy = effector->clone())
                addEffector(name, std::move(effectorCopy));
    // Comes last, since the children need this joint's body part to be in place.
    for (int i = 0; i < sourceJoint.getNumChildJoints(); ++i)
        copyJointSubtree(*joint, *sourceJoint.getChildJoint(i));
}

void CharacterData::copyMarkersFrom(MetaBodyData& body, CharacterData& source)
{
    for (const auto& [name, marker] : source.getMarkers()) {
        // Markers attached to other body parts are passed over; their turn comes with the copy of
        // their own part.
        if (marker->getAttachmentName() != body.getName())
            continue;
        auto copy = std::make_unique<Marker>(*marker);
        Marker& added = *copy;
        body.addChild(&added, false);
        addMarker(added.getName(), std::move(copy));
    }
}

// Makes the run-time objects: bodies first, then the root and top-level joints, then sensors and
// effectors, then calibrations and desired poses. A missing creator throws before anything has
// changed. The total mass is computed last because it sums the run-time bodies made here.
void CharacterData::incarnate(FrameBufferIterator* position)
{
    CharacterCreator* creator = CharacterCreator::getInstance();
    if (!creator)
        throw QXException("No run-time character can be made for " + getName() + ": no character kind is installed.");
    std::unique_ptr<Character> runtime = creator->create();
    // The run-time objects of the last incarnation may be referred to by
    // the character they were made for: it goes first.
    if (runtime.get() != m_runtimeCharacter.get())
        setRuntimeCharacter(std::move(runtime));
    for (const auto& [name, body] : m_metaBodies)
        body->incarnate(position);
    if (m_root)
        m_root->incarnate(m_runtimeCharacter.get(), position);
    for (const auto& [name, joint] : m_topLevelJoints)
        joint->incarnate(m_runtimeCharacter.get(), position);
    SensorData::incarnateAll(*this, *m_runtimeCharacter);
    incarnateEffectors();
    // Handed over for good: the run-time character owns each from the call
    // on, also when it refuses it.
    for (const auto& [name, calibration] : m_calibrations)
        m_runtimeCharacter->addCalibration(name, calibration->createRuntimeCalibration(*this));
    for (const auto& [name, pose] : m_desiredPoses)
        m_runtimeCharacter->addDesiredPose(name, pose->createRuntimeDesiredPose(*this));
    computeTotalMass();
}

// Takes the joints down before the bodies, the reverse of incarnate. Dropping the run-time
// character also releases the effectors' run-time objects and sets the level back to NoPhysics.
void CharacterData::disincarnate(FrameBufferIterator* position)
{
    if (m_root)
        m_root->disincarnate(position);
    for (const auto& [name, joint] : m_topLevelJoints)
        joint->disincarnate(position);
    for (const auto& [name, body] : m_metaBodies)
        body->disincarnate();
    // The run-time character refers to the sensors' and effectors' run-time
    // objects: it goes before them.
    setRuntimeCharacter(nullptr);
    SensorData::releaseAll(*this);
}

// Has to follow incarnate: without a run-time character the level would not change. The
// expressions are compiled once the stored level is in force.
void CharacterData::startRun(FrameBufferIterator* position)
{
    setPhysicsLevel(storedPhysicsLevelRequest, position);
    m_expressionManager.compileAll(this);
}

// Records the root and the nested joints with the parent as reference frame, which applyPose hands
// back to the joints. Top-level joints are not recorded, and virtual muscles are left out.
void CharacterData::capturePose(PoseData& pose, FrameBufferIterator* position)
{
    pose.clear();
    pose.characterName = getName();
    pose.refFrame = ParentFrame;
    if (m_root)
        pose.relationships.add(m_root->getName(), m_root->getTMForBuffer(position), true);
    for (const auto& [name, joint] : m_nestedJoints)
        if (!joint->getIsVirtualMuscle())
            pose.relationships.add(joint->getName(), joint->getTMForBuffer(position), true);
    pose.characterTM = getTMForBuffer(FrameBufferPositions::getCurrent());
}

// Numbers the effectors from 1, single ones before groups: singles A and C and a group B get 1, 2
// and 3. Members are resolved in a second pass, when the run-time object of each effector has been
// requested, so the order of the names doesn't matter.
void CharacterData::incarnateEffectors()
{
    if (!m_runtimeCharacter)
        return;
    int index = 1;
    for (bool groups : {false, true}) {
        for (const auto& [name, effector] : m_effectors) {
            if (effector->isGroup() == groups)
                m_runtimeCharacter->addEffector(name, effector->incarnate(*this, index++));
        }
    }
    for (const auto& [name, effector] : m_effectors)
        effector->resolveMembers(*this);
}

} // namespace QXData
