#pragma once

#include "base/core/persist/Color.h"
#include "base/core/framebuffer/HasBufferedPReal.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/containers/PointainerMap.h"
#include "base/expr/script/ExpressionEntryList.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolMap.h"
#include "base/expr/values/ValuePtr.h"
#include "scene/model/characters/CalibrationData.h"
#include "scene/model/characters/CalibrationVariables.h"
#include "scene/model/characters/Character.h"
#include "scene/model/characters/ControllerConnectorData.h"
#include "scene/model/characters/DesiredPoseData.h"
#include "scene/model/characters/EffectorBaseData.h"
#include "scene/model/characters/EffectorIndexSource.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/rigs/RigCharacter.h"
#include "scene/model/rigs/RigManager.h"
#include "scene/model/characters/RuntimeEffector.h"
#include "scene/model/characters/SensorData.h"
#include "scene/model/services/TransitionFactorSource.h"
#include "scene/nodes/bodies/DisabledCollisionPairList.h"
#include "scene/nodes/renderer/FadeSource.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/TransformNode.h"

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class WorldAccessor;

namespace QXData {

class Characterization;

// The stored description of one articulated character of a scene, a scene
// node through which scripts reach everything inside it: its parts are kept
// in owning maps, seven of which scripts reach as named containers.
//
// The root joint is made by the installed joint creator (kind "Root"); with
// no joint library installed the character has no root joint, and every step
// that concerns the root is skipped.
class CharacterData : public TransformNode,
                      public HasBufferedPReal,
                      public TransitionFactorSource,
                      public FadeSource,
                      public RigCharacter,
                      public LoadableFromXML,
                      public EffectorIndexSource {
public:
    // What the character is, from isEnvironment and the type name.
    enum class Kind { Environment, Prop, Reference, Simulation };

    // The kind words of m_typeName.
    static constexpr const char* kReferenceTypeName = "referenceCharacter";
    static constexpr const char* kPropTypeName = "animatableProp";
    static constexpr const char* kEnvironmentTypeName = "environmentCharacter";

    // The layout version the writer stamps; older files run the
    // characterization upgrade.
    static constexpr int kCurrentCharacterVersion = 5;
    // The version of a file that names none.
    static constexpr int kUnversionedCharacterVersion = 4;
    // The element of a character, also the root of a character file.
    static constexpr const char* kElementName = "Character";
    // The rig type whose characterization the upgrade of older files fills.
    static constexpr const char* kUpgradeRigType = "Standard Character Rig";
    // The prefix the upgrade gives the old characterizations' names.
    static constexpr const char* kUpgradedCharacterizationPrefix = "Settings: ";

    // The physics level that stands for the stored level.
    static constexpr int kStoredPhysicsLevelRequest = 7;
    // The interaction mode outside posing and motion transfer.
    static constexpr int kEditingInteractionMode = 6;
    // The default body part of a branch root without one: named after the
    // joint with these endings, a cuboid of these sizes, and one collision
    // model.
    static constexpr const char* kDefaultBodySuffix = "Mass";
    static constexpr const char* kDefaultInertialBodySuffix = "IB";
    static constexpr const char* kDefaultCollisionModelName = "col";
    static constexpr float kDefaultBodySize[3] = {0.1f, 0.2f, 0.3f};
    // The rig group whose characterization is the rig type's own.
    static constexpr const char* kStandardRigGroup = "Standard Motion Transfer";
    // The joint kind of the root joint.
    static constexpr const char* kRootJointKind = "Root";
    // The display name only the environment may carry.
    static constexpr const char* kEnvironmentDisplayName = "Environment";
    // Render flags set by script level changes: drawn as not simulated, and
    // drawn as colliding without being driven.
    static constexpr unsigned kNoPhysicsRenderFlag = 0x200000;
    static constexpr unsigned kCollisionOnlyRenderFlag = 0x1000000;
    // The smallest and largest scale of a character made from a template.
    static constexpr float kMinUserScale = 0.5f;
    static constexpr float kMaxUserScale = 2.0f;
    // Node selection bits: the edited character, any other character, the
    // environment.
    static constexpr std::uint32_t kEditTargetSelectionCategory = 64;
    static constexpr std::uint32_t kCharacterSelectionCategory = 64 | 128;
    static constexpr std::uint32_t kEnvironmentSelectionCategory = 2048;
    // The views' kind of a character's own graphic; hiding a character hides
    // it with the character's parts, which is how it is known to be hidden.
    static constexpr int kRenderableType = 11;

    CharacterData();
    CharacterData(const CharacterData&) = delete;
    CharacterData& operator=(const CharacterData&) = delete;
    ~CharacterData() override;

    // True only for the environment of a scene.
    virtual bool isEnvironment() const { return false; }
    // Reference and prop characters, and characters not made from a
    // template: not the environment, type name empty, reference or prop.
    bool isSpecialCharacter() const;
    // Neither the environment nor special: made from a template.
    bool isUserCharacter() const;
    // What the views and tools may do with the character. The environment
    // and the special characters let the user add and remove the body
    // parts' collision models, fluid objects and markers, and edit the
    // collision pairs and the body parts' own settings; every character
    // lets joints, effectors, sensors and calibrations be edited.
    virtual bool allowsBodyPartEditing() const;
    virtual bool allowsMarkerEditing() const;
    virtual bool allowsJointEditing() const { return true; }
    virtual bool allowsEffectorEditing() const { return true; }
    virtual bool allowsCollisionPairEditing() const;
    virtual bool allowsMassEditing() const;
    virtual bool allowsSensorEditing() const { return true; }
    virtual bool allowsCalibrationEditing() const { return true; }
    // The stored form ("Character" element; .kpc files through the
    // whole-file load and save). The writer stamps the current version; the
    // full reader replaces every container it meets (body parts are added
    // to those there) and runs the post-load pass and, for files before
    // version 5, the characterization upgrade. A failure leaves what was
    // read so far in the character.
    AdvXMLParser::Element& saveToXML(AdvXMLParser::Element& element);
    void loadAll(AdvXMLParser::Element& element, int importMode);
    // The body parts, joints, skeleton, node part, scale and timeline
    // settings, as the user edits them in a scene.
    void loadUserEditableParts(AdvXMLParser::Element& element);
    // The control parts that come with a character's file: type name,
    // sensors, effectors, calibrations, desired poses, connectors, markers,
    // expressions and virtual muscles.
    void loadNonEditableParts(AdvXMLParser::Element& element);
    // LoadableFromXML
    void loadFromElement(AdvXMLParser::Element& element) override { loadAll(element, 0); }
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override { return saveToXML(element); }
    std::string getElementName() const override { return kElementName; }
    // The lines the timeline shows for the character.
    void getDescriptionLines(std::vector<std::string>& lines);

    // Virtual muscles by name, each with the names of the body parts it
    // spans.
    using VirtualMuscleSelection = std::map<std::string, std::vector<std::string>>;
    const VirtualMuscleSelection& getVirtualMuscleSelection() const { return m_virtualMuscleSelection; }
    void setVirtualMuscleBodies(const std::string& name, const std::vector<std::string>& bodyNames)
    {
        m_virtualMuscleSelection[name] = bodyNames;
    }

    // Lookups for scripts and tools.
    // The node's own symbols, then a calibration's name as text, then a
    // sensor's raw reading, then a desired pose's name as text; the null
    // value otherwise.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    // The named containers' names.
    void getChildNames(std::vector<std::string>& names) override;
    // The body parts' names, empty names left out.
    void getPartNames(std::vector<std::string>& names) override;
    // Appends the joint of every virtual muscle all of whose body parts are
    // among the selected ones.
    void findVirtualMusclesWithin(const std::vector<ObjectNode*>& selected, std::vector<StoredJoint*>& out) const;
    // Deletes every effector of the joint and its entries in every
    // calibration.
    void removeEffectorsOfJoint(const std::string& jointName);
    // Whether the character may take part in an edit mode's operation of
    // that kind: some kinds take only characters made from a template, some
    // anything but the environment, one needs a rig file.
    bool isEligible(int operationKind) const;
    // True when the character has a characterization named after an
    // installed rig file; never for the environment.
    bool hasRigFile() const;
    void refreshTransforms() { updateTransforms(3); }

    // Adds another environment's contents; only the environment does.
    virtual void mergeFrom(CharacterData&) {}
    // Every "MetaBody" child of the element becomes a body part of the
    // character, told before it reads itself whether to make the default
    // collision model.
    virtual void loadMetaBodies(AdvXMLParser::Element& element);
    Kind getKind() const;
    // "Environment Character", "Prop Character", "Reference Character" or
    // "Simulation Character".
    static const char* getKindDisplayName(Kind kind);

    // Back to the values of a new character: every owned map is emptied and
    // its objects deleted; the name stays.
    void reset() override;
    // The containers by name first, then a direct child node, then joints,
    // body parts, effectors, sensors and markers by their own names.
    SymbolSource* getChildSymbol(const std::string& name) override;

    // A user or prop character becomes a reference character; the
    // environment and reference characters stay as they are.
    void makeReferenceCharacter();
    // The kind a character element names, empty read as a reference
    // character; the environment keeps its own whatever the element says.
    std::string readTypeName(const AdvXMLParser::Element& element) const;

    const std::string& getTypeName() const { return m_typeName; }
    void setTypeName(const std::string& typeName) { m_typeName = typeName; }
    // How much of the animation's velocity the body parts pass on while
    // they are driven by it; events set it when they switch the character.
    float getMomentumScaleFactor() const { return m_momentumScaleFactor; }
    void setMomentumScaleFactor(float factor) { m_momentumScaleFactor = factor; }

    // The character's own name: its parts' full names start with it.
    std::string getFullName() override;

    // In a World, names are numbered so that no two of its characters share
    // one (Robot becomes Robot01, or the next free number) and the World's
    // symbol table follows; outside a World the name is taken as given. An
    // empty display name becomes the name; the display name starts with an
    // upper-case letter.
    void setName(const std::string& name) override;
    // The name a person or a script gives the character: taken exactly, so
    // that Undo gives the old one back; DuplicateNameException, with nothing
    // changed, when another character of the World has it. In a World the
    // records kept under the old name follow, as for setName.
    void changeName(const std::string& name) override;
    // A body part, joint or marker of the character took a new name: the
    // character's map finds it under that name, and every record of the
    // scene that keeps it by name follows (followRename of each character,
    // then the scene's own records); outside a World this character's.
    void ownedPartRenamed(const NodeRename& rename) override;
    bool ownsNamedParts() override { return true; }
    // The nodes below the character follow the rename; for a part of this
    // character also its sensors, the effectors and virtual muscle of a
    // renamed joint and the virtual muscles spanning a renamed body part.
    void followRename(const NodeRename& rename) override;
    // The name (dots turned into underscores), numbered when another of the
    // World's characters shows it or it is the environment's; empty names
    // are ignored.
    void setDisplayName(const std::string& name) override;
    // The name setName would give: name without its trailing digits, then a
    // two-digit (or longer) number free among the World's characters.
    std::string makeUniqueName(const std::string& name) const;
    std::string makeUniqueDisplayName(const std::string& name) const;

    // The World that holds the character, reached through its accessor;
    // placing the character in a World gives its marker the colour of its
    // place in the World's list.
    void setWorld(WorldAccessor* world);
    WorldAccessor* getWorld() const { return m_world; }
    // The render material of the marker: the character's colour.
    const std::string& getMarkerMaterial() const;
    // True while the World's character editing edits a simulation/reference
    // pair.
    bool isEditingPair() const;

    // Only while the World edits characters: a positive scale (clamped to
    // [0.5, 2] for characters made from a template) rescales the root
    // joint's subtree by its ratio to the current scale; a special
    // character passes it on to the edited character as its reference scale.
    float getScaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float scale);
    void scaleBy(float factor) { setScaleFactor(m_scaleFactor * factor); }
    using TransformNode::scaleBy;

    // The animation channel of the root joint's X translation, read and set
    // through the World only while the character's World is the live one;
    // 0 and nothing otherwise.
    float getRootChannelValue() const;
    void setRootChannelValue(float value);
    // The character's keys are those of that same channel of the live
    // World: the time of the last key in seconds (0 without keys or outside
    // the live World), and every key time, ascending (none there).
    float getAnimationLength() const;
    void getKeyTimes(std::vector<float>& times) const;

    // The root joint, held through the joint interface; null when no joint
    // library was installed when the character was made.
    StoredJoint* getRoot() const { return m_root.get(); }
    // Reads the root joint from the element that holds it; nothing for a
    // missing element.
    void loadRoot(AdvXMLParser::Element& element);

    // Node overrides.
    // Refused while a pair is edited or the character is the edited one;
    // otherwise the references to the character are cleared and the World
    // deletes it.
    bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) override;
    // While a pair is edited only characters other than the environment may
    // be removed.
    bool isRemovable() const;
    int getTypeToken(int token) override;
    int getRenderableType() override { return kRenderableType; }
    std::uint32_t getSelectionCategory() override;
    // While a pair is edited, "Rig" is the rig manager; otherwise the node's
    // own answer.
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    // The marker box the character node is drawn and picked by; the
    // environment draws none.
    const Geometry& getGeometry() override;
    // While a pair is edited, the virtual-muscle joints follow the body
    // parts they hang on.
    void updateEditingPair();

    // Markers ("Markers"). addMarker ignores null, refuses a taken name with
    // DuplicateNameException ("Marker", name) and makes this character the
    // marker's character. A refused marker stays with the caller.
    void addMarker(const std::string& name, std::unique_ptr<Marker>&& marker);
    Marker* findMarker(const std::string& name) const { return m_markers.find(name); }
    // Takes the marker out of the map, found by the object, so a marker
    // renamed since it was added is found too; null when it is not here.
    std::unique_ptr<Marker> releaseMarker(const Marker& marker);
    const PointainerMap<std::string, Marker>& getMarkers() const { return m_markers; }
    // Rewrites the name so that no marker of this character has it.
    void makeUniqueMarkerName(std::string& name) const { m_markers.makeUniqueName(name); }

    // Calibrations ("Calibrations") and desired poses ("DesiredPoses"),
    // named records that scripts and events pass to the effectors.
    using Calibrations = PointainerMap<std::string, CalibrationData>;
    using DesiredPoses = PointainerMap<std::string, DesiredPoseData>;
    // The calibration (a new empty one for null) takes the name and is stored
    // under it; a taken name throws DuplicateNameException
    // ("CalibrationData") and leaves the calibration with the caller as it was.
    CalibrationData& addCalibration(const std::string& name, std::unique_ptr<CalibrationData>&& calibration);
    // NotFoundException ("CalibrationData") when there is none of that name.
    CalibrationData& getCalibration(const std::string& name) const { return m_calibrations.get(name); }
    const Calibrations& getCalibrations() const { return m_calibrations; }
    // A taken name throws DuplicateNameException ("DesiredPoseData").
    void addDesiredPose(const std::string& name, std::unique_ptr<DesiredPoseData>&& pose);
    const DesiredPoses& getDesiredPoses() const { return m_desiredPoses; }

    // The character element's "Calibrations" and "DesiredPoses" replace the
    // maps; an absent container empties its map. A failure leaves the map
    // as it was.
    void loadCalibrations(const AdvXMLParser::Element& characterElement);
    void loadDesiredPoses(const AdvXMLParser::Element& characterElement);
    // Each writes its container into the character element, in name order,
    // only when the map is not empty.
    void saveCalibrations(AdvXMLParser::Element& characterElement) const;
    void saveDesiredPoses(AdvXMLParser::Element& characterElement) const;

    // Body parts by name. addMetaBody ignores null and refuses a taken name
    // with DuplicateNameException ("MetaBodyData", name).
    void addMetaBody(const std::string& name, std::unique_ptr<MetaBodyData>&& body);
    MetaBodyData* findMetaBody(const std::string& name) const { return m_metaBodies.find(name); }
    // Takes the body part out of the map, found by the object; null when it
    // is not here.
    std::unique_ptr<MetaBodyData> releaseMetaBody(const MetaBodyData& body)
    {
        return m_metaBodies.releaseElement(&body);
    }
    // NotFoundException ("MetaBodyData", name) when there is none.
    MetaBodyData& getMetaBody(const std::string& name) const { return m_metaBodies.get(name); }
    const PointainerMap<std::string, MetaBodyData>& getMetaBodies() const { return m_metaBodies; }

    // Joints. Top-level joints hang directly below the character node (a
    // child node it does not own); nested joints hang below other joints.
    // Both maps own their joints and make this character their character;
    // a taken name throws DuplicateNameException ("RelationshipData", name)
    // and leaves the joint with the caller. Null is ignored.
    void addTopLevelRelationship(std::unique_ptr<StoredJoint>&& joint);
    void addRelationship(std::unique_ptr<StoredJoint>&& joint);
    // Takes the joint out of whichever joint map holds it and hands it to
    // the caller; null when neither map holds it.
    std::unique_ptr<StoredJoint> releaseRelationship(const StoredJoint* joint);
    // Nested joints first, then the root joint, then top-level joints; null
    // when missing.
    StoredJoint* findRelationship(const std::string& name) const;
    // NotFoundException ("RelationshipData", name) when there is none.
    StoredJoint& getRelationship(const std::string& name) const;
    // As findRelationship with names compared in lower case; within one map
    // the last match in name order wins.
    StoredJoint* findRelationshipNoCase(const std::string& name) const;
    const PointainerMap<std::string, StoredJoint>& getRelationships() const { return m_nestedJoints; }
    const PointainerMap<std::string, StoredJoint>& getTopLevelRelationships() const { return m_topLevelJoints; }

    // Sensors, effectors and controller connectors by name; a taken name
    // throws DuplicateNameException ("SensorData", "EffectorData",
    // "ControllerConnectorData") and leaves the object with the caller.
    void addSensor(const std::string& name, std::unique_ptr<SensorData>&& sensor);
    SensorData* findSensor(const std::string& name) const { return m_sensors.find(name); }
    const PointainerMap<std::string, SensorData>& getSensors() const { return m_sensors; }
    void addEffector(const std::string& name, std::unique_ptr<EffectorBaseData>&& effector);
    EffectorBaseData* findEffector(const std::string& name) const { return m_effectors.find(name); }
    const PointainerMap<std::string, EffectorBaseData>& getEffectors() const { return m_effectors; }
    void addControllerConnector(const std::string& name, std::unique_ptr<ControllerConnectorData>&& connector);
    const PointainerMap<std::string, ControllerConnectorData>& getControllerConnectors() const
    {
        return m_controllerConnectors;
    }

    // Stores the variables in the named calibration under the effector
    // name; null variables do nothing, a missing calibration throws
    // NotFoundException ("CalibrationData").
    void applyCalibration(const std::string& calibrationName, const std::string& effectorName,
                          std::unique_ptr<CalibrationVariables>&& variables);
    // Deletes the body part's collision model of that name; nothing when
    // either is missing.
    void removeBodyPartCollisionModel(const std::string& bodyPartName, const std::string& modelName);
    // The direct child of that name when it is a characterization, else null.
    Characterization* findCharacterization(const std::string& name) const;
    // For the standard rig group the characterization itself; otherwise
    // its child named by the group, when that is a characterization.
    Characterization* findCharacterizationForRig(const std::string& name, const std::string& rigGroup) const;

    DisabledCollisionPairList& getDisabledCollisionPairs() { return m_disabledCollisionPairs; }
    const Geometry& getMarkerGeometry() const { return m_markerGeometry; }

    const std::string& getImportName() const { return m_importName; }
    void setImportName(const std::string& name) { m_importName = name; }
    const std::string& getPathName() const { return m_pathName; }
    void setPathName(const std::string& path) { m_pathName = path; }
    const std::string& getAsfPath() const { return m_asfPath; }
    void setAsfPath(const std::string& path) { m_asfPath = path; }
    bool getCreateDefaultCollisionModel() const { return m_createDefaultCollisionModel; }
    void setCreateDefaultCollisionModel(bool create) { m_createDefaultCollisionModel = create; }
    bool isEditTarget() const { return m_isEditTarget; }
    void setEditTarget(bool target) { m_isEditTarget = target; }
    // Drawn through the renderer's cached list: its render objects go there,
    // and its motion is not baked into keys.
    bool isDrawnCached() const { return m_isDrawnCached; }
    void setDrawnCached(bool cached) { m_isDrawnCached = cached; }
    bool isFrozen() const { return m_isFrozen; }
    void setFrozen(bool frozen) { m_isFrozen = frozen; }
    bool isTimelineExpanded() const { return m_isTimelineExpanded; }
    void setTimelineExpanded(bool expanded) { m_isTimelineExpanded = expanded; }
    int getTimelineTrackCount() const { return m_timelineTrackCount; }
    void setTimelineTrackCount(int count) { m_timelineTrackCount = count; }
    float getRefScaleFactor() const { return m_refScaleFactor; }
    void setRefScaleFactor(float factor) { m_refScaleFactor = factor; }
    float getTotalMass() const { return m_totalMass; }
    int getStoredPhysicsLevel() const { return m_storedPhysicsLevel; }
    void setStoredPhysicsLevel(int level) { m_storedPhysicsLevel = level; }
    int getPhysicsLevel() const { return m_physicsLevel; }
    // How the character meets the others while it is posed or driven by a
    // transfer (1, 3 or 6 as the pose tool and the transfer set it).
    int getInteractionMode() const { return m_interactionMode; }
    void setInteractionMode(int mode) { m_interactionMode = mode; }
    int getCharacterVersion() const { return m_characterVersion; }
    void setCharacterVersion(int version) { m_characterVersion = version; }
    // The run-time counterpart while the character is incarnated. Dropping
    // it returns the character to level 0 and a momentum scale of 1.
    // Replacing or dropping it deletes the run-time effectors of the run
    // that ends.
    Character* getRuntimeCharacter() const { return m_runtimeCharacter.get(); }
    void setRuntimeCharacter(std::unique_ptr<Character>&& runtimeCharacter);

    // Only while incarnated: the level (the stored level for
    // storedPhysicsLevelRequest) goes to the root joint, then to every
    // top-level joint in name order, each passing it on to its body part and
    // child joints. Raising
    // to a colliding level refreshes the body parts' collision filters.
    void setPhysicsLevel(int level, FrameBufferIterator* position);
    // Level 0, every body part back to its stored state at the position,
    // then the root's and every top-level joint's subtree reset.
    void resetToPose(FrameBufferIterator* position);
    // Only while incarnated: resetToPose, then the run-time character resets.
    void resetRuntime(FrameBufferIterator* position);
    // The sum of the run-time bodies' masses; 0 while not incarnated.
    void computeTotalMass();
    // The script's level change at the current position: the run-time state
    // is reset, the level set, and the subtree's render flags tell whether
    // the character is simulated and whether it only collides.
    void setPhysicsLevelFromFSM(int level);
    // The World's restart, only while incarnated: back to the pose, level 3
    // (0 for a character stored at level 0), the bodies stopped and given a
    // mass of 0.1, the channel sources reset and the expressions bound anew.
    void resetForRestart(FrameBufferIterator* position);
    // Each body part's run-time body is stopped.
    void forEachMetaBodyRuntime();
    // The expression entries start afresh; while incarnated, the effectors
    // run one update.
    void resetControllers();
    // Sets the named joints' transforms and the character's own at the
    // position; names the character lacks are skipped, body-part entries are
    // not applied, and an empty pose with an identity root changes nothing.
    void applyPose(const PoseData& pose, FrameBufferIterator* position);
    // A pose loader hands its file to setPoseFromFile; other values are
    // ignored.
    void setPoseFromFSM(const ExprParser::ValuePtr& value);
    // Reads the pose file and applies it at the current position; a file that
    // cannot be read or applied is reported on the console and the run goes
    // on.
    void setPoseFromFile(const std::string& path);
    // Recomputes the world transforms of the root's and the top-level
    // joints' subtrees at the current position.
    void updateTransforms(int flags);
    // After the character was read again from its file: every joint takes
    // the position of its stored transform into the transform of the
    // current frame-buffer position (its orientation stays as posed), and
    // the World, when there is one, stores its characters' poses anew.
    void refreshJointPositions();

    // A non-group effector passes the calibration's name to its run-time
    // effector, when the character has a calibration of that name.
    void setCalibration(const std::string& calibrationName);
    // The run-time effector of the named stored effector (null while there
    // is none); a missing name is reported on the console and throws
    // NotFoundException ("Effector").
    RuntimeEffector* getRuntimeEffector(const std::string& effectorName) const;

    // The index the last incarnation gave the named effector; a missing
    // name is reported on the console and throws NotFoundException
    // ("Effector").
    int getEffectorIndex(const std::string& effectorName) const override;
    // Fills this character with a copy of one branch of another character:
    // the source joint becomes the root (with a default body part when it
    // has none), its markers, degree order and, with children, the joints
    // below it with their body parts, markers and effectors; then the
    // calibration entries of the effectors copied. Nothing is shared with
    // the source. A name taken twice throws DuplicateNameException with
    // the parts copied so far in place.
    bool buildPhysicalParts(StoredJoint& sourceJoint, bool withChildren);
    // Copies the joint and its child joints below the parent joint of this
    // character.
    void copyJointSubtree(StoredJoint& parent, StoredJoint& sourceJoint);
    // Copies the source's markers attached to the body part onto it.
    void copyMarkersFrom(MetaBodyData& body, CharacterData& source);

    // Makes the run-time counterpart at the position: a new run-time
    // character (from the installed creator), then the body parts, the root
    // and top-level joints, the sensors, effectors, calibrations and desired
    // poses, each in name order, and the total mass. A failure leaves what
    // was incarnated before it in place.
    void incarnate(FrameBufferIterator* position);
    // Takes the run-time counterpart down again: joints, body parts, the
    // sensors' and effectors' run-time objects, then the run-time character.
    void disincarnate(FrameBufferIterator* position);
    // A run's start: the stored physics level, then the expression entries
    // compiled against this character.
    void startRun(FrameBufferIterator* position);
    // The root's and every nested joint's transform at the position (not the
    // virtual muscles'), in the parent frame, with the character transform
    // at the current position.
    void capturePose(PoseData& pose, FrameBufferIterator* position);
    // Only while incarnated: every effector makes its run-time effector
    // for this run and the run-time character takes it under the record's
    // name: first the effectors that are not groups, then the groups, each
    // in name order, numbered 1, 2, 3 ... across both; then the groups find
    // their members, so a group may hold a group that sorts after it.
    void incarnateEffectors();

    // The character's expression entries.
    ExpressionEntryList& getExpressionManager() { return m_expressionManager; }
    RigManager& getRigManager() { return m_rigManager; }
    // The rig manager's alignment and rig-type set-up.
    void alignRigs() { m_rigManager.alignAllRigTypes(); }
    void initRigs() { m_rigManager.initRigTypes(); }
    // RigCharacter
    ObjectNode& getCharacterNode() override { return *this; }
    ObjectNode* findBodyPart(const std::string& name) override { return m_metaBodies.find(name); }
    std::string getCharacterFilePath() override { return m_pathName; }

    float getTransitionFactor() const { return m_transitionFactor; }
    void setTransitionFactor(float factor) { m_transitionFactor = factor; }
    // From now on the factor is buffered frame by frame in the position's
    // buffer and read back at that position; a slot held before is given up.
    void bindTransitionFactor(FrameBufferIterator* position);
    // The factor leaves the buffer and is read from the character again. The
    // buffer must still exist (or never have been bound): the World unbinds
    // the characters it lets go, and outlives the ones it keeps.
    void unbindTransitionFactor();
    // HasBufferedPReal
    void fillBufferedValue(float& out) override { out = m_transitionFactor; }
    void applyBufferedValue(const float&) override {}
    // TransitionFactorSource: the buffered value at the bound position once
    // bound, the set value before.
    float getTransitionFactorValue() override;
    // FadeSource: a transition fades the character's render objects toward
    // its display colour by the transition factor.
    float getFadeFraction() override { return getTransitionFactorValue(); }
    const QX::Color& getDisplayColour() const { return m_displayColour; }
    void setDisplayColour(const QX::Color& colour) { m_displayColour = colour; }

    // The script names and the registry types "CharacterData" and
    // "BackGroundData"; part of the scene's registration.
    static void registerBindings();
    // Each registers one of those script names in the table.
    using SymbolTable = ReflectionRegistry::SymbolTable;
    static void registerGetTotalMass(SymbolTable& table);
    static void registerGetName(SymbolTable& table);
    static void registerSetPose(SymbolTable& table);
    static void registerSetPhysicsLevel(SymbolTable& table);
    static void registerDisplayName(SymbolTable& table);
    static void registerScale(SymbolTable& table);

protected:
    // Run when the node part has been read, before the World hears of the
    // name read.
    virtual void nodePartRead() {}

private:
    using JointMap = PointainerMap<std::string, StoredJoint>;

    static constexpr int kDefaultTimelineTrackCount = 3;
    static constexpr int kDefaultStoredPhysicsLevel = 6;

    // Gives the character the name as it is, the World's records following;
    // then the display name rule of setName.
    void takeName(const std::string& name);

    // The reader steps, each reading its own part of the element.
    void readLocations(AdvXMLParser::Element& element);
    void readNodePart(AdvXMLParser::Element& element);
    void readSettings(AdvXMLParser::Element& element);
    void loadSensors(AdvXMLParser::Element& element);
    void loadEffectors(AdvXMLParser::Element& element);
    void loadControllerConnectors(AdvXMLParser::Element& element);
    void loadRelationships(AdvXMLParser::Element& element);
    void loadSkeleton(AdvXMLParser::Element& element);
    void jointFreeBodies();
    void loadMarkers(AdvXMLParser::Element& element);
    void attachRoot();
    void loadExpressions(AdvXMLParser::Element& element);
    void loadVirtualMuscleSelection(AdvXMLParser::Element& element);
    void runPostLoad();
    void upgradeCharacterizations();

    std::string m_typeName;
    std::string m_importName;
    std::string m_pathName;
    std::string m_asfPath;
    bool m_createDefaultCollisionModel = false;
    bool m_isEditTarget = false;
    bool m_isFrozen = false;
    bool m_isDrawnCached = false;
    bool m_isTimelineExpanded = true;
    int m_timelineTrackCount = kDefaultTimelineTrackCount;
    float m_scaleFactor = 1.0f;
    float m_refScaleFactor = 1.0f;
    float m_totalMass = 0.0f;
    Geometry m_markerGeometry;
    // The containers refer to the maps below; declared first, they go last.
    PointainerMap<std::string, SymbolSource> m_containers;
    std::vector<JointMap*> m_jointMaps;
    PointainerMap<std::string, SensorData> m_sensors;
    PointainerMap<std::string, EffectorBaseData> m_effectors;
    Calibrations m_calibrations;
    DesiredPoses m_desiredPoses;
    PointainerMap<std::string, ControllerConnectorData> m_controllerConnectors;
    // Declared before the joints, so the joints go first and leave the body
    // parts they hold as node children.
    PointainerMap<std::string, MetaBodyData> m_metaBodies;
    // Goes after the joints below it and before the body parts.
    std::unique_ptr<StoredJoint> m_root;
    JointMap m_topLevelJoints;
    JointMap m_nestedJoints;
    DisabledCollisionPairList m_disabledCollisionPairs;
    PointainerMap<std::string, Marker> m_markers;
    std::unique_ptr<Character> m_runtimeCharacter;
    int m_storedPhysicsLevel = kDefaultStoredPhysicsLevel;
    int m_physicsLevel = 0;
    int m_interactionMode = kEditingInteractionMode;
    int m_characterVersion = kCurrentCharacterVersion;
    float m_momentumScaleFactor = 1.0f;
    float m_transitionFactor = 0.0f;
    QX::Color m_displayColour;
    static constexpr int kUnboundSlot = INT_MAX;
    int m_transitionFactorSlot = kUnboundSlot;
    FrameBufferIterator* m_transitionFactorPosition = nullptr;
    WorldAccessor* m_world = nullptr;
    ExpressionEntryList m_expressionManager;
    RigManager m_rigManager;
    VirtualMuscleSelection m_virtualMuscleSelection;
    // Set while the node part reads itself: its reset must not empty the
    // character's containers.
    bool m_readingNodePart = false;
};

} // namespace QXData
