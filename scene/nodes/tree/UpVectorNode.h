#pragma once

#include "scene/nodes/tree/TransformNode.h"

namespace QXData {

// A transform node that gives its owner the direction of up; saved as "UpVector".
class UpVectorNode : public TransformNode {
public:
    UpVectorNode() = default;
    UpVectorNode(const UpVectorNode& other) = default;

    // Appends the node's own "UpVector" element to the given one.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    std::unique_ptr<ObjectNode> clone() override;
};

} // namespace QXData
