/*
 * Sets the top joint of a character apart from other joints: it lists its degrees in its own
 * order, falls back to a default name after construction, reset or a load without a name, and
 * refuses removal while it is the character's own node child. Saving, loading and other removals
 * are handed to RelationshipData.
 */
#include "physics/joints/RootRelationshipData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "scene/model/characters/CharacterData.h"

#include <algorithm>
#include <array>

namespace QXData {

const char* const RootRelationshipData::kDefaultName = "root";

RootRelationshipData::RootRelationshipData()
{
    setName(kDefaultName);
    rebuildDofList();
}

void RootRelationshipData::rebuildDofList()
{
    static constexpr std::array<int, 6> kOrder{3, 4, 5, 0, 1, 2};
    // Cleared first, so a repeated rebuild does not list a degree twice.
    clearDofRecords();
    for (int degree : kOrder)
        addDofRecord(degree);
}

std::unique_ptr<ObjectNode> RootRelationshipData::clone()
{
    // Starts from a fresh joint, whose constructor has filled the degree list; the copy
    // constructor would leave it empty.
    auto copy = std::make_unique<RootRelationshipData>();
    copyCloneStateInto(*copy);
    return copy;
}

const Geometry& RootRelationshipData::getGeometry()
{
    // The environment's root is not drawn.
    if (getCharacter() && getCharacter()->isEnvironment())
        return Geometry::getNullGeometry();
    static Geometry shape(Geometry::Root);
    return styleDisplayGeometry(shape);
}

int RootRelationshipData::getCategory()
{
    return kRootDrawOrder;
}

int RootRelationshipData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken("Skeleton");
    return kToken;
}

void RootRelationshipData::reset()
{
    RelationshipData::reset();
    // Comes after the base reset, so the default name is what remains.
    setName(kDefaultName);
}

bool RootRelationshipData::removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    if (CharacterData* character = getCharacter(); character && getParent() == character) {
        std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this),
                     static_cast<ObjectNode*>(nullptr));
        // False tells the caller that the joint is still in place; a completed removal returns
        // true.
        return false;
    }
    return RelationshipData::removeFromScene(context, references);
}

AdvXMLParser::Element& RootRelationshipData::saveToXMLElement(AdvXMLParser::Element& element)
{
    return RelationshipData::saveToXMLElement(element);
}

void RootRelationshipData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    RelationshipData::loadFromXMLElement(element);
    if (getName().empty())
        setName(kDefaultName);
}

} // namespace QXData
