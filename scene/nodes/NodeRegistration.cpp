/*
 * Fills the node class factory, keyed by XML element name, and a second factory for collision
 * shapes, and has the node, rig and character classes add their bindings. ObjectNode comes first
 * and World last. Loading can create the kinds below by name once this has run.
 */
#include "scene/nodes/NodeRegistration.h"

#include "base/core/ClassFactory.h"
#include "scene/model/CharacterData.h"
#include "scene/model/Characterization.h"
#include "scene/model/RigManager.h"
#include "scene/model/RigNode.h"
#include "scene/model/TargetRigNode.h"
#include "scene/model/World.h"
#include "scene/nodes/Channel.h"
#include "scene/nodes/CollisionModelData.h"
#include "scene/nodes/DisabledCollisionPairList.h"
#include "scene/nodes/FluidObjectData.h"
#include "scene/nodes/Geometry.h"
#include "scene/nodes/GraphicData.h"
#include "scene/nodes/InertialBodyData.h"
#include "scene/nodes/LookAtNode.h"
#include "scene/nodes/Marker.h"
#include "scene/nodes/MetaBodyData.h"
#include "scene/nodes/ObjectNode.h"
#include "scene/nodes/PoseLoader.h"
#include "scene/nodes/TransformNode.h"
#include "scene/nodes/UpVectorNode.h"

void registerNodeClasses()
{
    ObjectNode::registerBindings();
    TransformNode::registerBindings();
    // ObjectNode::loadFromXMLElement hands the tag of each element under ChildNodes to this
    // factory, so a key here has to match the tag that the kind is saved under; changing a key
    // makes existing files with the old tag unreadable for that kind.
    ClassFactory<ObjectNode>& nodes = ClassFactory<ObjectNode>::getInstance();
    nodes.registerClass<QXData::LookAtNode>("Lookat");
    nodes.registerClass<QXData::UpVectorNode>("UpVector");
    nodes.registerClass<QXData::Marker>("Marker");
    nodes.registerClass<QXData::GraphicData>("Graphic");
    PoseLoader::registerClass();
    QXData::registerChannelKinds();
    Geometry::registerBindings();
    nodes.registerClass<QXData::RigNode>("RigNode");
    nodes.registerClass<QXData::TargetRigNode>("TargetRigNode");
    nodes.registerClass<QXData::Characterization>("Characterization");
    // After the factory kinds, whose registration records other bases.
    QXData::RigNode::registerBindings();
    QXData::RigManager::registerBindings();
    QXData::InertialBodyData::registerBindings();
    // These two kinds are registered under their own base class, apart from the ObjectNode factory
    // above, which is the one that the ChildNodes reader looks names up in.
    ClassFactory<QXData::CollisionModelDataBase>& collisionModels =
        ClassFactory<QXData::CollisionModelDataBase>::getInstance();
    collisionModels.registerClass<QXData::CollisionModelData>("CollisionSurface");
    collisionModels.registerClass<QXData::FluidObjectData>("FluidObject");
    QXData::DisabledCollisionPairList::registerBindings();
    QXData::CollisionModelDataBase::registerBindings();
    QXData::MetaBodyData::registerBindings();
    QXData::CharacterData::registerBindings();
    World::registerSymbols();
}
