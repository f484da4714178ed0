/*
 * Fills the class factories and script bindings with the scene's classes in one fixed sequence.
 * Node kinds go into the ObjectNode factory and collision models into a factory of their own base,
 * while PoseLoader registers itself in a third, that of SymbolSource. The remaining calls let
 * classes add their own bindings or symbols.
 */
#include "scene/nodes/bodies/NodeRegistration.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigManager.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/model/rigs/TargetRigNode.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/Channel.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/DisabledCollisionPairList.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/tree/LookAtNode.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/bodies/PoseLoader.h"
#include "scene/nodes/tree/TransformNode.h"
#include "scene/nodes/tree/UpVectorNode.h"

void registerNodeClasses()
{
    ObjectNode::registerBindings();
    TransformNode::registerBindings();
    // Passed as a function pointer, so the frame buffer needs no include of the scene's transform
    // class.
    FrameBuffer::setRepeatGate(&AnimatableTransform::readsBufferedFrom);
    ClassFactory<ObjectNode>& nodes = ClassFactory<ObjectNode>::getInstance();
    // The string is the name a kind is registered under and need not match the class: LookAtNode
    // goes by "Lookat", GraphicData by "Graphic". Renaming a class therefore leaves its registered
    // name alone.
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
    // Both kinds below are registered under CollisionModelDataBase, so they are not found through
    // the node factory. Here too the names differ from the classes: CollisionModelData is
    // "CollisionSurface".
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
