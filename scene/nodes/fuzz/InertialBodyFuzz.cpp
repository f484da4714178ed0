// Fuzz entry point of the inertial body reader: every "InertialBody" element
// of any bytes that parse loads, or is refused for a shape no edit can make,
// and what it saved parses and loads again. (Decimal text may round tiny values to zero, which a writer
// then leaves out, so the second text need not equal the first.)
#include "base/core/xml/InvalidXMLException.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "tests/support/FuzzElements.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto document = fuzzsupport::parseOrNull(std::string(reinterpret_cast<const char*>(data), size));
    if (!document)
        return 0;
    fuzzsupport::forEachElementOfKind(document->getRootElement(), "InertialBody", [](AdvXMLParser::Element& element) {
        QXData::InertialBodyData body;
        try {
            body.loadFromXML(element);
        } catch (const InvalidXMLException&) {
            return;
        }
        AdvXMLParser::Document written("MetaBody");
        body.saveToXML(written.getRootElement());
        std::unique_ptr<AdvXMLParser::Document> again = fuzzsupport::reparseWritten(written, "InertialBody");
        QXData::InertialBodyData reread;
        reread.loadFromXML(again->getRootElement().getElement("InertialBody"));
    });
    return 0;
}
