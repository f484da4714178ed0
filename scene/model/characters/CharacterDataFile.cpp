/*
 * Turns a character into XML and rebuilds it from XML. Saving writes the node part and settings
 * first, then a container for each collection that has records. Reading follows dependencies:
 * settings come before the bodies that use them, bodies and joints before the step that joins free
 * bodies, and that step before markers, which attach to nodes found by name. loadAll runs the
 * whole sequence and ends with post-load steps and the upgrade, while loadUserEditableParts and
 * loadNonEditableParts run two portions of it. They share m_metaBodies, m_topLevelJoints and
 * m_root, so a step moved out of order would work on stale or missing nodes.
 */
#include "scene/model/characters/CharacterData.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/containers/ClassFactory.h"
#include "base/core/persist/FiniteNumbers.h"
#include "base/core/util/FlagScope.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNode.h"
#include "platform/os/SystemPaths.h"
#include "scene/model/characters/TimelineRows.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/StoredJointCreator.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <typeinfo>

// The character file ("Character" element): CharacterData's writer and
// readers, with the upgrade of older files.

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

// These strings are the file format. Writer and readers share them, so changing one makes files
// already saved lose that part on reading.
constexpr const char* kCalibrationsElement = "Calibrations";
constexpr const char* kDesiredPosesElement = "DesiredPoses";
constexpr const char* kRecordNameAttribute = "name";
constexpr const char* kMetaBodyElement = "MetaBody";
constexpr const char* kTypeNameAttribute = "typeName";
constexpr const char* kMarkersElement = "Markers";
constexpr const char* kSensorsElement = "Sensors";
constexpr const char* kEffectorsElement = "Effectors";
constexpr const char* kConnectorsElement = "ControllerConnectors";
constexpr const char* kRelationshipsElement = "Relationships";
constexpr const char* kRootElement = "Root";
constexpr const char* kMetaBodiesElement = "MetaBodies";
constexpr const char* kSkeletonElement = "Skeleton";
constexpr const char* kExpressionManagerElement = "ExpressionManager";
constexpr const char* kVirtualMuscleSelectionElement = "VirtualMuscleSelection";
constexpr const char* kVirtualMuscleElement = "VirtualMuscle";
// A kind passed to the class factory, not an element name. kNullJointKind plays the same part for
// the joint creator.
constexpr const char* kConnectorKind = "ControllerConnector";
constexpr const char* kControllerNameAttribute = "controllerName";
constexpr const char* kNullJointKind = "Null";
// Appended to a body's name to name its free-body joint. It has the same text as kRootElement, but
// that one is an XML element and the two are used independently.
constexpr const char* kFreeBodyJointSuffix = "Root";
constexpr const char* kMarkerParentKind = "MarkerParent";

// Tells a missing attribute from an empty one, which lets readSettings keep the current value when
// a file says nothing.
bool hasCharacterAttribute(const Element& element, const char* name)
{
    return !XMLNode::isNull(element.getAttribute(name));
}

// The node and its descendants, parents before children.
void runPostLoadOn(ObjectNode& node)
{
    // StoredJoint nodes are the ones that get a postLoad call here; other kinds are just walked
    // through to reach joints below them.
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
    // The records are moved, not copied, so the loaded map holds spent entries afterwards and is
    // of no further use to the caller.
    map.clear();
    for (auto& [name, record] : loaded)
        map.add(name, std::move(record));
}

} // namespace

// --- Writing -----------------------------------------------------------------

Element& CharacterData::saveToXML(Element& element)
{
    TransformNode::saveToXMLElement(element);
    element.addAttribute(kRecordNameAttribute).setValue(getName());
    element.addAttribute(kTypeNameAttribute).setValue(m_typeName);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "pathName", m_pathName);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "asfPath", m_asfPath);
    // The current version is written rather than m_characterVersion, so a file saved here is not
    // taken for an older one and upgraded when loadAll reads it next.
    element.addAttribute("characterVersion").setUnsignedValue(kCurrentCharacterVersion);
    // Written either way, so a set flag survives a save and a read.
    element.addAttribute("createDefaultCollisionModel").setBoolValue(m_createDefaultCollisionModel);
    element.addAttribute("isTimelineExpanded").setBoolValue(m_isTimelineExpanded);
    element.addAttribute("timelineTrackCount").setIntValue(m_timelineTrackCount);
    element.addAttribute("scaleFactor").setFloatValue(m_scaleFactor);
    element.addAttribute("refScaleFactor").setFloatValue(m_refScaleFactor);
    if (!getName().empty())
        element.addAttribute(kRecordNameAttribute).setValue(getName());

    // An empty collection gets no container at all. The readers therefore have to accept a missing
    // container as a normal file and not as an error.
    if (!m_markers.empty()) {
        Element& markers = element.addElement(kMarkersElement);
        for (const auto& [name, marker] : m_markers)
            marker->saveToXMLElement(markers);
    }
    if (!m_sensors.empty()) {
        Element& sensors = element.addElement(kSensorsElement);
        for (const auto& [name, sensor] : m_sensors)
            sensor->saveToXMLElement(sensors);
    }
    if (!m_effectors.empty()) {
        Element& effectors = element.addElement(kEffectorsElement);
        for (const auto& [name, effector] : m_effectors)
            effector->save(effectors);
    }
    saveCalibrations(element);
    saveDesiredPoses(element);
    // The map key is added to the element the connector has just written, because
    // loadControllerConnectors takes the key from controllerName and not from the connector.
    if (!m_controllerConnectors.empty()) {
        Element& connectors = element.addElement(kConnectorsElement);
        for (const auto& [name, connector] : m_controllerConnectors)
            connector->saveToXMLElement(connectors).addAttribute(kControllerNameAttribute).setValue(name);
    }
    if (!m_topLevelJoints.empty()) {
        Element& relationships = element.addElement(kRelationshipsElement);
        for (const auto& [name, joint] : m_topLevelJoints) {
            // The root kind writes into the element it is given.
            if (joint->isRootJoint())
                joint->saveToXMLElement(relationships.addElement(kRootElement));
            else
                joint->saveToXMLElement(relationships);
        }
    }
    if (!m_metaBodies.empty()) {
        Element& bodies = element.addElement(kMetaBodiesElement);
        for (const auto& [name, body] : m_metaBodies)
            body->saveToXMLElement(bodies);
    }
    // A root with no body names and no child joints has nothing to store, so Skeleton is left out;
    // loadRoot then leaves the existing root as it is.
    if (m_root && (!m_root->getMetaBodyName0().empty() || !m_root->getMetaBodyName1().empty() ||
                   m_root->getNumChildJoints() > 0))
        m_root->saveToXMLElement(element.addElement(kSkeletonElement));
    // Unlike the collections above, this element and the muscle selection are written even when
    // there is nothing to put in them.
    m_expressionManager.save(element.addElement(kExpressionManagerElement));
    Element& selection = element.addElement(kVirtualMuscleSelectionElement);
    for (const auto& [name, bodyNames] : m_virtualMuscleSelection) {
        Element& muscle = selection.addElement(kVirtualMuscleElement);
        muscle.addAttribute(kRecordNameAttribute).setValue(name);
        for (const std::string& bodyName : bodyNames)
            muscle.addElement(kMetaBodyElement).addAttribute(kRecordNameAttribute).setValue(bodyName);
    }
    return element;
}

void CharacterData::saveCalibrations(Element& characterElement) const
{
    if (m_calibrations.empty())
        return;
    Element& container = characterElement.addElement(kCalibrationsElement);
    for (const auto& [name, calibration] : m_calibrations)
        calibration->save(container);
}

// The pose writes into an element made for it here, whereas a calibration is handed the container
// itself.
void CharacterData::saveDesiredPoses(Element& characterElement) const
{
    if (m_desiredPoses.empty())
        return;
    Element& container = characterElement.addElement(kDesiredPosesElement);
    for (const auto& [name, pose] : m_desiredPoses)
        pose->saveToElement(container.addElement(DesiredPoseData::kElementName));
}

// --- Reading -----------------------------------------------------------------

void CharacterData::loadAll(Element& element, int)
{
    // A null element is a quiet no-op: nothing is changed and the caller gets no error.
    if (XMLNode::isNull(element))
        return;
    // Both checks run before the first member is assigned, so a file they refuse has not yet
    // altered the character.
    refuseNonFiniteNumbers(element);
    refuseTimelineRowsPastTheMost(element);
    m_typeName = readTypeName(element);
    readLocations(element);
    readNodePart(element);
    const AdvXMLParser::Attribute& version = element.getAttribute("characterVersion");
    // A file without the attribute counts as kUnversionedCharacterVersion. The value is compared
    // with the current version near the end to decide on the upgrade.
    m_characterVersion = XMLNode::isNull(version) ? kUnversionedCharacterVersion : version.getIntValue();
    readSettings(element);
    loadSensors(element);
    loadEffectors(element);
    loadCalibrations(element);
    loadDesiredPoses(element);
    loadControllerConnectors(element);
    // Bodies, then joints, then jointFreeBodies: the last looks for bodies still without an owner
    // joint and for saved joints to reuse, so run any earlier it would make joints for bodies
    // whose own joint had not been read yet.
    loadMetaBodies(element.getElement(kMetaBodiesElement));
    loadRelationships(element);
    loadSkeleton(element);
    jointFreeBodies();
    loadMarkers(element);
    // The root has to be among the children before runPostLoad, which walks down from this
    // character and would otherwise miss the joints below the root.
    attachRoot();
    loadExpressions(element);
    loadVirtualMuscleSelection(element);
    runPostLoad();
    // Environments are exempt whatever their version. The upgrade comes after the whole tree is
    // read because it renames and moves characterizations found among the children.
    if (!isEnvironment() && m_characterVersion < kCurrentCharacterVersion)
        upgradeCharacterizations();
    refreshSelfAndChildren();
}

// Reads locations, node part, settings, bodies, joints and skeleton. It leaves m_characterVersion
// alone and runs neither the post-load steps nor the upgrade.
void CharacterData::loadUserEditableParts(Element& element)
{
    if (XMLNode::isNull(element))
        return;
    refuseTimelineRowsPastTheMost(element);
    readLocations(element);
    readNodePart(element);
    readSettings(element);
    loadMetaBodies(element.getElement(kMetaBodiesElement));
    loadRelationships(element);
    loadSkeleton(element);
    jointFreeBodies();
    attachRoot();
}

// Reads no bodies or joints itself, so the marker attachments in the element must resolve against
// nodes that are already in place. The joints are completed first for the same reason, as a marker
// may name a free-body joint.
void CharacterData::loadNonEditableParts(Element& element)
{
    if (XMLNode::isNull(element))
        return;
    refuseNonFiniteNumbers(element);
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

// An environment keeps the type name it has, whatever the file says. For other characters an empty
// name becomes kReferenceTypeName, so they do not end up with an empty one from the file.
std::string CharacterData::readTypeName(const Element& element) const
{
    if (isEnvironment())
        return m_typeName;
    std::string typeName = element.getAttribute(kTypeNameAttribute).getValue();
    return typeName.empty() ? kReferenceTypeName : typeName;
}

// Both paths are assigned without a presence check, so values held before the read are replaced,
// in contrast to readSettings.
void CharacterData::readLocations(Element& element)
{
    // Files written on Windows name their paths with backslashes.
    m_pathName = platform::os::mapWindowsPath(element.getAttribute("pathName").getValue()).string();
    m_asfPath = platform::os::mapWindowsPath(element.getAttribute("asfPath").getValue()).string();
}

// The old name is copied and withdrawn from the World before the base class reads, since that read
// can change the name. With a character A and a file that says B, the World forgets A, registers
// the character under B and is then told of the rename from A. If the name is unchanged, the
// character is just registered again.
void CharacterData::readNodePart(Element& element)
{
    // The World knows the character by name, so it hears of the new one.
    const std::string oldName = getName();
    if (m_world)
        m_world->forgetCharacterName(oldName);
    {
        // The inner braces end this scope before nodePartRead runs, so the flag covers the
        // base-class read and not the follow-up work.
        FlagScope reading(m_readingNodePart);
        TransformNode::loadFromXMLElement(element);
    }
    nodePartRead();
    if (m_world) {
        m_world->registerCharacterName(*this);
        if (getName() != oldName)
            m_world->characterRenamed(*this, oldName);
    }
}

// An attribute that is absent leaves its member unchanged. The two flags become true for the exact
// text "true"; a present attribute with other text, such as "1" or "True", sets false.
void CharacterData::readSettings(Element& element)
{
    if (hasCharacterAttribute(element, "createDefaultCollisionModel"))
        m_createDefaultCollisionModel = element.getAttribute("createDefaultCollisionModel").getValue() == "true";
    if (hasCharacterAttribute(element, "isTimelineExpanded"))
        m_isTimelineExpanded = element.getAttribute("isTimelineExpanded").getValue() == "true";
    // Past the most rows a timeline holds it is refused before reading.
    if (hasCharacterAttribute(element, "timelineTrackCount"))
        m_timelineTrackCount = element.getAttribute("timelineTrackCount").getIntValue();
    if (hasCharacterAttribute(element, "scaleFactor"))
        m_scaleFactor = element.getAttribute("scaleFactor").getFloatValue();
    if (hasCharacterAttribute(element, "refScaleFactor"))
        m_refScaleFactor = element.getAttribute("refScaleFactor").getFloatValue();
}

// --- Reading the parts -------------------------------------------------------

void CharacterData::loadSensors(Element& element)
{
    m_sensors.clear();
    forEachRecord(element, kSensorsElement, [this](Element& record) {
        std::unique_ptr<SensorData> sensor = SensorData::createFromElement(record);
        // The name is copied first because C++ does not fix the order in which arguments are
        // initialised: in a single call the pointer could be moved from before getName was
        // reached. The effector, body and marker readers do the same.
        const std::string name = sensor->getName();
        addSensor(name, std::move(sensor));
    });
}

void CharacterData::loadEffectors(Element& element)
{
    m_effectors.clear();
    forEachRecord(element, kEffectorsElement, [this](Element& record) {
        std::unique_ptr<EffectorBaseData> effector = EffectorBaseData::createFromElement(record);
        const std::string name = effector->getEffectorName();
        addEffector(name, std::move(effector));
    });
}

// The name comes from the record's attribute and is used twice: as the map key and, through
// setName, as the calibration's own name.
void CharacterData::loadCalibrations(const Element& characterElement)
{
    Calibrations loaded;
    forEachRecord(characterElement, kCalibrationsElement, [&loaded](Element& record) {
        auto calibration = std::make_unique<CalibrationData>();
        calibration->load(record);
        const std::string name = record.getAttribute(kRecordNameAttribute).getValue();
        calibration->setName(name);
        loaded.add(name, std::move(calibration));
    });
    replaceRecords(m_calibrations, loaded);
}

void CharacterData::loadDesiredPoses(const Element& characterElement)
{
    DesiredPoses loaded;
    forEachRecord(characterElement, kDesiredPosesElement, [&loaded](Element& record) {
        auto pose = std::make_unique<DesiredPoseData>();
        pose->loadFromElement(record);
        loaded.add(record.getAttribute(kRecordNameAttribute).getValue(), std::move(pose));
    });
    replaceRecords(m_desiredPoses, loaded);
}

// The connector kind is fixed, so the name of the record's element plays no part in what gets
// created.
void CharacterData::loadControllerConnectors(Element& element)
{
    m_controllerConnectors.clear();
    const ClassFactory<ControllerConnectorData>& factory = ClassFactory<ControllerConnectorData>::getInstance();
    forEachRecord(element, kConnectorsElement, [this, &factory](Element& record) {
        std::unique_ptr<ControllerConnectorData> connector = factory.create(kConnectorKind, nullptr, true);
        connector->loadFromXMLElement(record);
        addControllerConnector(record.getAttribute(kControllerNameAttribute).getValue(), std::move(connector));
    });
}

void CharacterData::loadMetaBodies(Element& element)
{
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        Element& child = *it;
        if (child.getName() != kMetaBodyElement)
            continue;
        auto body = std::make_unique<MetaBodyData>();
        // The flag is passed on before the body reads its record, which is why readSettings has to
        // run before this method.
        body->setCreateDefaultCollisionModel(m_createDefaultCollisionModel);
        body->loadFromXMLElement(child);
        const std::string name = body->getName();
        addMetaBody(name, std::move(body));
    }
}

void CharacterData::loadRelationships(Element& element)
{
    // The joints are detached from the child list before the map that owns them is cleared; the
    // other way round, the list would be left pointing at destroyed joints. This happens even if
    // the file has no Relationships, so the character then ends up with no top-level joints from
    // before.
    for (const auto& [name, joint] : m_topLevelJoints)
        removeChild(joint.get());
    m_topLevelJoints.clear();
    const Element& relationships = element.getElement(kRelationshipsElement);
    if (XMLNode::isNull(relationships))
        return;
    // The creator is asked for after the check for a missing container, so a character without
    // stored joints can be read with no joint library installed.
    StoredJointCreator* creator = StoredJointCreator::getInstance();
    if (!creator)
        throw QXException("No joint library is installed to read the joints of " + getName());
    for (AdvXMLParser::ElementIterator it(relationships); !it.atEnd(); ++it)
        addTopLevelRelationship(creator->createFromElement(*it, this, nullptr));
}

void CharacterData::loadSkeleton(Element& element)
{
    loadRoot(element.getElement(kSkeletonElement));
}

// Does nothing when the file has no Skeleton or the character has no root; a root is not created
// here.
void CharacterData::loadRoot(Element& element)
{
    if (!XMLNode::isNull(element) && m_root)
        m_root->loadFromXMLElement(element);
}

// Gives a top-level joint to bodies that have no owner joint, either by reusing a saved one or by
// making a Null joint at the body's place. A body named Hand gets HandRoot; a nameless body looks
// for plain Root. A missing joint library is an error as soon as one such body is found, and not
// before.
void CharacterData::jointFreeBodies()
{
    StoredJointCreator* creator = StoredJointCreator::getInstance();
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    for (const auto& [name, body] : m_metaBodies) {
        if (body->getOwnerJoint())
            continue;
        if (!creator)
            throw QXException("No joint library is installed to join the body part " + name);
        // Created before the search for a saved joint because its exact type is needed for the
        // comparison. If the saved joint is used, this one is destroyed at the end of the pass.
        std::unique_ptr<StoredJoint> joint = creator->create(kNullJointKind);
        // A body part without a name was saved on its null joint with an
        // empty body name, which reads as the world: that joint, bodiless
        // and of the free-body kind, takes its body part back instead of a
        // second joint of the same name being made.
        StoredJoint* saved = m_topLevelJoints.find(name + kFreeBodyJointSuffix);
        const StoredJoint* made = joint.get();
        // All three conditions count: a joint that already has a body belongs to that body, and
        // typeid demands the very same class, where a dynamic_cast would also accept a derived
        // one.
        if (saved && !saved->getMetaBody1() && typeid(*saved) == typeid(*made)) {
            saved->setMetaBody1(body.get());
            continue;
        }
        joint->setCharacter(this);
        joint->setMetaBody1(body.get());
        // The raw pointer stays valid after the joint is handed over below, since moving a
        // unique_ptr changes the owner and not the address.
        body->setOwnerJoint(joint.get());
        if (body->getParent() != joint.get())
            joint->addChild(body.get(), false);
        // The joint takes the body's transform from the same buffer position, and then its
        // reference frame, so it starts out where the body is.
        joint->getTMForBufferRef(position) = body->getTMForBuffer(position);
        joint->setRefFrameValue(body->getRefFrame());
        // Named before it is handed over, because addTopLevelRelationship receives the joint
        // without a separate name.
        joint->setName(name + kFreeBodyJointSuffix);
        addTopLevelRelationship(std::move(joint));
    }
}

// Each marker is attached below the node that its attachment name resolves to from this character.
// If the file has no Markers element, the markers already held stay.
void CharacterData::loadMarkers(Element& element)
{
    const Element& markers = element.getElement(kMarkersElement);
    if (XMLNode::isNull(markers))
        return;
    m_markers.clear();
    for (AdvXMLParser::ElementIterator it(markers); !it.atEnd(); ++it) {
        auto marker = std::make_unique<Marker>();
        marker->loadFromXMLElement(*it);
        const std::string& attachment = marker->getAttachmentName();
        SymbolSource* source = SymbolResolver::getCurrent().resolveSource(attachment, this, nullptr, false);
        // The cast gives null both when nothing was found and when the source found is not a node,
        // so both cases end in the same exception.
        auto* parent = dynamic_cast<ObjectNode*>(source);
        if (!parent)
            throw NotFoundException(kMarkerParentKind, attachment);
        // Taken before the move, after which marker is null; the child link below still needs the
        // address.
        Marker* added = marker.get();
        const std::string name = marker->getName();
        addMarker(name, std::move(marker));
        parent->addChild(added, false);
    }
}

// Safe to repeat: a root that already has this character as parent is not added a second time.
void CharacterData::attachRoot()
{
    if (m_root && m_root->getParent() != this)
        addChild(m_root.get(), false);
}

void CharacterData::loadExpressions(Element& element)
{
    Element& expressions = element.getElement(kExpressionManagerElement);
    if (!XMLNode::isNull(expressions)) {
        m_expressionManager.load(expressions);
        return;
    }
    // A file without the element still goes through the manager's load, with an element that has
    // no content, so both kinds of file take the same path.
    Element empty(nullptr, kExpressionManagerElement);
    m_expressionManager.load(empty);
}

// Replaces the whole selection. A muscle with no bodies keeps an entry with an empty list.
void CharacterData::loadVirtualMuscleSelection(Element& element)
{
    m_virtualMuscleSelection.clear();
    forEachRecord(element, kVirtualMuscleSelectionElement, [this](Element& record) {
        if (record.getName() != kVirtualMuscleElement)
            return;
        std::vector<std::string>& bodyNames = m_virtualMuscleSelection[record.getAttribute(kRecordNameAttribute).getValue()];
        // A repeated muscle name starts over, so the last record wins: flex with bodies A and B,
        // followed by flex with C, leaves just C.
        bodyNames.clear();
        for (AdvXMLParser::ElementIterator it(record); !it.atEnd(); ++it)
            bodyNames.push_back(it->getAttribute(kRecordNameAttribute).getValue());
    });
}

// --- After reading -----------------------------------------------------------

void CharacterData::runPostLoad()
{
    runPostLoadOn(*this);
}

// Works in three stages: mark the old characterizations with a prefix, load the standard one and
// copy matching node data into it, then move the old ones below it. If no standard
// characterization is available it stops after the first stage, and the old ones keep their
// prefixed names.
void CharacterData::upgradeCharacterizations()
{
    Characterization* old = nullptr;
    for (ObjectNode* child : getChildren()) {
        auto* characterization = dynamic_cast<Characterization*>(child);
        if (!characterization)
            continue;
        // Done before the rig type is loaded, while the children are still those from the file, so
        // the new characterization does not get the prefix. The first one found is the source of
        // the node data copied below.
        characterization->setName(kUpgradedCharacterizationPrefix + characterization->getName());
        if (!old)
            old = characterization;
    }
    m_rigManager.refreshRigTypes();
    m_rigManager.setRigTypeByName(kUpgradeRigType);
    m_rigManager.loadRigType();
    Characterization* standard = m_rigManager.getCharacterizationForRigType(kUpgradeRigType);
    if (!standard)
        return;
    if (old) {
        for (ObjectNode* child : old->getChildren()) {
            auto* oldNode = dynamic_cast<RigNode*>(child);
            // Nodes are paired by name among direct children. A node present on one side alone is
            // passed over, so the standard node keeps its own transform and body name.
            auto* newNode = oldNode ? dynamic_cast<RigNode*>(standard->getChild(oldNode->getName())) : nullptr;
            if (!newNode)
                continue;
            newNode->getCurrentTMRef() = oldNode->getCurrentTM();
            newNode->setMetaBodyName(oldNode->getMetaBodyName());
        }
    }
    // Removing a child changes the list being walked, so the inner loop stops after one move and
    // the search begins again. Two movable characterizations take three passes: one move in each
    // of the first two, none in the third. It ends because each move leaves one fewer under the
    // character.
    for (bool moved = true; moved;) {
        moved = false;
        for (ObjectNode* child : getChildren()) {
            auto* characterization = dynamic_cast<Characterization*>(child);
            // The standard characterization is itself skipped, as it must not be placed below
            // itself.
            if (!characterization || characterization == standard)
                continue;
            const std::string name = characterization->getName();
            // One whose name is already taken under the standard stays where it is; without this
            // test two children there would share a name.
            if (dynamic_cast<Characterization*>(standard->getChild(name)))
                continue;
            // The copy and the name are taken while the original is still attached, so nothing
            // below has to read the original once removeChild has run.
            auto copy = std::make_unique<Characterization>(*characterization);
            removeChild(characterization);
            copy->setName(name);
            standard->addChild(std::move(copy));
            moved = true;
            break;
        }
    }
}

} // namespace QXData
