#pragma once

#include <memory>
#include <string>

namespace platform::fbx {

enum class FbxAttributeKind {
    Skeleton,
    Mesh,
    NurbsSurface,
    Other, // a kind of the file this layer does not model; its records are kept
};

// What a node is besides a transform.
class FbxNodeAttribute {
public:
    virtual ~FbxNodeAttribute() = default;
    virtual FbxAttributeKind kind() const = 0;
    virtual std::unique_ptr<FbxNodeAttribute> clone() const = 0;
    // Same kind and same content.
    virtual bool sameAs(const FbxNodeAttribute& other) const = 0;
};

// An attribute of a kind this layer does not model, by the file's type name.
class FbxOtherAttribute : public FbxNodeAttribute {
public:
    explicit FbxOtherAttribute(std::string typeName) : m_typeName(std::move(typeName)) {}
    const std::string& typeName() const { return m_typeName; }

    FbxAttributeKind kind() const override { return FbxAttributeKind::Other; }
    std::unique_ptr<FbxNodeAttribute> clone() const override { return std::make_unique<FbxOtherAttribute>(*this); }
    bool sameAs(const FbxNodeAttribute& other) const override
    {
        return other.kind() == kind() && static_cast<const FbxOtherAttribute&>(other).m_typeName == m_typeName;
    }

private:
    std::string m_typeName;
};

} // namespace platform::fbx
