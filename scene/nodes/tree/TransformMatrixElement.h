#pragma once

#include "base/math/Matrix4.h"

namespace AdvXMLParser {
class Element;
}

// The "TransformMatrix" child that nodes and poses store their matrices in:
// rows "Vi", "Vj", "Vk", "Vp", three floats each with their exact twins.

// Appends the child to the element unless the matrix is the identity within
// 1e-6 and the frame is the parent frame; "refFrame" is written only for
// other frames.
void writeTransformMatrix(AdvXMLParser::Element& element, const QX::Matrix4& matrix, int refFrame);

// Reads the element's "TransformMatrix" child into matrix: each row present
// overwrites the first three elements of its row, the rest stays. Returns
// the child's frame ("refFrame" parsed, the parent frame when absent), or -1
// when there is no such child.
int readTransformMatrix(const AdvXMLParser::Element& element, QX::Matrix4& matrix);
