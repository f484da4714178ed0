#pragma once

#include "scene/model/rigs/RigNode.h"

namespace QXData {

// The top of a rig file's tree while the rig manager reads it. It is read
// from the file's root element and saves as a "Skeleton" element holding the
// node's own attributes, child nodes and strengths.
class RigRoot : public RigNode {
public:
    RigRoot() = default;
    RigRoot(const RigRoot& other) = default;

    // The schema describes it as a plain rig node.
    int getTypeToken(int token) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    bool writesIntoGivenElement() const override;
    std::unique_ptr<ObjectNode> clone() override;
};

} // namespace QXData
