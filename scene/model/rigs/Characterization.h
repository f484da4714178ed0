#pragma once

#include "scene/nodes/tree/TransformNode.h"

namespace QXData {

// A character's mapping of one rig type onto its body parts: target rig
// nodes as children, and further characterizations (rig groups) holding
// alternative settings of the same nodes. Named like the rig type or the
// group; never drawn.
class Characterization : public TransformNode {
public:
    Characterization() = default;
    Characterization(const Characterization& other) = default;

    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    Renderable* createRenderObject(RendererHandle* handle) override;
    std::unique_ptr<ObjectNode> clone() override;
};

} // namespace QXData
