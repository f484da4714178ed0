// Fuzz entry point of the collision model and fluid object readers: every
// "CollisionSurface" and "FluidObject" element of any bytes that parse either
// loads or raises the node reader's own errors, and what loaded saves,
// parses and loads again.
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "tests/support/FuzzElements.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto document = fuzzsupport::parseOrNull(std::string(reinterpret_cast<const char*>(data), size));
    if (!document)
        return 0;
    AdvXMLParser::Element& root = document->getRootElement();
    fuzzsupport::forEachElementOfKind(root, "CollisionSurface", [](AdvXMLParser::Element& element) {
        fuzzsupport::checkNodeRoundTrip<QXData::CollisionModelData>(element, "CollisionSurface");
    });
    fuzzsupport::forEachElementOfKind(root, "FluidObject", [](AdvXMLParser::Element& element) {
        fuzzsupport::checkNodeRoundTrip<QXData::FluidObjectData>(element, "FluidObject");
    });
    return 0;
}
