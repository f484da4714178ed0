#pragma once

#include "scene/nodes/tree/TransformNode.h"

namespace QXData {

// A transform node that marks where its owner looks; saved as "Lookat".
class LookAtNode : public TransformNode {
public:
    LookAtNode() = default;
    LookAtNode(const LookAtNode& other) = default;

    // Appends the node's own "Lookat" element to the given one.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    std::unique_ptr<ObjectNode> clone() override;
};

} // namespace QXData
