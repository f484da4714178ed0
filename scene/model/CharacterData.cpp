#include "scene/model/CharacterData.h"

#include "base/core/DuplicateNameException.h"
#include "base/core/FrameBuffer.h"
#include "base/core/FrameBufferIterator.h"
#include "base/core/NotFoundException.h"
#include "base/core/TypeName.h"
#include "base/expr/values/BindingSupport.h"
#include "base/expr/values/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNode.h"
#include "scene/model/Characterization.h"
#include "scene/nodes/InertialBodyData.h"
#include "scene/nodes/PhysicsLevel.h"

#include <algorithm>
#include <cctype>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

constexpr const char* calibrationsElement = "Calibrations";
constexpr const char* desiredPosesElement = "DesiredPoses";
constexpr const char* nameAttribute = "name";
constexpr const char* typeNameAttribute = "typeName";
constexpr const char* environmentClassName = "BackGroundData";
constexpr const char* effectorKind = "EffectorData";
constexpr const char* relationshipKind = "RelationshipData";
constexpr const char* markerMaterial = "characters";
constexpr float markerSize = 0.05f;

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
    m_markers.clear();
    m_storedPhysicsLevel = defaultStoredPhysicsLevel;
    m_physicsLevel = 0;
    m_momentumScaleFactor = 1.0f;
    m_characterVersion = currentCharacterVersion;
    m_transitionFactor = 0.0f;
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

void CharacterData::registerBindings()
{
    using namespace ExprParser;
    using C = CharacterData;
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    ReflectionRegistry::SymbolTable& table =
        registry.getClassSymbols(getStaticTypeName<CharacterData>(), getStaticTypeName<TransformNode>());
    addBinding(table, "getTotalMass", ReadMethodType<C, float, &C::getTotalMass>::instance());
    addBinding(table, "getName", ReadMethodType<C, const std::string&, &C::getName>::instance());
    registry.addBaseClass(environmentClassName, getStaticTypeName<CharacterData>());
}

} // namespace QXData
