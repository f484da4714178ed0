#include "scene/model/CharacterData.h"

#include "base/core/DuplicateNameException.h"
#include "base/core/FrameBuffer.h"
#include "base/core/FrameBufferIterator.h"
#include "base/core/ConsoleLine.h"
#include "base/core/NotFoundException.h"
#include "base/core/QXException.h"
#include "base/core/TypeName.h"
#include "base/expr/values/BindingSupport.h"
#include "base/expr/values/ReadMethodType.h"
#include "base/expr/values/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/WriteMethodType.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "scene/model/Characterization.h"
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
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back())))
        base.pop_back();
    if (base.empty())
        base = name;
    std::string candidate = base + "01";
    for (int i = 1; taken(candidate); ++i)
        candidate = base + (i < 10 ? "0" : "") + std::to_string(i);
    return candidate;
}

// Marks the subtree dirty and recomputes each node's world transform at the
// position.
void recomputeWorldTransforms(ObjectNode& node, FrameBufferIterator* position)
{
    node.getWorldTM(position);
    for (ObjectNode* child : node.getChildren())
        recomputeWorldTransforms(*child, position);
}

std::string toLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The last joint of the map, in name order, whose lower-case name is the
// given one.
StoredJoint* findNoCase(const PointainerMap<std::string, StoredJoint>& joints, const std::string& lowerName)
{
    StoredJoint* found = nullptr;
    for (const auto& [name, joint] : joints)
        if (toLower(name) == lowerName)
            found = joint.get();
    return found;
}

// Every child element of the character element's container, in document
// order; none when the container is absent.
template <typename Read>
void forEachRecord(const Element& characterElement, const char* containerName, Read read)
{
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
    for (auto& [name, record] : loaded)
        map.add(name, std::move(record));
}

} // namespace

CharacterData::CharacterData()
    : m_markerGeometry(Geometry::Cuboid, QX::Vector3(markerSize, markerSize, markerSize)),
      m_jointMaps{&m_topLevelJoints, &m_nestedJoints},
      m_disabledCollisionPairs(this)
{
    using Bodies = PointainerMap<std::string, MetaBodyData>;
    using Markers = PointainerMap<std::string, Marker>;
    using Effectors = PointainerMap<std::string, EffectorBaseData>;
    using Sensors = PointainerMap<std::string, SensorData>;
    m_containers.add("MetaBodies", std::make_unique<SymbolMap<Bodies>>(&m_metaBodies));
    m_containers.add("Markers", std::make_unique<SymbolMap<Markers>>(&m_markers));
    m_containers.add("Effectors", std::make_unique<SymbolMap<Effectors>>(&m_effectors));
    m_containers.add("Sensors", std::make_unique<SymbolMap<Sensors>>(&m_sensors));
    m_containers.add("Calibrations", std::make_unique<SymbolMapWithChildNameValidation<Calibrations>>(&m_calibrations));
    m_containers.add("DesiredPoses", std::make_unique<SymbolMapWithChildNameValidation<DesiredPoses>>(&m_desiredPoses));
    m_containers.add("Joints", std::make_unique<MultiSymbolMap<JointMap>>(&m_jointMaps));
    m_markerGeometry.setRenderMaterial(markerMaterial);
    m_rigManager.setCharacter(this);
    if (StoredJointCreator* creator = StoredJointCreator::getInstance())
        m_root = creator->create(rootJointKind);
    reset();
}

CharacterData::~CharacterData() = default;

void CharacterData::reset()
{
    m_totalMass = 0.0f;
    m_scaleFactor = 1.0f;
    m_refScaleFactor = 1.0f;
    m_createDefaultCollisionModel = false;
    m_isFrozen = false;
    m_isTimelineExpanded = true;
    m_timelineTrackCount = defaultTimelineTrackCount;
    m_metaBodies.clear();
    for (const auto& [name, joint] : m_topLevelJoints)
        removeChild(joint.get());
    m_topLevelJoints.clear();
    m_nestedJoints.clear();
    m_sensors.clear();
    m_effectors.clear();
    m_calibrations.clear();
    m_desiredPoses.clear();
    m_controllerConnectors.clear();
    if (m_root) {
        m_root->reset();
        m_root->setCharacter(this);
    }
    m_markers.clear();
    m_rigManager.clearRigNodeList();
    if (m_root && m_root->getParent() != this)
        addChild(m_root.get(), false);
    m_storedPhysicsLevel = defaultStoredPhysicsLevel;
    m_physicsLevel = 0;
    m_momentumScaleFactor = 1.0f;
    m_characterVersion = currentCharacterVersion;
    m_transitionFactor = 0.0f;
    if (m_world)
        m_world->forgetCharacterName(getName());
}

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

void CharacterData::makeReferenceCharacter()
{
    if (isEnvironment())
        return;
    if (isUserCharacter() || m_typeName == propTypeName)
        m_typeName = referenceTypeName;
}

std::string CharacterData::readTypeName(const Element& element) const
{
    if (isEnvironment())
        return m_typeName;
    std::string typeName = element.getAttribute(typeNameAttribute).getValue();
    return typeName.empty() ? referenceTypeName : typeName;
}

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

bool CharacterData::isSpecialCharacter() const
{
    if (isEnvironment())
        return false;
    return m_typeName.empty() || m_typeName == referenceTypeName || m_typeName == propTypeName;
}

bool CharacterData::isUserCharacter() const
{
    return !isEnvironment() && !isSpecialCharacter();
}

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
    Marker* added = marker.get();
    m_markers.add(name, std::move(marker));
    added->setCharacter(this);
}

std::unique_ptr<Marker> CharacterData::releaseMarker(const Marker& marker)
{
    return m_markers.releaseElement(&marker);
}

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
    Calibrations loaded;
    forEachRecord(characterElement, calibrationsElement, [&loaded](Element& record) {
        auto calibration = std::make_unique<CalibrationData>();
        calibration->load(record);
        const std::string name = record.getAttribute(nameAttribute).getValue();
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
        if (child.getName() != metaBodyElement)
            continue;
        auto body = std::make_unique<MetaBodyData>();
        body->setCreateDefaultCollisionModel(m_createDefaultCollisionModel);
        body->loadFromXMLElement(child);
        const std::string name = body->getName();
        addMetaBody(name, std::move(body));
    }
}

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

std::unique_ptr<StoredJoint> CharacterData::releaseRelationship(const StoredJoint* joint)
{
    if (std::unique_ptr<StoredJoint> released = m_nestedJoints.releaseElement(joint))
        return released;
    return m_topLevelJoints.releaseElement(joint);
}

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
    if (!variables)
        return;
    getCalibration(calibrationName).setEntry(effectorName, std::move(variables));
}

void CharacterData::removeBodyPartCollisionModel(const std::string& bodyPartName, const std::string& modelName)
{
    if (MetaBodyData* body = m_metaBodies.find(bodyPartName))
        body->removeCollisionModel(modelName);
}

Characterization* CharacterData::findCharacterization(const std::string& name) const
{
    return dynamic_cast<Characterization*>(getChild(name));
}

Characterization* CharacterData::findCharacterizationForRig(const std::string& name,
                                                           const std::string& rigGroup) const
{
    Characterization* characterization = findCharacterization(name);
    if (rigGroup == standardRigGroup || !characterization)
        return characterization;
    return dynamic_cast<Characterization*>(characterization->getChild(rigGroup));
}

void CharacterData::setRuntimeCharacter(std::unique_ptr<Character>&& runtimeCharacter)
{
    m_runtimeCharacter = std::move(runtimeCharacter);
    // The character that referred to them is gone.
    for (const auto& [name, effector] : m_effectors)
        effector->releaseRuntime();
    if (m_runtimeCharacter)
        return;
    m_physicsLevel = NoPhysics;
    m_momentumScaleFactor = 1.0f;
}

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
    if (newLevel > m_physicsLevel && newLevel >= CollisionOnly)
        for (const auto& [name, body] : m_metaBodies)
            body->applyCollisionFilters();
    m_physicsLevel = newLevel;
}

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
    resetToPose(position);
    m_runtimeCharacter->reset();
}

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

void CharacterData::bindTransitionFactor(FrameBufferIterator* position)
{
    m_transitionFactorPosition = position;
    m_transitionFactorSlot = position->getFrameBuffer()->registerBufferedPReal(this);
}

float CharacterData::getTransitionFactorValue()
{
    if (m_transitionFactorSlot == unboundSlot || !m_transitionFactorPosition)
        return m_transitionFactor;
    return m_transitionFactorPosition->getBufferedReal(m_transitionFactorSlot);
}

void CharacterData::setName(const std::string& name)
{
    const std::string unique = m_world ? makeUniqueName(name) : name;
    if (unique != getName()) {
        if (m_world)
            m_world->forgetCharacterName(getName());
        TransformNode::setName(unique);
        if (m_world)
            m_world->registerCharacterName(*this);
    }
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

void CharacterData::setWorld(WorldAccessor* world)
{
    m_world = world;
    if (!m_world)
        return;
    const int index = m_world->getCharacterIndex(*this);
    if (index >= 0)
        m_markerGeometry.setRenderMaterial(characterColours[index % std::size(characterColours)]);
}

const std::string& CharacterData::getMarkerMaterial() const
{
    return m_markerGeometry.getRenderMaterial();
}

bool CharacterData::isEditingPair() const
{
    return m_world && m_world->isEditingCharacterPair();
}

void CharacterData::setScaleFactor(float scale)
{
    if (!m_world || m_world->isCharacterEditingInactive())
        return;
    if (!(scale > 0.0f && m_scaleFactor > 0.0f))
        return;
    if (isUserCharacter())
        scale = std::clamp(scale, minUserScale, maxUserScale);
    if (m_root) {
        const float ratio = scale / m_scaleFactor;
        m_root->scaleSubtree(QX::Vector4(ratio, ratio, ratio, 1.0f));
    }
    m_scaleFactor = scale;
    if (isSpecialCharacter())
        if (CharacterData* edited = m_world->getFirstEditedCharacter())
            edited->setRefScaleFactor(scale);
    setDirtyRecursive();
    refreshSelfAndChildren();
    if (RendererHandle* handle = m_world->getRendererHandle())
        handle->requestRedraw();
}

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
    if (!XMLNode::isNull(element) && m_root)
        m_root->loadFromXMLElement(element);
}

bool CharacterData::removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>& references)
{
    if (isEditingPair())
        return false;
    if (m_world && m_world->getFirstEditedCharacter() == this)
        return false;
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
    static const int token = XMLNames::getToken(characterElementName);
    return token;
}

std::uint32_t CharacterData::getSelectionCategory()
{
    if (isEnvironment())
        return environmentSelectionCategory;
    return m_isEditTarget ? editTargetSelectionCategory : characterSelectionCategory;
}

PropertyIterator CharacterData::getChildIteratorByName(const std::string& name)
{
    if (name == rigElement && isEditingPair())
        return PropertyIterator(&m_rigManager);
    return TransformNode::getChildIteratorByName(name);
}

const Geometry& CharacterData::getGeometry()
{
    return isEnvironment() ? Geometry::getNullGeometry() : m_markerGeometry;
}

void CharacterData::updateEditingPair()
{
    if (!isEditingPair())
        return;
    for (const auto& [name, joint] : m_nestedJoints)
        joint->updateVirtualMuscle();
}

void CharacterData::setPhysicsLevelFromFSM(int level)
{
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    resetRuntime(position);
    setPhysicsLevel(level, position);
    setRenderFlagRecursive(noPhysicsRenderFlag, level == NoPhysics);
    setRenderFlagRecursive(collisionOnlyRenderFlag, level == CollisionOnly || level == CollisionOnlyWithInertia);
}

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

void CharacterData::forEachMetaBodyRuntime()
{
    for (const auto& [name, body] : m_metaBodies)
        body->stop();
}

void CharacterData::resetControllers()
{
    m_expressionManager.clear();
    if (m_runtimeCharacter)
        m_runtimeCharacter->updateEffectors();
}

void CharacterData::applyPose(const PoseData& pose, FrameBufferIterator* position)
{
    if (pose.metaBodies.empty() && pose.relationships.empty() && isNearIdentity(pose.characterTM))
        return;
    for (const auto& [name, matrix] : pose.relationships) {
        StoredJoint* joint = findRelationship(name);
        if (!joint)
            continue;
        joint->getTMForBufferRef(position) = matrix;
        joint->setRefFrameValue(pose.refFrame);
    }
    getTMForBufferRef(position) = pose.characterTM;
    updateEditingPair();
    setDirtyRecursive();
    updateTransforms(3);
}

void CharacterData::setPoseFromFSM(const ExprParser::ValuePtr& value)
{
    ExprParser::ValuePtrType* type = value.getType();
    auto* loader = type ? dynamic_cast<PoseLoader*>(type->getSymbolSource(value)) : nullptr;
    if (loader)
        setPoseFromFile(loader->getPath());
}

void CharacterData::setPoseFromFile(const std::string& path)
{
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
    if (!m_calibrations.contains(calibrationName))
        return;
    for (const auto& [name, effector] : m_effectors) {
        if (effector->getEffectorKind() != EffectorBaseData::singleKind)
            continue;
        if (RuntimeEffector* runtimeEffector = effector->getRuntimeEffector())
            runtimeEffector->setCalibration(calibrationName);
    }
}

RuntimeEffector* CharacterData::getRuntimeEffector(const std::string& effectorName) const
{
    const EffectorBaseData* effector = m_effectors.find(effectorName);
    if (!effector) {
        printConsoleLine("Effector with the name " + effectorName + " could not be found.");
        throw NotFoundException(runtimeEffectorKind, effectorName);
    }
    return effector->getRuntimeEffector();
}

void CharacterData::registerBindings()
{
    using namespace ExprParser;
    using C = CharacterData;
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    ReflectionRegistry::SymbolTable& table =
        registry.getClassSymbols(getStaticTypeName<CharacterData>(), getStaticTypeName<TransformNode>());
    addBinding(table, "getTotalMass", ReadMethodType<C, float, &C::getTotalMass>::instance());
    addBinding(table, "getName", ReadMethodType<C, const std::string&, &C::getName>::instance());
    addBinding(table, "setPose", WriteMethodType<C, const ValuePtr&, &C::setPoseFromFSM>::instance());
    addBinding(table, "setPhysicsLevel", WriteMethodType<C, int, &C::setPhysicsLevelFromFSM>::instance());
    registry.addBaseClass(environmentClassName, getStaticTypeName<CharacterData>());

    ReflectionRegistry& properties = ReflectionRegistry::getSecondaryInstance();
    ReflectionRegistry::SymbolTable& propertyTable =
        properties.getClassSymbols(getStaticTypeName<CharacterData>(), getStaticTypeName<TransformNode>());
    addBinding(propertyTable, "displayName",
               ReadWriteMethodType<C, const std::string&, &C::getDisplayName, const std::string&,
                                   &C::setDisplayName>::instance());
    addBinding(propertyTable, "scale",
               ReadWriteMethodType<C, float, &C::getScaleFactor, float, &C::setScaleFactor>::instance());
    properties.addBaseClass(environmentClassName, getStaticTypeName<CharacterData>());
}

int CharacterData::getEffectorIndex(const std::string& effectorName) const
{
    const EffectorBaseData* effector = m_effectors.find(effectorName);
    if (!effector) {
        printConsoleLine("Effector with the name " + effectorName + " could not be found.");
        throw NotFoundException(runtimeEffectorKind, effectorName);
    }
    return effector->getEffectorIndex();
}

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
