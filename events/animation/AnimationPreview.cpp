/*
 * Builds the drawable skeleton of a character copy by walking the joint tree down from a given
 * joint. A joint with children is wrapped in a compound that takes its bones and its children's
 * objects, and the result is hung under the caller's parent. The bones also go into a flat list,
 * so their visibility can be switched later without walking the tree again.
 */
#include "events/animation/AnimationPreview.h"

#include "base/math/Vector3.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <algorithm>
#include <string>

namespace QXData {

AnimationPreview::AnimationPreview(const char* fileName) : m_boneShape(Geometry::Bone)
{
    m_boneShape.setFileName(fileName);
}

void AnimationPreview::forget()
{
    // Nothing is deleted here, since the compounds own the objects. Once those are gone, a pointer
    // left behind would make setShown write to freed memory.
    m_boneRenderObjects.clear();
    m_eventRenderObject = nullptr;
}

Renderable* AnimationPreview::makeJointObject(const Target& target, StoredJoint& joint, const Geometry& shape)
{
    if (joint.keepsBufferedTM()) {
        return target.handle->createRenderObjectForEvent(&shape, target.playCursor, joint.getBufferIndex(),
                                                         target.owner, std::string());
    }
    return target.handle->createRenderObject(&shape, &joint.getTMForBuffer(target.currentCursor), target.owner,
                                             std::string());
}

void AnimationPreview::addJoint(const Target& target, StoredJoint& joint, Renderable& parent)
{
    Renderable* object = makeJointObject(target, joint, Geometry::getNullGeometry());
    if (!object)
        return;
    Renderable* placed = object;
    const int childCount = joint.getNumChildJoints();
    if (childCount > 0) {
        Renderable* compound = target.handle->createCompoundRenderable(object);
        if (compound) {
            // From here the compound stands for the joint. If it could not be made, the bare joint
            // object goes under the parent and the children are left out.
            placed = compound;
            for (int i = 0; i < childCount; ++i) {
                StoredJoint* child = joint.getChildJoint(i);
                if (!child || child->getIsVirtualMuscle())
                    continue;
                const QX::Matrix4& local = child->getLocalTM();
                const QX::Vector3 end(local(3, 0), local(3, 1), local(3, 2));
                float params[Geometry::kParamCount] = {};
                for (int c = 0; c < 3; ++c)
                    params[Geometry::kBoneEndParam + c] = end[c];
                // The length is the norm of the child's local position. A child 0.2 away gives a
                // radius of 0.019; from 0.5 on, the limit of 0.0475 holds.
                params[Geometry::kBoneWidthParam] = std::min(kBoneRadiusShare * end.calcNorm(), kMaxBoneRadius);
                m_boneShape.setParams(params[0], params[1], params[2], params[3]);
                // The compound's head has placed the joint: the bone is
                // drawn in the joint's frame, bound to nothing more.
                Renderable* bone =
                    target.handle->createRenderObject(&m_boneShape, nullptr, target.owner, std::string());
                if (!bone)
                    continue;
                // The shape is shared; the bone keeps its own parameters.
                bone->setSize(params);
                bone->setDrawModeFlag(kBoneShownFlag, true);
                m_boneRenderObjects.push_back(bone);
                compound->addRenderable(bone);
            }
            // Virtual muscles got no bone above but are still descended into, so the joints below
            // them get their objects.
            for (int i = 0; i < childCount; ++i) {
                if (StoredJoint* child = joint.getChildJoint(i))
                    addJoint(target, *child, *compound);
            }
        }
    }
    parent.addRenderable(placed);
}

void AnimationPreview::setShown(bool shown)
{
    for (Renderable* bone : m_boneRenderObjects) {
        bone->setDrawModeFlag(kBoneShownFlag, shown);
        bone->setDirty();
    }
    if (m_eventRenderObject) {
        m_eventRenderObject->setDrawModeFlag(kEventShownFlag, shown);
        m_eventRenderObject->setDirty();
    }
}

} // namespace QXData
