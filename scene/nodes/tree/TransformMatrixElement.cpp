/*
 * Stores a matrix as four row elements of three floats, with an optional frame name, and reads it
 * back. The fourth column is not stored, and an omitted child or row leaves the reader's matrix as
 * it was, so callers fill in defaults first.
 */
#include "scene/nodes/tree/TransformMatrixElement.h"

#include "base/core/xml/Element.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/XMLNode.h"
#include "base/math/NearlyEqual.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/RefFrameNames.h"

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;
using QX::Matrix4;

namespace {

const char* const kRowNames[] = {"Vi", "Vj", "Vk", "Vp"};

bool isIdentityWithin(const Matrix4& m, double tolerance)
{
    const Matrix4& identity = Matrix4::identity();
    for (int i = 0; i < 16; ++i) {
        if (!isNearlyEqual(m.m_elements[i], identity.m_elements[i], tolerance))
            return false;
    }
    return true;
}

} // namespace

void writeTransformMatrix(Element& element, const Matrix4& matrix, int refFrame)
{
    // An identity in another frame is still written: without the child, the reader could not
    // report that frame.
    if (refFrame == ObjectNode::ParentFrame && isIdentityWithin(matrix, 1e-6))
        return;
    Element& matrixElement = element.addElement("TransformMatrix");
    if (refFrame != ObjectNode::ParentFrame)
        matrixElement.addAttribute("refFrame").setValue(refFrameToString(refFrame));
    for (int row = 0; row < 4; ++row)
        writeVector3Attributes(matrixElement.addElement(kRowNames[row]), matrix(row, 0), matrix(row, 1),
                               matrix(row, 2));
}

int readTransformMatrix(const Element& element, Matrix4& matrix)
{
    const Element& matrixElement = element.getElement("TransformMatrix");
    if (XMLNode::isNull(matrixElement))
        return -1;
    for (int row = 0; row < 4; ++row) {
        const Element& rowElement = matrixElement.getElement(kRowNames[row]);
        // A missing row is no error; the caller's values for it remain.
        if (XMLNode::isNull(rowElement))
            continue;
        const std::array<float, 3> values = readVector3Attributes(rowElement);
        for (int c = 0; c < 3; ++c)
            matrix(row, c) = values[static_cast<std::size_t>(c)];
    }
    // No attribute means the parent frame, matching the writer, which names just the others.
    return refFrameFromString(matrixElement.getAttribute("refFrame").getValue());
}
