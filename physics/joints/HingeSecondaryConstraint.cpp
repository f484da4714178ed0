/*
 * Carries the visibility of a hinge's second frame over to the joint's draw-mode flags, when an
 * owner is set.
 */
#include "physics/joints/HingeSecondaryConstraint.h"

#include "physics/joints/RelationshipData.h"

namespace QXData {

void HingeSecondaryConstraint::setVisibility(bool visible)
{
    Constraint::setVisibility(visible);
    if (m_owner) {
        m_owner->setDrawModeFlag(kJointDisplayFlag, visible);
        m_owner->markRenderObjectDirty();
    }
}

std::unique_ptr<ObjectNode> HingeSecondaryConstraint::clone()
{
    // The default copy constructor copies m_owner too, so the clone points to the same joint until
    // setOwner is called.
    auto copy = std::make_unique<HingeSecondaryConstraint>(*this);
    copy->setDirtyRecursive();
    return copy;
}

} // namespace QXData
