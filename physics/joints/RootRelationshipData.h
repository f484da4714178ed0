#pragma once

#include "physics/joints/RelationshipData.h"

namespace QXData {

// The joint at the top of a character's joint tree. Its six degrees list
// the translations first, and it is always called "root" unless a file
// names it; it never gets a constraint between bodies (its runtime joint
// is the null runtime joint).
class RootRelationshipData : public RelationshipData {
public:
    static const char* const kDefaultName;

    RootRelationshipData();
    // The joint's copy; the degree list of a copy stays empty (a load
    // rebuilds it).
    RootRelationshipData(const RootRelationshipData& other) = default;

    std::string getRuntimeKindName() const override { return "Null"; }
    int getNumDofs() const override { return 6; }
    void createDefaultEffector() override {}
    // Translations 3, 4, 5 before rotations 0, 1, 2.
    void rebuildDofList() override;
    std::unique_ptr<ObjectNode> clone() override;
    // The root's shape; the environment character's root has the shared
    // Null geometry.
    const Geometry& getGeometry() override;
    int getCategory() override;
    int getTypeToken(int token) override;
    bool isRootJoint() const override { return true; }
    bool isCharacterRoot() override { return true; }
    void reset() override;
    // A character's own root (its node child) stays with the character: a
    // removal only clears it from the references. Any other root leaves as
    // a joint does.
    bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) override;

    // Writes into the element it is given: the root has no element of its
    // own and writes no "isRendered".
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    // An empty loaded name becomes "root".
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
};

} // namespace QXData
