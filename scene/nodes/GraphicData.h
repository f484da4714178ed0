#pragma once

#include "scene/nodes/Geometry.h"
#include "scene/nodes/TransformNode.h"

namespace QXData {

// A transform node drawn with a geometry of its own.
class GraphicData : public TransformNode {
public:
    GraphicData() = default;
    GraphicData(const GraphicData& other) = default;

    void reset() override;
    std::unique_ptr<ObjectNode> clone() override;
    const Geometry& getGeometry() override { return m_geometry; }
    void setGeometry(const Geometry& geometry) { m_geometry = geometry; }
    // The render category of the geometry's kind; 0 for a kind past the
    // known ones.
    int getCategory() override;

private:
    Geometry m_geometry;
};

} // namespace QXData
