#pragma once

#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/TransformNode.h"

#include <cstdint>

namespace QXData {

// A display-only shape below a body part: a transform node drawn with a
// shape of its own, which has no parent, so shape changes notify nobody.
// Saved as "Graphic". The node chain's createRenderObject draws getGeometry,
// which is this shape.
class GraphicData : public TransformNode {
public:
    // A Sphere of radius 0.1, drawn, without render material.
    static constexpr std::uint32_t kSelectionCategory = 2;
    // The views' graphical objects: the View menu's "Graphical Objects"
    // hides and shows them.
    static constexpr int kRenderableType = 5;

    GraphicData();
    // The node part and a shape of its own.
    GraphicData(const GraphicData& other);

    void reset() override;
    std::unique_ptr<ObjectNode> clone() override;
    const Geometry& getGeometry() override { return m_geometry; }
    void setGeometry(const Geometry& geometry) { m_geometry = geometry; }
    // The shape itself, for readers that fill a mesh's lists in place (a
    // copied shape leaves them behind).
    Geometry& editGeometry() { return m_geometry; }
    // The render category of the geometry's kind; 0 for a kind past the
    // known ones.
    int getCategory() override;
    std::uint32_t getSelectionCategory() override { return kSelectionCategory; }
    int getRenderableType() override { return kRenderableType; }
    bool isBodyElement() override { return true; }
    bool isGraphic() override { return true; }

    // The shape's sizes; a render object is given the new ones.
    int getNumSizeParameters() override;
    void scaleBy(const QX::Vector3& scale) override;
    // The first four parameters; the render object is given the first three
    // and 0.
    void setSize(const QX::Vector4& size) override;
    // (p0, p1, p2, 0).
    void getSize(QX::Vector4& out) override;
    void scaleUniformly(float factor);
    // Scaling with the body: uniformly.
    void scaleDimensions(float factor) override { scaleUniformly(factor); }

    // "Geometry" walks into the shape.
    PropertyIterator getChildIterator(int token) override;

    // Appends the "Graphic" element (the shape, then the node part) to the
    // given one and returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    // Reads a "Graphic" element; a shape read from it without a render
    // material of its own gets "inertial".
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

private:
    // The render object, if any, draws the shape at its present size.
    void updateRenderObjectSize();

    Geometry m_geometry;
};

} // namespace QXData
