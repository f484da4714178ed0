// Fuzz entry point of the readers of project files, symbol translation
// tables and bit-pattern lists: any bytes either load or raise the readers'
// own errors, and what loads is consistent.
#include "base/core/xml/Element.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/persist/FileProject.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/SymbolTranslations.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <array>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    SymbolTranslations pairs;
    try {
        parseSymbolTranslations(text, pairs);
    } catch (const QXException&) {
    }
    for (const auto& [oldText, newText] : pairs)
        if (oldText.empty() || newText.empty() || oldText.find_first_of(",\n") != std::string::npos ||
            newText.find_first_of(",\n") != std::string::npos)
            std::abort();
    std::string copy = text.substr(0, 4096);
    applySymbolTranslations(pairs, copy);

    AdvXMLParser::Element element(nullptr, "Points");
    element.addAttribute("data").setValue(text);
    std::vector<std::array<float, 3>> list;
    readVector3ListFromHex(element, list, "data");
    if (list.size() > size / 3 + 1)
        std::abort();

    FileProject project;
    try {
        project.loadFromString(text);
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    // What was loaded is written back and loads again.
    std::string saved;
    project.saveToString(saved, false);
    FileProject again;
    try {
        again.loadFromString(saved);
    } catch (const AdvXMLParser::ParsingException&) {
        std::abort();
    } catch (const QXException&) {
        // A location named in the text may be unknown either way.
    }
    return 0;
}
