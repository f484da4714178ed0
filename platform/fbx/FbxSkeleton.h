/*
 * Gives a node the role of a bone, adding only the bone's type to the attribute base. That type is
 * carried along by clone and decides sameAs.
 */
#pragma once

#include "platform/fbx/FbxNodeAttribute.h"

namespace platform::fbx {

enum class FbxSkeletonType {
    Root,
    Limb,
    LimbNode,
};

// A bone of a skeleton.
class FbxSkeleton : public FbxNodeAttribute {
public:
    explicit FbxSkeleton(FbxSkeletonType type = FbxSkeletonType::LimbNode) : m_type(type) {}

    FbxSkeletonType skeletonType() const { return m_type; }
    void setSkeletonType(FbxSkeletonType type) { m_type = type; }

    FbxAttributeKind kind() const override { return FbxAttributeKind::Skeleton; }
    std::unique_ptr<FbxNodeAttribute> clone() const override { return std::make_unique<FbxSkeleton>(*this); }
    bool sameAs(const FbxNodeAttribute& other) const override
    {
        // The kind is tested first, because the cast is valid only when the other attribute is a
        // skeleton too.
        return other.kind() == kind() && static_cast<const FbxSkeleton&>(other).m_type == m_type;
    }

private:
    FbxSkeletonType m_type;
};

} // namespace platform::fbx
