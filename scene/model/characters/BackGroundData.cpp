#include "scene/model/characters/BackGroundData.h"

#include "scene/nodes/bodies/CollisionModelData.h"

#include <memory>

namespace QXData {

BackGroundData::BackGroundData()
{
    TransformNode::setName(backgroundName);
    TransformNode::setDisplayName(environmentDisplayName);
    setEditTarget(true);
    setTypeName(environmentTypeName);
}

void BackGroundData::setName(const std::string&)
{
    TransformNode::setName(backgroundName);
}

void BackGroundData::setDisplayName(const std::string&)
{
    TransformNode::setDisplayName(environmentDisplayName);
}

void BackGroundData::nodePartRead()
{
    setName(backgroundName);
    setDisplayName(environmentDisplayName);
}

void BackGroundData::loadMetaBodies(AdvXMLParser::Element& element)
{
    CharacterData::loadMetaBodies(element);
    if (findMetaBody(backgroundName))
        return;
    auto body = std::make_unique<MetaBodyData>();
    body->setName(backgroundName);
    MetaBodyData* added = body.get();
    addMetaBody(backgroundName, std::move(body));
    if (StoredJoint* root = getRoot()) {
        root->setMetaBody1(added);
        added->setOwnerJoint(root);
        if (added->getParent() != root)
            root->addChild(added, false);
    }
}

void BackGroundData::mergeFrom(CharacterData& other)
{
    StoredJoint::BodyNameMap bodyNames{{backgroundName, backgroundName}};
    MetaBodyData* target = findMetaBody(backgroundName);
    if (const MetaBodyData* source = other.findMetaBody(backgroundName); source && target) {
        for (const auto& [name, model] : source->getCollisionModels()) {
            // The background's own model is taken only when there is none
            // here; every other model is added under a name free here.
            if (name == backgroundName && target->getCollisionModels().contains(name))
                continue;
            target->addCollisionModel(std::make_unique<CollisionModelData>(*model));
        }
    }
    for (const auto& [name, body] : other.getMetaBodies()) {
        if (name == backgroundName)
            continue;
        auto copy = std::make_unique<MetaBodyData>(*body);
        std::string newName = name;
        getMetaBodies().makeUniqueName(newName);
        copy->setName(newName);
        bodyNames[name] = newName;
        MetaBodyData* added = copy.get();
        addMetaBody(newName, std::move(copy));
        if (InertialBodyData* inertial = added->getInertialBody())
            added->createMarker(*this, inertial->getGeometry());
    }
    StoredJoint* otherRoot = other.getRoot();
    if (!otherRoot)
        return;
    for (int i = 0; i < otherRoot->getNumChildJoints(); ++i)
        otherRoot->getChildJoint(i)->copySubtreeInto(*this, getRoot(), bodyNames);
}

} // namespace QXData
