/*
 * Keeps a drawn shape and its render object in step, and reads and writes both shape and node
 * part. Size changes go to the geometry first and then, if a render object exists, to that object.
 * A node that is not drawn just keeps the new parameters.
 */
#include "scene/nodes/bodies/GraphicData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"

#include <array>

namespace QXData {

namespace {

// By geometry kind, from Null to Animation.
constexpr std::array<int, 24> kCategoryOfKind = {0, 1, 3, 3, 2, 2, 3, 1, 3, 1, 0, 0,
                                                1, 1, 3, 3, 4, 1, 2, 1, 6, 4, 1, 3};

// What a graphic's shape draws with unless its element names a material.
constexpr const char* kDefaultRenderMaterial = "inertial";

} // namespace

GraphicData::GraphicData()
{
    m_geometry.reset();
    TransformNode::reset();
}

GraphicData::GraphicData(const GraphicData& other) : TransformNode(other), m_geometry(other.m_geometry) {}

void GraphicData::reset()
{
    m_geometry.reset();
    TransformNode::reset();
}

std::unique_ptr<ObjectNode> GraphicData::clone()
{
    auto copy = std::make_unique<GraphicData>(*this);
    // The copy is marked dirty whatever the state of the source.
    copy->setDirtyRecursive();
    return copy;
}

int GraphicData::getCategory()
{
    const int kind = m_geometry.getKind();
    // A kind outside the table counts as category 0. For example, kind 4 gives 2, kind 20 gives 6,
    // and kind 24 is past the last entry and gives 0.
    if (kind < 0 || kind >= static_cast<int>(kCategoryOfKind.size()))
        return 0;
    return kCategoryOfKind[static_cast<std::size_t>(kind)];
}

int GraphicData::getNumSizeParameters()
{
    return Geometry::kGeometryKindParamCounts[static_cast<std::size_t>(m_geometry.getKind())];
}

void GraphicData::scaleBy(const QX::Vector3& scale)
{
    m_geometry.scale(scale[0], scale[1], scale[2]);
    // Must follow the scaling, because it reads the parameters back from the shape.
    updateRenderObjectSize();
}

void GraphicData::setSize(const QX::Vector4& size)
{
    m_geometry.setParams(size[0], size[1], size[2], size[3]);
    if (Renderable* object = getRenderObject()) {
        // The fourth size reaches the shape but not the drawing: (1, 2, 3, 4) is passed to the
        // shape whole and to the render object as (1, 2, 3, 0).
        const float shown[] = {size[0], size[1], size[2], 0.0f};
        object->setSize(shown);
    }
}

void GraphicData::getSize(QX::Vector4& out)
{
    // The fourth parameter is not reported, so handing this result back to setSize passes 0 for
    // it.
    out = QX::Vector4(m_geometry.getParam0(), m_geometry.getParam1(), m_geometry.getParam2(), 0.0f);
}

void GraphicData::scaleUniformly(float factor)
{
    m_geometry.scale(factor, factor, factor);
    updateRenderObjectSize();
}

void GraphicData::updateRenderObjectSize()
{
    if (Renderable* object = getRenderObject()) {
        // Unlike setSize, this passes on the stored fourth parameter too.
        const float shown[] = {m_geometry.getParam(0), m_geometry.getParam(1), m_geometry.getParam(2),
                               m_geometry.getParam(3)};
        object->setSize(shown);
    }
}

PropertyIterator GraphicData::getChildIterator(int token)
{
    static const int kGeometryToken = XMLNames::getToken("Geometry");
    if (token == kGeometryToken)
        return PropertyIterator(static_cast<PropertySource*>(&m_geometry));
    return TransformNode::getChildIterator(token);
}

AdvXMLParser::Element& GraphicData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement("Graphic");
    m_geometry.saveToXML(element);
    TransformNode::saveToXMLElement(element);
    return element;
}

void GraphicData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TransformNode::loadFromXMLElement(element);
    // Set before the shape is read, so that a material named in the element replaces it;
    // afterwards it would overwrite that one.
    m_geometry.setRenderMaterial(kDefaultRenderMaterial);
    // Without a "Geometry" child the shape reads the null element: its kind
    // stays and its parameters become 0.
    m_geometry.loadFromXML(element.getElement("Geometry"));
}

} // namespace QXData
