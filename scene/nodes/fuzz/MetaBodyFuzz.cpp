// Fuzz entry point of the body part reader: every "MetaBody" element of any
// bytes that parse either loads or raises the node reader's own errors, and
// a copy of what loaded saves, parses and loads again.
#include "scene/nodes/bodies/MetaBodyData.h"
#include "tests/support/FuzzElements.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto document = fuzzsupport::parseOrNull(std::string(reinterpret_cast<const char*>(data), size));
    if (!document)
        return 0;
    fuzzsupport::forEachElementOfKind(document->getRootElement(), "MetaBody", [](AdvXMLParser::Element& element) {
        fuzzsupport::checkNodeRoundTrip<QXData::MetaBodyData>(element, "MetaBody");
    });
    return 0;
}
