#pragma once

#include "platform/fbx/FbxNodeAttribute.h"
#include "platform/fbx/FbxVector4.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace platform::fbx {

// A polygon mesh of four-cornered polygons, without materials, textures or
// groups.
class FbxMesh : public FbxNodeAttribute {
public:
    using Quad = std::array<int, 4>;

    const std::vector<FbxVector4>& controlPoints() const { return m_controlPoints; }
    void setControlPoints(std::vector<FbxVector4> points) { m_controlPoints = std::move(points); }

    // Adds a polygon of four control point indices; refused (false) when an
    // index is negative.
    bool addPolygon(const Quad& corners);
    std::size_t polygonCount() const { return m_polygons.size(); }
    std::optional<Quad> polygon(std::size_t index) const;
    const std::vector<Quad>& polygons() const { return m_polygons; }

    FbxAttributeKind kind() const override { return FbxAttributeKind::Mesh; }
    std::unique_ptr<FbxNodeAttribute> clone() const override { return std::make_unique<FbxMesh>(*this); }
    bool sameAs(const FbxNodeAttribute& other) const override;

private:
    std::vector<FbxVector4> m_controlPoints;
    std::vector<Quad> m_polygons;
};

} // namespace platform::fbx
