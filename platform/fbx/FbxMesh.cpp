#include "platform/fbx/FbxMesh.h"

namespace platform::fbx {

bool FbxMesh::addPolygon(const Quad& corners)
{
    // Only the sign is tested; the control points can be replaced before or after, so no upper
    // bound is checked here.
    for (int corner : corners)
        if (corner < 0)
            return false;
    m_polygons.push_back(corners);
    return true;
}

std::optional<FbxMesh::Quad> FbxMesh::polygon(std::size_t index) const
{
    if (index >= m_polygons.size())
        return std::nullopt;
    return m_polygons[index];
}

bool FbxMesh::sameAs(const FbxNodeAttribute& other) const
{
    // Must come before the cast, which is valid only when the other attribute is a mesh.
    if (other.kind() != kind())
        return false;
    const FbxMesh& mesh = static_cast<const FbxMesh&>(other);
    return mesh.m_controlPoints == m_controlPoints && mesh.m_polygons == m_polygons;
}

} // namespace platform::fbx
