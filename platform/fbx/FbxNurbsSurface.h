#pragma once

#include "platform/fbx/FbxNodeAttribute.h"
#include "platform/fbx/FbxVector4.h"

#include <vector>

namespace platform::fbx {

// How a NURBS surface closes in one direction.
enum class FbxNurbsType {
    Periodic,
    Closed,
    Open,
};

// A NURBS surface: a grid of control points (u varying fastest), an order
// and a type per direction, and the two flip flags (of the u and v
// directions' roles and of the links between control points).
class FbxNurbsSurface : public FbxNodeAttribute {
public:
    struct Direction {
        int controlPointCount = 0;
        int order = 4;
        FbxNurbsType type = FbxNurbsType::Open;

        bool operator==(const Direction&) const = default;
    };

    Direction u;
    Direction v;
    bool flipUV = false;
    bool flipLinks = false;
    // u.controlPointCount × v.controlPointCount points; w is the weight.
    std::vector<FbxVector4> controlPoints;

    FbxAttributeKind kind() const override { return FbxAttributeKind::NurbsSurface; }
    std::unique_ptr<FbxNodeAttribute> clone() const override { return std::make_unique<FbxNurbsSurface>(*this); }
    bool sameAs(const FbxNodeAttribute& other) const override
    {
        if (other.kind() != kind())
            return false;
        const FbxNurbsSurface& surface = static_cast<const FbxNurbsSurface&>(other);
        return surface.u == u && surface.v == v && surface.flipUV == flipUV && surface.flipLinks == flipLinks &&
               surface.controlPoints == controlPoints;
    }
};

} // namespace platform::fbx
