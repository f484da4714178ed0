// Fuzz entry point of a file format's stored import and export options:
// any bytes either load or raise the parser's errors. What loads saves, and
// the saved options load again to the same attributes.
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "scene/model/services/FileIOInterface.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lets the shared option handling run without a real format. The two overrides are not symmetric:
// saving adds a "BVH" child to the given parent, while loading expects the "BVH" element itself,
// so callers look it up first.
class OptionsOnlyIO : public FileIOInterface {
public:
    void saveToXML(AdvXMLParser::Element& parent) const override { saveOptions(parent.addElement("BVH")); }
    void loadFromXML(AdvXMLParser::Element& element) override { loadOptions(element); }
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

Attributes saved(const FileIOInterface& io, AdvXMLParser::Document& document)
{
    io.saveToXML(document.getRootElement());
    Attributes result;
    AdvXMLParser::Element& format = document.getRootElement().getElement("BVH");
    // Takes the option elements at index 0 and 1, in that order, into one flat list, so the later
    // comparison also notices attributes that changed places.
    for (int i = 0; i < 2; ++i)
        for (const auto& attribute : format.getElement(IOOptions::kElementName, i).getAttributes())
            result.emplace_back(attribute->getName(), attribute->getValue());
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    OptionsOnlyIO io;
    try {
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
        io.loadFromXML(document->getRootElement().getElement("BVH"));
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    } catch (const QXException&) {
        return 0;
    }
    // From here on nothing is caught: options that loaded once must load again, so an exception
    // raised by the second load leaves the function and ends the run as a failure.
    AdvXMLParser::Document first("IOSessions");
    const Attributes written = saved(io, first);
    OptionsOnlyIO second;
    second.loadFromXML(first.getRootElement().getElement("BVH"));
    AdvXMLParser::Document again("IOSessions");
    if (saved(second, again) != written)
        std::abort();
    return 0;
}
