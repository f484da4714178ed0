/*
 * Makes the reference character's rig group repeat the simulation character's connections. run
 * holds the renderer's lock for the whole recursive walk from the reference root, and
 * rigNodeDriving finds the node behind a body part in either group.
 */
#include "app/views/panels/rig/RigAutoConnections.h"

#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <string>

namespace {

QXData::RigNode* rigNodeDriving(QXData::Characterization& group, const std::string& bodyPartName)
{
    // Unconnected nodes have an empty body name, so an empty search would match one of them.
    if (bodyPartName.empty())
        return nullptr;
    for (ObjectNode* child : group.getChildren()) {
        auto* node = dynamic_cast<QXData::RigNode*>(child);
        if (node && node->getMetaBodyName() == bodyPartName)
            return node;
    }
    return nullptr;
}

bool connectRigJointPairs(QXData::StoredJoint& joint, const RigAutoConnections::Pair& pair)
{
    // A virtual muscle ends the walk here, child joints included.
    if (joint.getIsVirtualMuscle())
        return false;
    bool changed = false;
    QXData::StoredJoint* simulation = pair.pairedJoint ? pair.pairedJoint(joint) : nullptr;
    if (simulation) {
        if (simulation->getMetaBody1() && joint.getMetaBody1()) {
            QXData::RigNode* simulationNode = rigNodeDriving(*pair.simulationGroup, simulation->getMetaBodyName1());
            QXData::RigNode* referenceNode = rigNodeDriving(*pair.referenceGroup, joint.getMetaBodyName1());
            // Say Hand drives the simulation body and Arm the reference body: Arm is cleared
            // first, then the reference group's Hand takes the body. Equal node names change
            // nothing.
            if (simulationNode && !(referenceNode && referenceNode->getName() == simulationNode->getName())) {
                if (referenceNode)
                    referenceNode->setMetaBodyName(std::string());
                auto* target = dynamic_cast<QXData::RigNode*>(pair.referenceGroup->getChild(simulationNode->getName()));
                if (target)
                    target->setMetaBodyName(joint.getMetaBodyName1());
                changed = true;
            }
        }
    } else if (QXData::RigNode* referenceNode = rigNodeDriving(*pair.referenceGroup, joint.getMetaBodyName1())) {
        // A reference joint without a partner loses its connection. An empty pairedJoint function
        // makes every joint count as such.
        referenceNode->setMetaBodyName(std::string());
        changed = true;
    }
    // The recursive call stands before the || so that an earlier change cannot skip a child.
    for (int index = 0; index < joint.getNumChildJoints(); ++index) {
        if (QXData::StoredJoint* child = joint.getChildJoint(index))
            changed = connectRigJointPairs(*child, pair) || changed;
    }
    return changed;
}

} // namespace

bool RigAutoConnections::run(Renderer& renderer, const Pair& pair)
{
    RendererLock lock(renderer);
    if (!pair.referenceRoot || !pair.simulationGroup || !pair.referenceGroup)
        return false;
    return connectRigJointPairs(*pair.referenceRoot, pair);
}
