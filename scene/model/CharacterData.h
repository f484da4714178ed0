#pragma once

#include "base/core/PointainerMap.h"
#include "scene/model/CalibrationData.h"
#include "scene/model/DesiredPoseData.h"
#include "scene/nodes/Marker.h"
#include "scene/nodes/MetaBodyData.h"
#include "scene/nodes/StoredJoint.h"
#include "scene/nodes/TransformNode.h"

#include <memory>
#include <string>

namespace QXData {

// The stored description of one articulated character of a scene, a scene
// node through which scripts reach everything inside it. So far it holds
// its kind and its markers.
class CharacterData : public TransformNode {
public:
    // The kind words of m_typeName.
    static constexpr const char* referenceTypeName = "referenceCharacter";
    static constexpr const char* propTypeName = "animatableProp";
    static constexpr const char* environmentTypeName = "environmentCharacter";

    CharacterData() = default;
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
    // Whether the user may add and remove the body parts' collision models,
    // fluid objects and markers: the environment and the special characters.
    virtual bool allowsBodyPartEditing() const;

    const std::string& getTypeName() const { return m_typeName; }
    void setTypeName(const std::string& typeName) { m_typeName = typeName; }
    // How much of the animation's velocity the body parts pass on while
    // they are driven by it; events set it when they switch the character.
    float getMomentumScaleFactor() const { return m_momentumScaleFactor; }
    void setMomentumScaleFactor(float factor) { m_momentumScaleFactor = factor; }

    // The character's own name: its parts' full names start with it.
    std::string getFullName() override;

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
    // NotFoundException ("MetaBodyData", name) when there is none.
    MetaBodyData& getMetaBody(const std::string& name) const { return m_metaBodies.get(name); }
    const PointainerMap<std::string, MetaBodyData>& getMetaBodies() const { return m_metaBodies; }

    // The joint map: every joint of the character, nested ones included,
    // owned here under its name. addRelationship makes this character the
    // joint's character; a taken name throws DuplicateNameException
    // ("RelationshipData", name) and the joint stays with the caller.
    void addRelationship(std::unique_ptr<StoredJoint>&& joint);
    StoredJoint* findRelationship(const std::string& name) const { return m_relationships.find(name); }
    // NotFoundException ("RelationshipData", name) when there is none.
    StoredJoint& getRelationship(const std::string& name) const;
    const PointainerMap<std::string, StoredJoint>& getRelationships() const { return m_relationships; }

private:
    float m_momentumScaleFactor = 1.0f;
    std::string m_typeName;
    PointainerMap<std::string, Marker> m_markers;
    Calibrations m_calibrations;
    DesiredPoses m_desiredPoses;

    static constexpr const char* relationshipKind = "RelationshipData";
    // Declared before the joints, so the joints go first and leave the body
    // parts they hold as node children.
    PointainerMap<std::string, MetaBodyData> m_metaBodies;
    PointainerMap<std::string, StoredJoint> m_relationships;
};

} // namespace QXData
