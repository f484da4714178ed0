#pragma once

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNode.h"
#include "tests/support/TestDataDir.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace nodetest {

// The bytes of a fixture of the bodies folder.
inline std::string readBodyFixture(const std::string& name)
{
    const std::string path = std::string(KESTROVA_TEST_DATA_DIR) + "/bodies/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("missing fixture " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::unique_ptr<AdvXMLParser::Document> parseText(const std::string& text)
{
    AdvXMLParser::Parser parser;
    return parser.parse(text);
}

// The document as a file holds it: declaration, tab indentation.
inline std::string renderDocument(const AdvXMLParser::Document& document)
{
    std::string text;
    XMLFormatter formatter(text);
    document.write(formatter);
    return text;
}

// The child of the element with that name and the "name" attribute given.
inline AdvXMLParser::Element& namedChild(const AdvXMLParser::Element& parent, const std::string& kind,
                                         const std::string& name)
{
    for (int i = 0;; ++i) {
        AdvXMLParser::Element& child = parent.getElement(kind, i);
        if (AdvXMLParser::XMLNode::isNull(child))
            throw std::runtime_error("no " + kind + " named " + name);
        if (child.getAttribute("name").getValue() == name)
            return child;
    }
}

} // namespace nodetest
