#pragma once

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"

#include <memory>
#include <optional>
#include <string>

namespace testsupport {

// XML text in and out for the tests that compare files byte for byte.
inline std::unique_ptr<AdvXMLParser::Document> parseXML(const std::string& text)
{
    return AdvXMLParser::Parser().parse(text.c_str(), text.size());
}

// The element on one line: no line breaks and no indentation.
inline std::string compactXML(const AdvXMLParser::Element& element)
{
    std::string text;
    XMLFormatter formatter(text, std::nullopt, XMLFormatter::COMPACT);
    element.write(formatter);
    return text;
}

} // namespace testsupport
