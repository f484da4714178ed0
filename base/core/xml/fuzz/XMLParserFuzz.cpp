// Fuzz entry point of the XML parser: any bytes either parse or raise a
// ParsingException; whatever parses must be written and read back with the
// same elements and attribute values. The quick scanner must agree with the
// careful reader: whatever it accepts, the careful reader accepts with the
// same nodes, order numbers and positions; whatever it gives up on, parse()
// answers exactly as the careful reader does.
#include "base/core/xml/Document.h"
#include "base/core/xml/FastParser.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "tests/support/ElementFingerprint.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace AdvXMLParser;

namespace {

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
    // The writer keeps the elements and attribute values whatever its
    // layout flags.
    if (fuzzsupport::elementFingerprint(document.getRootElement(), verbatim)
        != fuzzsupport::elementFingerprint(again->getRootElement(), verbatim))
        std::abort();
}

// Every node with its kind, name, raw value and, for containers, order
// number; elements with their source positions.
void describe(const XMLNode& node, std::string& out)
{
    out += std::to_string(node.isKindOf(XMLNode::ELEMENT_NODE) ? 1
                          : node.isKindOf(XMLNode::ATTRIBUTE_NODE) ? 2
                          : node.isKindOf(XMLNode::TEXT_NODE) ? 3
                          : node.isKindOf(XMLNode::CDATA_SECTION_NODE) ? 4
                          : node.isKindOf(XMLNode::REFERENCE_NODE) ? 5
                          : node.isKindOf(XMLNode::PROCESSING_INSTRUCTION_NODE) ? 7
                          : node.isKindOf(XMLNode::COMMENT_NODE) ? 8
                                                                         : 9);
    out += '[';
    out += node.getName();
    out += '|';
    out += node.getRawValue();
    out += '|';
    if (node.getParent())
        out += node.getParent()->getName();
    if (node.isKindOf(XMLNode::ELEMENT_NODE)) {
        const auto& element = static_cast<const Element&>(node);
        const SourcePosition& at = element.getSourcePosition();
        for (int value : {at.startOffset, at.startLine, at.startColumn, at.endOffset, at.endLine})
            out += ' ' + std::to_string(value);
        out += element.getPreserveSpace() ? " p" : " -";
        for (const auto& attribute : element.getAttributes()) {
            if (attribute->getParent() != &node)
                std::abort();
            describe(*attribute, out);
        }
    }
    if (!node.isKindOf(XMLNode::TEXT_NODE) && !node.isKindOf(XMLNode::CDATA_SECTION_NODE)
        && !node.isKindOf(XMLNode::REFERENCE_NODE) && !node.isKindOf(XMLNode::PROCESSING_INSTRUCTION_NODE)
        && !node.isKindOf(XMLNode::COMMENT_NODE)) {
        const auto& container = static_cast<const NodeContainer&>(node);
        out += ' ' + std::to_string(container.getOrderNumber());
        for (const auto& child : container.getChildren()) {
            if (child->getParent() != &node)
                std::abort();
            describe(*child, out);
        }
    }
    out += ']';
}

void checkQuickAgreesWithCareful(std::string_view text)
{
    std::unique_ptr<Document> quick = FastParser().parse(text.data(), text.size());
    std::unique_ptr<Document> careful;
    try {
        careful = Parser().parseCarefully(text.data(), text.size());
    } catch (const ParsingException&) {
        if (quick)
            std::abort(); // the scanner accepted what the careful reader refuses
        return;
    }
    if (!quick)
        return; // the careful reader answers for parse()
    std::string a, b;
    describe(*quick, a);
    describe(*careful, b);
    if (a != b || quick->getVersion() != careful->getVersion() || quick->getEncoding() != careful->getEncoding()
        || quick->isStandalone() != careful->isStandalone()
        || &quick->getRootElement() == &XMLNode::nullElement())
        std::abort();
    std::string written, writtenCarefully;
    XMLFormatter formatter(written, std::nullopt, XMLFormatter::VERBATIM);
    quick->write(formatter);
    XMLFormatter carefulFormatter(writtenCarefully, std::nullopt, XMLFormatter::VERBATIM);
    careful->write(carefulFormatter);
    if (written != writtenCarefully)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkQuickAgreesWithCareful(text);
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
