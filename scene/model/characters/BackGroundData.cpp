/*
 * Keeps the environment's fixed names and its "background" body part, and merges another
 * environment into this one. Loading runs the character's own reading first and adds the body part
 * only if it is still absent. Merging goes in a fixed order, collision models, then body parts,
 * then joints, because the joints need the final body names.
 */
#include "scene/model/characters/BackGroundData.h"

#include "scene/nodes/bodies/CollisionModelData.h"

#include <memory>

namespace QXData {

BackGroundData::BackGroundData()
{
    TransformNode::setName(kBackgroundName);
    TransformNode::setDisplayName(kEnvironmentDisplayName);
    setEditTarget(true);
    setTypeName(kEnvironmentTypeName);
}

void BackGroundData::setName(const std::string&)
{
    TransformNode::setName(kBackgroundName);
}

void BackGroundData::setDisplayName(const std::string&)
{
    TransformNode::setDisplayName(kEnvironmentDisplayName);
}

void BackGroundData::nodePartRead()
{
    // The arguments have no effect here: both overrides put the fixed names back over whatever the
    // element held.
    setName(kBackgroundName);
    setDisplayName(kEnvironmentDisplayName);
}

bool BackGroundData::holdsDefaultGround() const
{
    const MetaBodyData* body = findMetaBody(kBackgroundName);
    return body != nullptr && body->getCollisionModels().contains(kDefaultGroundName);
}

void BackGroundData::loadMetaBodies(AdvXMLParser::Element& element)
{
    CharacterData::loadMetaBodies(element);
    if (findMetaBody(kBackgroundName))
        return;
    auto body = std::make_unique<MetaBodyData>();
    body->setName(kBackgroundName);
    // The raw pointer is kept because the move below empties body.
    MetaBodyData* added = body.get();
    addMetaBody(kBackgroundName, std::move(body));
    if (StoredJoint* root = getRoot()) {
        root->setMetaBody1(added);
        added->setOwnerJoint(root);
        // A body part already under the root is not added a second time.
        if (added->getParent() != root)
            root->addChild(added, false);
    }
}

void BackGroundData::mergeFrom(CharacterData& other)
{
    // Maps names in the other environment to names here; "background" maps to itself because its
    // models are merged rather than copied as a new body.
    StoredJoint::BodyNameMap bodyNames{{kBackgroundName, kBackgroundName}};
    MetaBodyData* target = findMetaBody(kBackgroundName);
    if (const MetaBodyData* source = other.findMetaBody(kBackgroundName); source && target) {
        for (const auto& [name, model] : source->getCollisionModels()) {
            // The background's own model is taken only when there is none
            // here; every other model is added under a name free here.
            if (name == kBackgroundName && target->getCollisionModels().contains(name))
                continue;
            target->addCollisionModel(std::make_unique<CollisionModelData>(*model));
        }
    }
    for (const auto& [name, body] : other.getMetaBodies()) {
        if (name == kBackgroundName)
            continue;
        auto copy = std::make_unique<MetaBodyData>(*body);
        std::string newName = name;
        // Changes newName in place if it is taken. If "crate" exists here, the copy gets a free
        // name and bodyNames["crate"] holds it, so joints copied below find the copy and not the
        // local "crate".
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
    // Only the subtrees below the other root are copied, and they are attached to this root, so no
    // second root appears.
    for (int i = 0; i < otherRoot->getNumChildJoints(); ++i)
        otherRoot->getChildJoint(i)->copySubtreeInto(*this, getRoot(), bodyNames);
}

} // namespace QXData
