// Fuzz entry point of the node reader: any bytes either load a consistent
// tree or raise the reader's own errors; what loads saves and loads again to
// the same text.
#include "base/core/xml/ParsingException.h"
#include "base/core/errors/QXException.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using nodetest::NodeDocument;

namespace {

void checkLinks(ObjectNode& node, int depth)
{
    if (node.getDepth() != depth)
        std::abort();
    for (ObjectNode* child : node.getChildren()) {
        if (child->getParent() != &node || !node.ownsChild(child))
            std::abort();
        checkLinks(*child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nodetest::registerOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    nodetest::TestRoot root;
    try {
        NodeDocument(root).loadFromString(text);
    } catch (const QXException&) {
        checkLinks(root, 0); // what was read before the error stays attached
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    checkLinks(root, 0);
    const std::string first = NodeDocument(root).render();
    nodetest::TestRoot again;
    try {
        NodeDocument(again).loadFromString(first);
    } catch (...) {
        std::abort();
    }
    if (NodeDocument(again).render() != first)
        std::abort();
    return 0;
}
