// Fuzz entry point of the stored effector reader: every element of the root
// is read as an effector of the kind its "type" names. Any bytes either load
// or raise the reader's own errors; what loads saves without failing.
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "control/tests/ControlTestSupport.h"
#include "scene/model/characters/EffectorBaseData.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    controltest::registerOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text.c_str(), text.size());
        AdvXMLParser::Document written("Effectors");
        for (AdvXMLParser::ElementIterator it(document->getRootElement()); !it.atEnd(); ++it)
            QXData::EffectorBaseData::createFromElement(*it)->save(written.getRootElement());
    } catch (const QXException&) {
    } catch (const AdvXMLParser::ParsingException&) {
    }
    return 0;
}
