/*
 * Finds the parts of an IK chain by walking the model tree anew on each call, so the results
 * follow later changes to the hierarchy.
 */
#include "platform/xsi/IKRoot.h"

namespace platform::xsi {

namespace {

Model firstChildOfKind(const Model& model, PrimitiveType type)
{
    for (const Model& child : model.children())
        if (child.primitiveType() == type)
            return child;
    return Model();
}

} // namespace

int IKRoot::jointCount() const
{
    return static_cast<int>(joints().size());
}

std::vector<Model> IKRoot::joints() const
{
    std::vector<Model> result;
    // Each step goes down to the first IK joint child; a second joint beside it is not followed.
    for (Model joint = firstChildOfKind(m_root, PrimitiveType::IKJoint); joint;
         joint = firstChildOfKind(joint, PrimitiveType::IKJoint))
        result.push_back(joint);
    return result;
}

Model IKRoot::effector() const
{
    return firstChildOfKind(m_root, PrimitiveType::IKEffector);
}

} // namespace platform::xsi
