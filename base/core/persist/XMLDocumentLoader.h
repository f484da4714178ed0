#pragma once

#include "base/core/persist/LoadableFromXML.h"

#include <functional>
#include <memory>
#include <string>

namespace AdvXMLParser {
class Document;
class Element;
}

// Keeps a parsed document and one element of it for a caller to walk, and
// renders it again. No version check or upgrade is applied.
class XMLDocumentLoader : public LoadableFromXML {
public:
    // FiniteOnly refuses a document holding a number that is not finite
    // (refuseNonFiniteNumbers), as a scene's reader does.
    enum class Numbers { AsStored, FiniteOnly };
    // Run on the parsed document's root before it is kept: what it throws
    // refuses the document. A caller checks a scene with it before anything
    // open is given up.
    using Check = std::function<void(const AdvXMLParser::Element& root)>;

    explicit XMLDocumentLoader(Numbers numbers = Numbers::AsStored);
    explicit XMLDocumentLoader(Check check);
    ~XMLDocumentLoader() override;

    using LoadableFromXML::loadFromString;
    // Keeps the parsed document; the current element is the root or, with an
    // element name, the root's first child of that name, created when absent.
    bool loadFromString(const char* text, const char* elementName = nullptr, size_t length = 0) override;
    // Does nothing: the document is kept whole.
    void loadFromElement(AdvXMLParser::Element& element) override;
    // Renders the held document with whitespace collapsed; never stamps.
    void saveToString(std::string& output, bool stampVersions) override;

    // The null element when there is none.
    AdvXMLParser::Element& getCurrentElement() const { return *m_current; }
    AdvXMLParser::Document* getDocument() const { return m_document.get(); }

private:
    Check m_check;
    AdvXMLParser::Element* m_current;
    std::unique_ptr<AdvXMLParser::Document> m_document;
};
