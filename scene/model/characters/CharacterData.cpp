/*
 * Keeps a stored character: name-keyed maps own its bodies, joints, markers, sensors, effectors,
 * calibrations and poses, while bodies, joints and markers are also linked by plain pointers into
 * the scene tree. The constructor puts symbol containers over the maps, creates the root joint and
 * ends in reset(), which empties the maps and reattaches that root. Renames re-key the maps first
 * and then travel through the World, if one is set, so that references by name keep up. Scaling,
 * script lookup and buildPhysicalParts, which fills a character from another one's joint branch,
 * work on the same maps.
 */
#include "scene/model/characters/CharacterData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/StringUtils.h"
#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "base/core/xml/XMLNames.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/tree/NodeDeletionContext.h"
#include "scene/nodes/tree/NodeRename.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/bodies/StoredJointCreator.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <functional>
#include <iterator>

// The character file is read and written in CharacterDataFile.cpp, the
// run-time character is made and driven in CharacterDataRuntime.cpp.

namespace QXData {

namespace {

constexpr const char* kRigElement = "Rig";
constexpr const char* kEnvironmentClassName = "BackGroundData";
constexpr const char* kEffectorKind = "EffectorData";
constexpr const char* kRelationshipKind = "RelationshipData";
// The kind a name already in use is reported under.
constexpr const char* kNamedCharacterKind = "character";
constexpr const char* kCharacterMarkerMaterial = "characters";
constexpr float kMarkerSize = 0.05f;
constexpr const char* kCharacterElementName = "Character";
// The marker colours of the World's characters, by their place in its list.
constexpr const char* kCharacterColours[] = {"blue", "brown", "green", "red", "cyan", "magenta", "yellow"};
// The container of the sensors, whose raw readings getSymbol offers.
constexpr const char* kSensorsContainerName = "Sensors";
constexpr const char* kRawSensorSymbol = "UnNormalized";
// The operation kinds of isEligible.
constexpr int kAnyCharacterOperations[] = {0, 3, 4, 8, 9};
constexpr int kUserCharacterOperations[] = {1, 2};
constexpr int kNonEnvironmentOperations[] = {5, 6};
constexpr int kRigFileOperation = 7;

// base without its trailing digits, numbered 01, 02, ... until taken() no
// longer holds; the first candidate is always numbered.
template <typename Taken>
std::string numberedName(const std::string& name, Taken taken)
{
    // With "arm07" the base becomes "arm" and the first candidate "arm01"; if that is taken the
    // loop goes on to "arm02", and from the tenth on the number needs no leading zero, as in
    // "arm10".
    std::string base = name;
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back())))
        base.pop_back();
    // A name made of digits alone would leave nothing to number, so it is kept whole: "42" gives
    // "4201".
    if (base.empty())
        base = name;
    std::string candidate = base + "01";
    for (int i = 1; taken(candidate); ++i)
        candidate = base + (i < 10 ? "0" : "") + std::to_string(i);
    return candidate;
}

std::string toLower(std::string text)
{
    // The characters go through unsigned char because std::tolower is undefined for negative
    // values other than EOF, which a plain char can hold for non-ASCII text.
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

template <std::size_t N>
bool isOneOf(int kind, const int (&kinds)[N])
{
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

} // namespace

// --- Construction and reset --------------------------------------------------

CharacterData::CharacterData()
    : m_markerGeometry(Geometry::Cuboid, QX::Vector3(kMarkerSize, kMarkerSize, kMarkerSize)),
      m_jointMaps{&m_topLevelJoints, &m_nestedJoints},
      m_disabledCollisionPairs(this)
{
    using Bodies = PointainerMap<std::string, MetaBodyData>;
    using Markers = PointainerMap<std::string, Marker>;
    using Effectors = PointainerMap<std::string, EffectorBaseData>;
    using Sensors = PointainerMap<std::string, SensorData>;
    // Each container is handed the address of a member map, not its contents. The names given here
    // are looked up again as plain strings by getChildSymbol and getSymbol, so a container renamed
    // here has to be renamed there too.
    m_containers.add("MetaBodies", std::make_unique<SymbolMap<Bodies>>(&m_metaBodies));
    m_containers.add("Markers", std::make_unique<SymbolMap<Markers>>(&m_markers));
    m_containers.add("Effectors", std::make_unique<SymbolMap<Effectors>>(&m_effectors));
    m_containers.add("Sensors", std::make_unique<SymbolMap<Sensors>>(&m_sensors));
    m_containers.add("Calibrations", std::make_unique<SymbolMapWithChildNameValidation<Calibrations>>(&m_calibrations));
    m_containers.add("DesiredPoses", std::make_unique<SymbolMapWithChildNameValidation<DesiredPoses>>(&m_desiredPoses));
    // One container covers the top-level and the nested joints, so a script need not know which of
    // the two maps holds a joint. The root joint is in neither map.
    m_containers.add("Joints", std::make_unique<MultiSymbolMap<JointMap>>(&m_jointMaps));
    m_markerGeometry.setRenderMaterial(kCharacterMarkerMaterial);
    m_rigManager.setCharacter(this);
    // Without a registered creator the character has no root joint, which is why reset(), the
    // joint lookups, the scaling and the root channel test m_root before using it.
    if (StoredJointCreator* creator = StoredJointCreator::getInstance())
        m_root = creator->create(kRootJointKind);
    // Comes after the root is created, because reset() also ties the root to this character and
    // makes it a child node.
    reset();
}

CharacterData::~CharacterData()
{
    // The buffer would otherwise ask a freed character for its factor at the
    // next frame it records.
    unbindTransitionFactor();
}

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
    m_timelineTrackCount = kDefaultTimelineTrackCount;
    // The scene tree refers to the joints by plain pointer, so they are detached before the map
    // that owns them is cleared. The other order would leave the character with child pointers to
    // freed joints.
    for (const auto& [name, joint] : m_topLevelJoints)
        removeChild(joint.get());
    m_topLevelJoints.clear();
    m_nestedJoints.clear();
    m_sensors.clear();
    m_effectors.clear();
    m_calibrations.clear();
    m_desiredPoses.clear();
    m_controllerConnectors.clear();
    // The root joint outlives a reset: it is emptied in place and told its character again, so a
    // pointer to it stays valid.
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
    // The root is linked again just when it is not already a child of this character, so repeated
    // resets do not add it twice.
    if (m_root && m_root->getParent() != this)
        addChild(m_root.get(), false);
    m_storedPhysicsLevel = kDefaultStoredPhysicsLevel;
    m_physicsLevel = 0;
    m_momentumScaleFactor = 1.0f;
    m_characterVersion = kCurrentCharacterVersion;
    m_transitionFactor = 0.0f;
    if (m_world)
        m_world->forgetCharacterName(getName());
}

// --- Kind and description ----------------------------------------------------

void CharacterData::makeReferenceCharacter()
{
    // The environment keeps its kind whatever its type name. Simulation characters and props take
    // the reference type name; a character with an empty type name is left as it is, since
    // getKind() already counts it as a reference.
    if (isEnvironment())
        return;
    if (isUserCharacter() || m_typeName == kPropTypeName)
        m_typeName = kReferenceTypeName;
}

// The environment test comes first, so the type name has no say there. After that a prop is known
// by its type name, an empty or reference type name means Reference, and whatever text is left
// makes a Simulation character, whose type name getDescriptionLines() shows as its version.
CharacterData::Kind CharacterData::getKind() const
{
    if (isEnvironment())
        return Kind::Environment;
    if (m_typeName == kPropTypeName)
        return Kind::Prop;
    if (m_typeName.empty() || m_typeName == kReferenceTypeName)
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
        // Simulation leaves the switch and shares the final return, which also answers a value
        // outside the enumeration.
        break;
    }
    return "Simulation Character";
}

// Special means a prop or a reference character. Together with isEnvironment() and
// isUserCharacter() this splits the characters into three groups without overlap: a character
// belongs to exactly one of them.
bool CharacterData::isSpecialCharacter() const
{
    if (isEnvironment())
        return false;
    return m_typeName.empty() || m_typeName == kReferenceTypeName || m_typeName == kPropTypeName;
}

bool CharacterData::isUserCharacter() const
{
    return !isEnvironment() && !isSpecialCharacter();
}

// Since the three groups do not overlap, this comes to the same as not being a user character. The
// marker, collision pair and mass checks below follow the same rule, so a change to one group's
// rights has to be made in each method.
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

// The operation kinds fall into four sets: 0, 3, 4, 8 and 9 suit any character, 1 and 2 need a
// user character, 5 and 6 exclude the environment, and 7 depends on a rig file being found. A kind
// outside these sets, such as 10 or -1, is refused.
bool CharacterData::isEligible(int operationKind) const
{
    if (isOneOf(operationKind, kAnyCharacterOperations))
        return true;
    if (isOneOf(operationKind, kUserCharacterOperations))
        return isUserCharacter();
    if (isOneOf(operationKind, kNonEnvironmentOperations))
        return !isEnvironment();
    if (operationKind == kRigFileOperation)
        return hasRigFile();
    return false;
}

bool CharacterData::hasRigFile() const
{
    if (isEnvironment())
        return false;
    std::vector<std::string> rigFiles;
    // The listing takes a changeable character, hence the cast in this const method.
    m_rigManager.listRigFiles(rigFiles, const_cast<CharacterData*>(this), nullptr);
    // Having entries is not enough: a list that begins with the not-applicable entry also counts
    // as having no rig file. The emptiness test must come first, because front() of an empty
    // vector is undefined.
    return !rigFiles.empty() && rigFiles.front() != RigManager::kNotApplicable;
}

void CharacterData::getDescriptionLines(std::vector<std::string>& lines)
{
    // The value is taken by copy, so capitalizing it for display leaves the stored name, type name
    // and path untouched.
    auto add = [&lines](const char* prefix, std::string value) {
        capitalize(value);
        lines.push_back(prefix + value);
    };
    lines.push_back(getKindDisplayName(getKind()));
    if (isEnvironment())
        return;
    if (!m_typeName.empty() && !isSpecialCharacter())
        add("Version: ", m_typeName);
    // A character without a display name is listed under its plain name, which then appears again
    // in the ID line.
    add("Name: ", getDisplayName().empty() ? getName() : getDisplayName());
    if (!getName().empty())
        add("ID: ", getName());
    if (!m_pathName.empty())
        add("Source File: ", fileExists(m_pathName) ? m_pathName : std::string("Unavailable"));
}

// --- Names -------------------------------------------------------------------

std::string CharacterData::getFullName()
{
    return getName();
}

void CharacterData::setName(const std::string& name)
{
    // In a World the name is numbered even if it is free, so asking for "hero" yields "hero01".
    // Without a World it is taken exactly as given. Callers that need the exact name use
    // changeName(), which throws instead of numbering.
    takeName(m_world ? makeUniqueName(name) : name);
}

void CharacterData::changeName(const std::string& name)
{
    if (name.empty())
        throw QXException("A character needs a name.");
    // The environment's name too: the scene finds the environment by it.
    if (name != getName() && m_world) {
        // Two questions are asked because a name can be held by a character the World finds or
        // merely be registered as in use; either one blocks the change. Giving the character the
        // name it already has skips both and does not throw.
        const CharacterData* holder = m_world->findCharacter(name);
        if ((holder && holder != this) || m_world->hasCharacterNamed(name))
            throw DuplicateNameException(kNamedCharacterKind, name);
    }
    takeName(name);
}

void CharacterData::ownedPartRenamed(const NodeRename& rename)
{
    ObjectNode& node = rename.getNode();
    // The map key has to follow before the rename is passed on, so that whoever handles it can
    // already find the part under its new name. A joint is offered to both joint maps because the
    // node does not tell which of them holds it.
    if (const auto* body = dynamic_cast<const MetaBodyData*>(&node))
        m_metaBodies.rekey(body, rename.getNewName());
    else if (const auto* joint = dynamic_cast<const StoredJoint*>(&node))
        for (JointMap* joints : m_jointMaps)
            joints->rekey(joint, rename.getNewName());
    else if (const auto* marker = dynamic_cast<const Marker*>(&node))
        m_markers.rekey(marker, rename.getNewName());
    // Other characters can refer to this part as well, so with a World the rename is announced
    // there. A character on its own just updates its own references.
    if (m_world)
        m_world->partRenamed(*this, rename);
    else
        followRename(rename);
}

void CharacterData::followRename(const NodeRename& rename)
{
    // Held in a std::function because the lambda has to call itself for the nodes further down.
    // Null children are skipped.
    const std::function<void(ObjectNode&)> below = [&](ObjectNode& node) {
        for (ObjectNode* child : node.getChildren())
            if (child) {
                child->followRename(rename);
                below(*child);
            }
    };
    // The nodes below hear of the rename even if the part belongs to another character. The
    // sensors, effectors and muscle selection further down hold names of this character's own
    // parts, so they follow its own renames and no others.
    below(*this);
    if (rename.getCharacter() != this)
        return;
    for (const auto& [name, sensor] : m_sensors)
        sensor->followRename(rename);
    if (dynamic_cast<const StoredJoint*>(&rename.getNode())) {
        for (const auto& [name, effector] : m_effectors)
            rename.followPlain(effector->m_jointName);
        // A virtual muscle is kept under its joint's name.
        const auto muscle = m_virtualMuscleSelection.find(rename.getOldName());
        // The map's key cannot be changed in place, so the entry is taken out, given the new key
        // and put back with its body list intact. If the new name already has an entry, nothing
        // moves, because the insert would fail and the extracted list would be lost.
        if (muscle != m_virtualMuscleSelection.end() && !m_virtualMuscleSelection.count(rename.getNewName())) {
            auto entry = m_virtualMuscleSelection.extract(muscle);
            entry.key() = rename.getNewName();
            m_virtualMuscleSelection.insert(std::move(entry));
        }
    }
    // The selection refers to bodies by name as well, inside the lists rather than as keys. An
    // outdated name would make findVirtualMusclesWithin() miss the body and drop the muscle.
    if (dynamic_cast<const MetaBodyData*>(&rename.getNode()))
        for (auto& [muscle, bodies] : m_virtualMuscleSelection)
            for (std::string& body : bodies)
                rename.followPlain(body);
}

void CharacterData::takeName(const std::string& name)
{
    const std::string oldName = getName();
    if (name != oldName) {
        // The order matters: the old name is given up first, then the node is renamed, and then
        // the World registers the character, which it is handed as an object and not as a name.
        // The old name is kept in a copy so that it can still be reported at the end.
        if (m_world)
            m_world->forgetCharacterName(oldName);
        TransformNode::setName(name);
        if (m_world) {
            m_world->registerCharacterName(*this);
            m_world->characterRenamed(*this, oldName);
        }
    }
    // This part runs even if the name did not change. An empty display name is filled from the
    // name, and the first letter is raised, so "hero01" shows as "Hero01". It goes straight to the
    // node's setter and thus past the uniqueness check and the World notice of setDisplayName().
    std::string displayName = getDisplayName().empty() ? getName() : getDisplayName();
    if (!displayName.empty())
        displayName.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(displayName.front())));
    TransformNode::setDisplayName(displayName);
}

std::string CharacterData::makeUniqueName(const std::string& name) const
{
    // Without a World nothing counts as taken, so the first numbered candidate is returned.
    return numberedName(name, [this](const std::string& candidate) {
        return m_world && m_world->hasCharacterNamed(candidate);
    });
}

std::string CharacterData::makeUniqueDisplayName(const std::string& name) const
{
    // Dots are turned into underscores before the check, so that the name tested is the one that
    // would be used: "a.b" is looked for as "a_b".
    std::string wanted = name;
    std::replace(wanted.begin(), wanted.end(), '.', '_');
    auto taken = [this](const std::string& candidate) {
        return m_world && m_world->hasCharacterWithDisplayName(candidate);
    };
    // Unlike makeUniqueName(), this leaves a free name unnumbered. The environment's display name
    // is reserved: asking for it yields a numbered form even if no character bears it.
    if (!taken(wanted) && wanted != kEnvironmentDisplayName)
        return wanted;
    return numberedName(wanted, taken);
}

void CharacterData::setDisplayName(const std::string& name)
{
    // An empty name is ignored, not treated as a wish to clear the display name.
    if (name.empty())
        return;
    const std::string unique = makeUniqueDisplayName(name);
    if (unique == getDisplayName())
        return;
    TransformNode::setDisplayName(unique);
    if (m_world)
        m_world->characterDisplayNameChanged(*this);
}

// --- The World and editing ---------------------------------------------------

void CharacterData::setWorld(WorldAccessor* world)
{
    m_world = world;
    if (!m_world)
        return;
    const int slot = m_world->getCharacterSlot(*this);
    // The colours repeat once the list of seven is used up, so slot 8 gets index 1, brown, like
    // slot 1. A negative slot has to be kept out, since the remainder is taken with an unsigned
    // size; the marker then keeps the material it has.
    if (slot >= 0)
        m_markerGeometry.setRenderMaterial(kCharacterColours[slot % std::size(kCharacterColours)]);
}

const std::string& CharacterData::getMarkerMaterial() const
{
    return m_markerGeometry.getRenderMaterial();
}

bool CharacterData::isEditingPair() const
{
    return m_world && m_world->isEditingCharacterPair();
}

void CharacterData::updateEditingPair()
{
    if (!isEditingPair())
        return;
    for (const auto& [name, joint] : m_nestedJoints)
        joint->updateVirtualMuscle();
}

void CharacterData::setScaleFactor(float scale)
{
    // A World is required here, as the later steps call it without testing again. While editing is
    // inactive the request is dropped silently.
    if (!m_world || m_world->isCharacterEditingInactive())
        return;
    // An infinite scale would make every size of the character one that
    // no file can hold.
    if (!(scale > 0.0f && std::isfinite(scale) && m_scaleFactor > 0.0f))
        return;
    // The limits bind user characters alone; props, reference characters and the environment may
    // take any positive finite scale.
    if (isUserCharacter())
        scale = std::clamp(scale, kMinUserScale, kMaxUserScale);
    if (m_root) {
        // The joints already carry the present scale, so just the change is applied: going from 2
        // to 3 scales the subtree by 1.5. m_scaleFactor must therefore be updated after this step,
        // not before.
        const float ratio = scale / m_scaleFactor;
        m_root->scaleSubtree(QX::Vector4(ratio, ratio, ratio, 1.0f));
    }
    m_scaleFactor = scale;
    // Scaling a prop or reference character also tells the first edited character the new value,
    // which it keeps as its reference scale.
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
    // The value belongs to the root's x translation channel and is found by that channel's name in
    // the World. A character whose World is not the current one reads 0, and the setter ignores it
    // in the same way.
    if (!m_root || !m_world || m_world != WorldAccessor::getInstance())
        return 0.0f;
    return m_world->getChannelValue(m_root->getChannelName(AnimatableTransform::TX));
}

void CharacterData::setRootChannelValue(float value)
{
    if (m_root && m_world && m_world == WorldAccessor::getInstance())
        m_world->setChannelValue(m_root->getChannelName(AnimatableTransform::TX), value);
}

// --- Scene node --------------------------------------------------------------

bool CharacterData::removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>& references)
{
    if (isEditingPair())
        return false;
    if (m_world && m_world->getFirstEditedCharacter() == this)
        return false;
    // The caller's list is cleared of this character before the deletion, leaving null entries
    // instead of shortening it, so the positions of the others do not shift. Null entries must
    // therefore be expected afterwards.
    std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this), static_cast<ObjectNode*>(nullptr));
    // Kept as the last step because the deletion can end this object's life; no member may be used
    // after it.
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
    // The token is looked up at the first call and then shared by all characters.
    static const int kToken = XMLNames::getToken(kCharacterElementName);
    return kToken;
}

std::uint32_t CharacterData::getSelectionCategory()
{
    if (isEnvironment())
        return kEnvironmentSelectionCategory;
    return m_isEditTarget ? kEditTargetSelectionCategory : kCharacterSelectionCategory;
}

PropertyIterator CharacterData::getChildIteratorByName(const std::string& name)
{
    // The rig manager can be reached under this name during pair editing; otherwise the name goes
    // to the inherited lookup like any other.
    if (name == kRigElement && isEditingPair())
        return PropertyIterator(&m_rigManager);
    return TransformNode::getChildIteratorByName(name);
}

const Geometry& CharacterData::getGeometry()
{
    // The environment shows no marker of its own and answers with the shared null geometry.
    return isEnvironment() ? Geometry::getNullGeometry() : m_markerGeometry;
}

// --- Markers, calibrations and desired poses ---------------------------------

void CharacterData::addMarker(const std::string& name, std::unique_ptr<Marker>&& marker)
{
    if (!marker)
        return;
    // The plain pointer is taken first, since the unique pointer no longer gives access to the
    // marker once it has been moved into the map.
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
    // Passing null asks for an empty calibration under the name, which buildPhysicalParts() makes
    // use of. A given calibration takes on the name of its key, so the two agree.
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

void CharacterData::applyCalibration(const std::string& calibrationName, const std::string& effectorName,
                                     std::unique_ptr<CalibrationVariables>&& variables)
{
    // Null variables change nothing and do not even look up the calibration.
    if (!variables)
        return;
    getCalibration(calibrationName).setEntry(effectorName, std::move(variables));
}

// --- Body parts and joints ---------------------------------------------------

void CharacterData::addMetaBody(const std::string& name, std::unique_ptr<MetaBodyData>&& body)
{
    m_metaBodies.add(name, std::move(body));
}

void CharacterData::removeBodyPartCollisionModel(const std::string& bodyPartName, const std::string& modelName)
{
    if (MetaBodyData* body = m_metaBodies.find(bodyPartName))
        body->removeCollisionModel(modelName);
}

void CharacterData::addTopLevelRelationship(std::unique_ptr<StoredJoint>&& joint)
{
    if (!joint)
        return;
    const std::string name = joint->getName();
    // The check is made against the top-level joints alone and comes before the joint is told its
    // character, so a refused joint is left unchanged. The name is copied beforehand because the
    // joint is moved away below.
    if (m_topLevelJoints.contains(name))
        throw DuplicateNameException(kRelationshipKind, name);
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
        throw DuplicateNameException(kRelationshipKind, name);
    joint->setCharacter(this);
    // In contrast to a top-level joint, a nested one is not linked into the scene tree here. The
    // caller has to attach it to its parent joint, as copyJointSubtree() does.
    m_nestedJoints.add(name, std::move(joint));
}

std::unique_ptr<StoredJoint> CharacterData::releaseRelationship(const StoredJoint* joint)
{
    // Ownership passes to the caller. The root joint lies in neither map and so cannot be released
    // this way.
    if (std::unique_ptr<StoredJoint> released = m_nestedJoints.releaseElement(joint))
        return released;
    return m_topLevelJoints.releaseElement(joint);
}

StoredJoint* CharacterData::findRelationship(const std::string& name) const
{
    // Nested joints win over the root and the root over top-level joints if a name occurs more
    // than once. findRelationshipNoCase() keeps the same order, so both agree on which group comes
    // first.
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
    throw NotFoundException(kRelationshipKind, name);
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

void CharacterData::findVirtualMusclesWithin(const std::vector<ObjectNode*>& selected,
                                             std::vector<StoredJoint*>& out) const
{
    // The caller's list is constant, so a copy is sorted, as the binary search below requires.
    std::vector<ObjectNode*> sorted = selected;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [name, bodyNames] : m_virtualMuscleSelection) {
        // A muscle counts if its bodies are all selected: one listing "forearm" and "hand" is
        // offered when both are chosen, not for "hand" alone. A body name the character does not
        // know fails the test, while an empty list passes it with any selection.
        const bool within = std::all_of(bodyNames.begin(), bodyNames.end(), [&](const std::string& bodyName) {
            ObjectNode* body = m_metaBodies.find(bodyName);
            return body && std::binary_search(sorted.begin(), sorted.end(), body);
        });
        // An entry naming no joint of the character has nothing to offer.
        if (within)
            if (StoredJoint* joint = findRelationship(name))
                out.push_back(joint);
    }
}

Characterization* CharacterData::findCharacterization(const std::string& name) const
{
    // A child of another type under this name yields null, as the cast fails.
    return dynamic_cast<Characterization*>(getChild(name));
}

Characterization* CharacterData::findCharacterizationForRig(const std::string& name,
                                                           const std::string& rigGroup) const
{
    Characterization* characterization = findCharacterization(name);
    // The standard group is the characterization itself; other groups are its children. Null comes
    // back if the characterization or the group's child is missing.
    if (rigGroup == kStandardRigGroup || !characterization)
        return characterization;
    return dynamic_cast<Characterization*>(characterization->getChild(rigGroup));
}

// --- Sensors, effectors and connectors ---------------------------------------

void CharacterData::addSensor(const std::string& name, std::unique_ptr<SensorData>&& sensor)
{
    m_sensors.add(name, std::move(sensor));
}

void CharacterData::addEffector(const std::string& name, std::unique_ptr<EffectorBaseData>&& effector)
{
    if (m_effectors.contains(name))
        throw DuplicateNameException(kEffectorKind, name);
    m_effectors.add(name, std::move(effector));
}

void CharacterData::removeEffectorsOfJoint(const std::string& jointName)
{
    // Removing an entry makes the iterator useless, so the search starts afresh after each removal
    // and ends when no effector of the joint is left. With two such effectors the loop body is
    // entered three times.
    for (;;) {
        auto it = std::find_if(m_effectors.begin(), m_effectors.end(),
                               [&jointName](const auto& entry) { return entry.second->getJointName() == jointName; });
        if (it == m_effectors.end())
            return;
        // The key is copied because it lives in the entry that is about to be removed. The
        // calibrations are cleared of the effector's variables first, so that none of them keeps
        // settings for an effector that is gone.
        const std::string name = it->first;
        for (const auto& [calibrationName, calibration] : m_calibrations)
            if (calibration->findVariables(name))
                calibration->removeVariables(name);
        m_effectors.remove(name);
    }
}

void CharacterData::addControllerConnector(const std::string& name,
                                           std::unique_ptr<ControllerConnectorData>&& connector)
{
    m_controllerConnectors.add(name, std::move(connector));
}

// --- Lookups -----------------------------------------------------------------

SymbolSource* CharacterData::getChildSymbol(const std::string& name)
{
    // Container names take precedence, then the inherited children, and last the contents of the
    // containers in the listed order. A name shared by a joint and a body thus gives the joint.
    // Calibrations and desired poses are left out of the last step and have to be reached through
    // their containers.
    if (SymbolSource* container = m_containers.find(name))
        return container;
    if (SymbolSource* child = TransformNode::getChildSymbol(name))
        return child;
    static constexpr const char* kFallbackContainers[] = {"Joints", "MetaBodies", "Effectors", "Sensors", "Markers"};
    for (const char* containerName : kFallbackContainers)
        if (SymbolSource* found = m_containers.get(containerName).getChildSymbol(name))
            return found;
    return nullptr;
}

ExprParser::ValuePtr CharacterData::getSymbol(const std::string& name)
{
    ExprParser::ValuePtr found = TransformNode::getSymbol(name);
    if (!ExprParser::isNullValue(found))
        return found;
    // Calibrations and desired poses evaluate to their own name as text, so a script can write the
    // bare name as a value. Sensors come last and give their raw reading; a sensor that shares a
    // calibration's or pose's name is therefore hidden here. An unknown name gives an empty value.
    if (m_calibrations.contains(name))
        return ExprParser::ValuePtr(name.c_str());
    if (!m_desiredPoses.contains(name)) {
        SymbolSource* sensor = m_containers.get(kSensorsContainerName).getChildSymbol(name);
        return sensor ? sensor->getSymbol(kRawSensorSymbol) : ExprParser::ValuePtr();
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
    for (const auto& [name, body] : m_metaBodies)
        if (!name.empty())
            names.push_back(name);
}

// --- A character made from a joint's branch ----------------------------------

bool CharacterData::buildPhysicalParts(StoredJoint& sourceJoint, bool withChildren)
{
    // The joint must belong to a character, and to a different one than this: the reset below
    // empties this character's joints and bodies before anything has been copied.
    CharacterData& source = *sourceJoint.getCharacter();
    reset();
    StoredJoint& root = *m_root;
    // Assigned through the base class, so that just the node part is copied. The frame settings
    // are carried over one by one below, and the joint keeps its own bodies and child joints.
    static_cast<ObjectNode&>(root) = static_cast<const ObjectNode&>(sourceJoint);
    root.setName(sourceJoint.getName());
    root.getLocalTMRef() = sourceJoint.getLocalTM();
    root.setRefFrameValue(sourceJoint.getRefFrame());
    root.setAddToFrameBuffer(sourceJoint.getAddToFrameBuffer());
    if (root.getParent() != this)
        addChild(&root, false);
    root.setCharacter(this);
    setName(source.getName());

    std::unique_ptr<MetaBodyData> body;
    if (const MetaBodyData* sourceBody = sourceJoint.getMetaBody1()) {
        body = std::make_unique<MetaBodyData>(*sourceBody);
    } else {
        // A joint without a body still needs one for its children to attach to, so a default
        // cuboid with one collision model is made. Its names come from the joint's name plus fixed
        // suffixes.
        body = std::make_unique<MetaBodyData>();
        auto inertial = std::make_unique<InertialBodyData>();
        inertial->setName(sourceJoint.getName() + kDefaultInertialBodySuffix);
        inertial->getGeometry().setTypeString(Geometry::kGeometryKindNames[Geometry::Cuboid]);
        inertial->getGeometry().setParams(kDefaultBodySize[0], kDefaultBodySize[1], kDefaultBodySize[2], 0.0f);
        body->setInertialBody(std::move(inertial));
        auto model = std::make_unique<CollisionModelData>();
        model->setName(kDefaultCollisionModelName);
        body->addCollisionModel(std::move(model));
        body->setName(sourceJoint.getName() + kDefaultBodySuffix);
    }
    // The reference is taken before the map receives the body and stays good afterwards, since the
    // move hands over the pointer and not the object.
    MetaBodyData& rootBody = *body;
    rootBody.setOwnerJoint(&root);
    addMetaBody(rootBody.getName(), std::move(body));
    root.setMetaBody1(&rootBody);
    root.addChild(&rootBody, false);
    // Needs the body's final name, because the markers are chosen by it.
    copyMarkersFrom(rootBody, source);
    root.setDofRecords(sourceJoint.getDofRecords());
    // This must follow the linking of the root body, which the first child joints take as their
    // parent body. Effectors are copied along with child joints, so without children the character
    // has none and the calibration loop below adds nothing.
    if (withChildren)
        for (int i = 0; i < sourceJoint.getNumChildJoints(); ++i)
            copyJointSubtree(root, *sourceJoint.getChildJoint(i));

    for (const auto& [calibrationName, calibration] : source.getCalibrations()) {
        for (const auto& [effectorName, variables] : calibration->getEntries()) {
            // Settings are taken over for copied effectors alone. A calibration is created when
            // its first matching entry turns up, so one that concerns none of them leaves no empty
            // namesake behind. The variables are cloned because the source keeps its own.
            if (!m_effectors.contains(effectorName))
                continue;
            if (!m_calibrations.contains(calibrationName))
                addCalibration(calibrationName, nullptr);
            getCalibration(calibrationName).addVariables(effectorName, variables->clone());
        }
    }
    return true;
}

void CharacterData::copyJointSubtree(StoredJoint& parent, StoredJoint& sourceJoint)
{
    std::unique_ptr<ObjectNode> copy = sourceJoint.clone();
    // A clone that is no joint is freed with its pointer on return, and the branch below it is not
    // copied.
    auto* joint = dynamic_cast<StoredJoint*>(copy.get());
    if (!joint)
        return;
    // The ownership moves from the node pointer to a joint pointer. The old one has to let go at
    // once, or both would free the same object.
    std::unique_ptr<StoredJoint> owned(joint);
    copy.release();
    // The clone starts with its kind's default degrees; a motion reader
    // takes one value per degree the file's joint has.
    joint->setDofRecords(sourceJoint.getDofRecords());
    // The map owns the joint from here on, while the plain pointer is still used to link it. A
    // nested joint that already bears the name makes this throw.
    addRelationship(std::move(owned));
    // The parent's body must be in place by now. That is why the recursion at the end runs after
    // this joint has been given its own.
    joint->setMetaBody0(parent.getMetaBody1());
    parent.addChildJoint(joint);
    if (joint->getParent() != &parent)
        parent.addChild(joint, false);

    CharacterData& owner = *sourceJoint.getCharacter();
    // Nested joints get no default body: where the source has none, none is made here.
    if (const MetaBodyData* sourceBody = sourceJoint.getMetaBody1()) {
        auto body = std::make_unique<MetaBodyData>(*sourceBody);
        MetaBodyData& added = *body;
        copyMarkersFrom(added, owner);
        addMetaBody(added.getName(), std::move(body));
        joint->addChild(&added, false);
        joint->setMetaBody1(&added);
        added.setOwnerJoint(joint);
    }
    // Effectors are tied to joints by name. The copies keep their names, which lets
    // buildPhysicalParts() match them with the source's calibration entries later.
    for (const auto& [name, effector] : owner.getEffectors())
        if (effector->getJointName() == sourceJoint.getName())
            if (std::unique_ptr<EffectorBaseData> effectorCopy = effector->clone())
                addEffector(name, std::move(effectorCopy));
    for (int i = 0; i < sourceJoint.getNumChildJoints(); ++i)
        copyJointSubtree(*joint, *sourceJoint.getChildJoint(i));
}

void CharacterData::copyMarkersFrom(MetaBodyData& body, CharacterData& source)
{
    for (const auto& [name, marker] : source.getMarkers()) {
        // Markers name the body they sit on, so a marker is copied if that name equals the body's.
        // The copy is linked under the body and owned by this character's marker map.
        if (marker->getAttachmentName() != body.getName())
            continue;
        auto copy = std::make_unique<Marker>(*marker);
        Marker& added = *copy;
        body.addChild(&added, false);
        addMarker(added.getName(), std::move(copy));
    }
}

// --- Script names ------------------------------------------------------------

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
    // Writing goes through setDisplayName(), so a name set this way is made unique and an empty
    // one is ignored.
    addBinding(table, "displayName",
               ExprParser::ReadWriteMethodType<CharacterData, const std::string&, &CharacterData::getDisplayName,
                                               const std::string&, &CharacterData::setDisplayName>::instance());
}

void CharacterData::registerScale(SymbolTable& table)
{
    // Writing goes through setScaleFactor(), with its limits and its silent refusal of unusable
    // values, so reading back can give another number than was written.
    addBinding(table, "scale",
               ExprParser::ReadWriteMethodType<CharacterData, float, &CharacterData::getScaleFactor, float,
                                               &CharacterData::setScaleFactor>::instance());
}

void CharacterData::registerBindings()
{
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    // The methods go into the main registry, the two properties below into the secondary one. In
    // both, the class is registered with TransformNode as its parent, and the environment's class
    // name is given CharacterData as its base.
    SymbolTable& table = registry.getClassSymbols(getStaticTypeName<CharacterData>(), getStaticTypeName<TransformNode>());
    registerGetTotalMass(table);
    registerGetName(table);
    registerSetPose(table);
    registerSetPhysicsLevel(table);
    registry.addBaseClass(kEnvironmentClassName, getStaticTypeName<CharacterData>());

    ReflectionRegistry& properties = ReflectionRegistry::getSecondaryInstance();
    SymbolTable& propertyTable =
        properties.getClassSymbols(getStaticTypeName<CharacterData>(), getStaticTypeName<TransformNode>());
    registerDisplayName(propertyTable);
    registerScale(propertyTable);
    properties.addBaseClass(kEnvironmentClassName, getStaticTypeName<CharacterData>());
}

} // namespace QXData
