#pragma once

#include "base/core/PointainerMap.h"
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
    std::string m_typeName;
    PointainerMap<std::string, Marker> m_markers;
    static constexpr const char* relationshipKind = "RelationshipData";
    // Declared before the joints, so the joints go first and leave the body
    // parts they hold as node children.
    PointainerMap<std::string, MetaBodyData> m_metaBodies;
    PointainerMap<std::string, StoredJoint> m_relationships;
};

} // namespace QXData
