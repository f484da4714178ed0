#pragma once

#include "scene/nodes/tree/TransformNode.h"

#include <string>

namespace QXData {

// A character's mapping of one rig type onto its body parts: target rig
// nodes as children, and further characterizations (rig groups) holding
// alternative settings of the same nodes. Named like the rig type or the
// group; never drawn.
class Characterization : public TransformNode {
public:
    // Why a rig type's characterization takes no name of its own.
    static constexpr const char* kNameFollowsRigType = "is named by its rig type's rig file";

    Characterization() = default;
    Characterization(const Characterization& other) = default;

    // A character's characterization of a rig type is found by the rig
    // file's name, so it keeps that name; a rig group below it is named by
    // the person, and the motion transfers choosing it follow its rename.
    std::string getNameFollows() const override;

    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    Renderable* createRenderObject(RendererHandle* handle) override;
    std::unique_ptr<ObjectNode> clone() override;
};

} // namespace QXData
