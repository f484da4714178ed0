/*
 * Makes stored joints for callers that handle them as StoredJoint, either from a kind name alone
 * or from an XML element, through the RelationshipData factory and loader.
 */
#include "physics/joints/RelationshipDataCreator.h"

#include "base/core/containers/ClassFactory.h"
#include "physics/joints/RelationshipData.h"

namespace QXData {

// Sets no character or parent joint, unlike createFromElement.
std::unique_ptr<StoredJoint> RelationshipDataCreator::create(const std::string& kindName)
{
    return ClassFactory<RelationshipData>::getInstance().create(kindName, nullptr, true);
}

std::unique_ptr<StoredJoint> RelationshipDataCreator::createFromElement(AdvXMLParser::Element& element,
                                                                        CharacterData* character,
                                                                        StoredJoint* parentJoint)
{
    auto* parent = dynamic_cast<RelationshipData*>(parentJoint);
    // A null parent passes, as its cast is null too; without this throw, a parent of another class
    // would turn into null and be dropped silently.
    if (parentJoint && !parent)
        throw QXException("The parent joint of " + element.getName() + " is not a " +
                          getStaticTypeName<RelationshipData>());
    return RelationshipData::createChildFromElement(element, character, parent);
}

} // namespace QXData
