#pragma once

#include "base/core/xml/XMLNode.h"

namespace AdvXMLParser {

// Deletes nodes made on the heap; a node that a parsed document made in its
// arena lives as long as the document, so letting go of it frees nothing.
struct NodeDeleter {
    void operator()(XMLNode* node) const
    {
        if (node && !node->isInArena())
            delete node;
    }
};

} // namespace AdvXMLParser
