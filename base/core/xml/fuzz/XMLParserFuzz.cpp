// Fuzz entry point of the XML parser: any bytes either parse or raise a
// ParsingException; whatever parses must be written and read back with the
// same elements and attribute values.
#include "base/core/xml/Document.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace AdvXMLParser;

namespace {

// A fingerprint of the elements and their attribute values, which the writer
// must keep whatever its layout flags.
void fingerprint(const Element& element, std::string& out, bool verbatim)
{
    out += '<';
    out += element.getName();
    for (const auto& attribute : element.getAttributes()) {
        out += ' ';
        out += attribute->getName();
        out += '=';
        out += verbatim ? attribute->getRawValue() : normalizeWhitespace(attribute->getRawValue());
    }
    out += '>';
    for (ElementIterator it(element); !it.atEnd(); ++it)
        fingerprint(*it, out, verbatim);
    out += '/';
}

void checkRoundTrip(const Document& document, unsigned flags)
{
    std::string text;
    XMLFormatter formatter(text, std::nullopt, flags);
    document.write(formatter);
    std::unique_ptr<Document> again;
    try {
        again = Parser().parse(text);
    } catch (const ParsingException&) {
        std::abort(); // the writer produced text its own parser refuses
    }
    const bool verbatim = (flags & XMLFormatter::VERBATIM) != 0;
    std::string before, after;
    fingerprint(document.getRootElement(), before, verbatim);
    fingerprint(again->getRootElement(), after, verbatim);
    if (before != after)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Document> document;
    try {
        document = Parser().parse(text);
    } catch (const ParsingException& error) {
        InvalidXMLException message(error, "fuzz.xml", text);
        (void)message.what();
        return 0;
    }
    Element& root = document->getRootElement();
    (void)document->getValue();
    InvalidXMLException located(root, InvalidXMLException::REPEATED_ELEMENT, "");
    located.addFileInfo("fuzz.xml", text);
    checkRoundTrip(*document, 0);
    checkRoundTrip(*document, XMLFormatter::VERBATIM);
    checkRoundTrip(*document, XMLFormatter::COMPACT);
    return 0;
}
