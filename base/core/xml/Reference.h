#pragma once

#include "base/core/xml/XMLNode.h"

namespace AdvXMLParser {

// A character or entity reference in character data or an attribute value.
class Reference : public XMLNode {
public:
    using XMLNode::XMLNode;

    bool isKindOf(int kind) const override;
};

} // namespace AdvXMLParser
